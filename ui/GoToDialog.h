// Asks for one face by its label, starting on the current face.
#pragma once

#include <QDialog>
#include <optional>

#include "facedata/FaceFormat.h"
#include "ui/FaceLabels.h"
#include "ui/NumberDialogLayout.h"

class QLineEdit;
class QLabel;
class QPushButton;

namespace morvex::ui {

class GoToDialog : public QDialog {
    Q_OBJECT
public:
    // labels: the faces of the list; current: the position shown at first.
    GoToDialog(const FaceLabels& labels, morvex::FaceSize size, int current, QWidget* parent);
    // Runs the dialog: the chosen face's position in the list, or nothing
    // when it was cancelled.
    std::optional<int> Ask();
    // The face OK took, once it took one.
    std::optional<int> Chosen() const { return m_chosen; }

    QLineEdit* NumberEdit() const { return m_edit; }
    QLabel* Prompt() const { return m_prompt; }
    QLabel* Rule() const { return m_rule; }
    QPushButton* OkButton() const { return m_buttons.ok; }

    void accept() override;

private:
    FaceLabels m_labels;
    morvex::FaceSize m_size;
    std::optional<int> m_chosen;
    QLineEdit* m_edit;
    QLabel* m_prompt;
    QLabel* m_rule;
    OkCancel m_buttons{};
};

}  // namespace morvex::ui
