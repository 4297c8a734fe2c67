// Asks for a first and a last face by their labels, starting on all faces.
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

enum class RangeKind : int { Import = 0, Export = 1 };

// The first and the last face of a range by their positions in the list;
// the first may lie after the last.
struct FaceRange {
    int from;
    int to;
    bool operator==(const FaceRange&) const = default;
};

class RangeDialog : public QDialog {
    Q_OBJECT
public:
    // labels: the faces of the list.
    RangeDialog(const FaceLabels& labels, morvex::FaceSize size, QWidget* parent, RangeKind kind);
    // Runs the dialog: the chosen range, or nothing when it was cancelled.
    std::optional<FaceRange> Ask();
    // The range OK took, once it took one.
    std::optional<FaceRange> Chosen() const { return m_chosen; }

    QLineEdit* FromEdit() const { return m_fromEdit; }
    QLineEdit* ToEdit() const { return m_toEdit; }
    QLabel* Prompt() const { return m_prompt; }
    QLabel* Rule() const { return m_rule; }
    QPushButton* OkButton() const { return m_buttons.ok; }
    // How the dialog shows a position, for typing it.
    QString LabelText(int position) const { return m_labels.Text(position); }

    void accept() override;

private:
    FaceLabels m_labels;
    morvex::FaceSize m_size;
    RangeKind m_kind;
    std::optional<FaceRange> m_chosen;
    QLineEdit* m_fromEdit;
    QLineEdit* m_toEdit;
    QLabel* m_prompt;
    QLabel* m_rule;
    OkCancel m_buttons{};
};

}  // namespace morvex::ui
