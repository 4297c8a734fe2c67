// The dialog that asks what a face pack is to hold: the faces that differ
// from a base (a backup found where backups are made, or any folder the
// folder browser gives) or the faces selected in the list, each against that
// base; and the pack's title, author and note.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace morvex::ui {

class PackExportDialog : public QDialog {
    Q_OBJECT
public:
    // The longest texts, in characters: any of them fits the pack's bounds
    // in bytes of UTF-8 (at most three a character).
    static constexpr int kMaxTitleChars = 66;
    static constexpr int kMaxAuthorChars = 66;
    static constexpr int kMaxNoteChars = 1333;

    // backups: the backup folders found, in the order to list them;
    // browseStart: where the folder browser starts; selectedFaces: how many
    // faces the list has selected; base: the base to start with (listed
    // first when it is none of the backups), or none.
    PackExportDialog(const QStringList& backups, const QString& browseStart, int selectedFaces, const QString& base,
                     QWidget* parent);

    // After OK: the selected faces (else those that differ from the base),
    // the base folder as chosen, and the texts as typed.
    bool SelectedFacesChosen() const;
    QString BaseFolder() const;
    QString Title() const;
    QString Author() const;
    QString Note() const;

    // The parts, for tests.
    QRadioButton* ChangedChoice() const { return m_changed; }
    QRadioButton* SelectedChoice() const { return m_selected; }
    QComboBox* BaseChoice() const { return m_base; }
    QPushButton* BrowseButton() const { return m_browse; }
    QLineEdit* TitleEdit() const { return m_title; }
    QLineEdit* AuthorEdit() const { return m_author; }
    QPlainTextEdit* NoteEdit() const { return m_note; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    void Browse();
    void UpdateOk();

    QString m_browseStart;
    QRadioButton* m_changed;
    QRadioButton* m_selected;
    QComboBox* m_base;
    QPushButton* m_browse;
    QLineEdit* m_title;
    QLineEdit* m_author;
    QPlainTextEdit* m_note;
    QPushButton* m_ok;
};

}  // namespace morvex::ui
