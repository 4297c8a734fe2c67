// The dialog that shows a face pack before anything of it is applied: its
// title, author, note and creation time, and a grid of its faces, each with
// the face as the game has it now beside the pack's, marked new, already
// there or in conflict, with a check box (PackFaceModel). Apply takes the
// faces checked; it is greyed while none is.
#pragma once

#include <QDialog>
#include <vector>

#include "facepack/FacePack.h"
#include "facepack/PackApply.h"

class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;

namespace morvex {
class FaceDocument;
}

namespace morvex::ui {

class PackFaceModel;

class PackImportDialog : public QDialog {
    Q_OBJECT
public:
    // The pack and the statuses (ClassifyPack against the document's faces)
    // must outlive the dialog; packName is how the pack is named (its file).
    PackImportDialog(const morvex::facepack::FacePack& pack, const std::vector<morvex::facepack::FaceStatus>& statuses,
                   const morvex::FaceDocument& document, const QString& packName, QWidget* parent);
    ~PackImportDialog() override;

    // The faces checked, each taking its conflicts.
    std::vector<morvex::facepack::ApplyChoice> Choices() const;

    // The parts, for tests.
    PackFaceModel* Faces() const { return m_faces; }
    QListView* Grid() const { return m_grid; }
    QLabel* TitleLabel() const { return m_title; }
    QLabel* AuthorLabel() const { return m_author; }
    QPlainTextEdit* NoteView() const { return m_note; }
    QLabel* Summary() const { return m_summary; }
    QPushButton* ApplyButton() const { return m_apply; }

private:
    void UpdateChecked();

    PackFaceModel* m_faces;
    QListView* m_grid;
    QLabel* m_title;
    QLabel* m_author;
    QPlainTextEdit* m_note;
    QLabel* m_summary;
    QLabel* m_checked;
    QPushButton* m_apply;
};

}  // namespace morvex::ui
