// Asks for a first and a last face number between two bounds.
#pragma once

#include <QDialog>

#include "facedata/FaceFormat.h"

// A modal prompt for a range of faces, used for import or export as the RangeKind given to the
// constructor says; the caller runs DoModal and, when it returns 1, fetches both ends with
// GetRange.
class QLineEdit;
class QLabel;
class QPushButton;

enum class RangeKind : int { Import = 0, Export = 1 };

class CRangeDlg : public QDialog {
    Q_OBJECT
public:
    CRangeDlg(int lowest, int highest, morvex::FaceSize size, QWidget* parent, RangeKind kind);
    // IDOK (1) or IDCANCEL (2).
    int DoModal();
    // Overwrites both arguments in any case; until a range is stored they become 0 and 0.
    void GetRange(int& from, int& to) const {
        from = m_from;
        to = m_to;
    }

    QLineEdit* FromEdit() const { return m_fromEdit; }
    QLineEdit* ToEdit() const { return m_toEdit; }
    QLabel* Prompt() const { return m_prompt; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    int m_lowest;
    int m_highest;
    morvex::FaceSize m_size;
    RangeKind m_kind;
    int m_from = 0;
    int m_to = 0;
    QLineEdit* m_fromEdit;
    QLineEdit* m_toEdit;
    QLabel* m_prompt;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
