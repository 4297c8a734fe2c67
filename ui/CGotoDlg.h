// Asks for one face number between two bounds.
#pragma once

#include <QDialog>

#include "facedata/FaceFormat.h"

// A modal prompt whose GetNumber returns the stored m_number, not the text in the edit, so a
// caller runs DoModal first and reads the number once that has returned 1.
class QLineEdit;
class QLabel;
class QPushButton;

class CGotoDlg : public QDialog {
    Q_OBJECT
public:
    CGotoDlg(int lowest, int highest, morvex::FaceSize size, int number, QWidget* parent);
    // IDOK (1) or IDCANCEL (2).
    int DoModal();
    int GetNumber() const { return m_number; }

    QLineEdit* NumberEdit() const { return m_edit; }
    QLabel* Prompt() const { return m_prompt; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    int m_lowest;
    int m_highest;
    morvex::FaceSize m_size;
    int m_number;
    QLineEdit* m_edit;
    QLabel* m_prompt;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
