// The question before a save writes faces that another program changed
// too: each such face with its parts, as it is here beside as the other
// program left it, and a check box to keep the change made here. Checked
// faces are written over the other program's; the others take the other
// program's and drop the change made here. Cancel writes nothing.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <vector>

class QListWidget;
class QPushButton;

namespace morvex::ui {

class ConflictDialog : public QDialog {
    Q_OBJECT
public:
    struct Face {
        QString text;   // its label and the parts changed on both sides
        QImage mine;    // the face as it is here
        QImage theirs;  // as the other program wrote it
    };

    ConflictDialog(const std::vector<Face>& faces, QWidget* parent);

    // One answer a face, in order: true keeps the change made here.
    std::vector<bool> KeepMine() const;

    // The parts, for tests.
    QListWidget* Faces() const { return m_faces; }
    QPushButton* KeepAllMineButton() const { return m_allMine; }
    QPushButton* TakeAllTheirsButton() const { return m_allTheirs; }

private:
    void CheckAll(bool keepMine);

    QListWidget* m_faces;
    QPushButton* m_allMine;
    QPushButton* m_allTheirs;
};

}  // namespace morvex::ui
