// Asks for a first and a last face by their labels, starting on all faces.
#pragma once

#include <QDialog>

#include "facedata/FaceFormat.h"
#include "ui/FaceLabels.h"

class QLineEdit;
class QLabel;
class QPushButton;

namespace morvex::ui {

enum class RangeKind : int { Import = 0, Export = 1 };

class RangeDialog : public QDialog {
    Q_OBJECT
public:
    // labels: the faces of the list.
    RangeDialog(const FaceLabels& labels, morvex::FaceSize size, QWidget* parent, RangeKind kind);
    // IDOK (1) or IDCANCEL (2).
    int DoModal();
    // The accepted faces' positions in the list (from may lie after to).
    void GetRange(int& from, int& to) const {
        from = m_from;
        to = m_to;
    }

    QLineEdit* FromEdit() const { return m_fromEdit; }
    QLineEdit* ToEdit() const { return m_toEdit; }
    QLabel* Prompt() const { return m_prompt; }
    QLabel* Rule() const { return m_rule; }
    QPushButton* OkButton() const { return m_ok; }
    // How the dialog shows a position, for typing it.
    QString LabelText(int position) const { return m_labels.Text(position); }

    void accept() override;

private:
    FaceLabels m_labels;
    morvex::FaceSize m_size;
    RangeKind m_kind;
    int m_from = 0;
    int m_to = 0;
    QLineEdit* m_fromEdit;
    QLineEdit* m_toEdit;
    QLabel* m_prompt;
    QLabel* m_rule;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

}  // namespace morvex::ui
