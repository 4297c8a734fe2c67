// The folder browser: Qt's own directory dialog (never the platform's, so it
// looks and behaves the same everywhere) with the prompt above the file
// view, a path field, a new-folder button, and the starting folder selected.
#pragma once

#include <QFileDialog>
#include <QString>

class QLabel;

namespace morvex::tk {

class FolderBrowser : public QFileDialog {
    Q_OBJECT
public:
    FolderBrowser(const QString& prompt, const QString& initialFolder, QWidget* parent = nullptr);
    // The folder OK would return now, in native separators; empty when none.
    QString SelectedFolder() const;
    // Shows folder's parent with folder selected; false when it is no folder.
    bool SelectFolder(const QString& path);
    QLabel* Prompt() const { return m_prompt; }
    // OK on a folder typed that does not exist makes it first (and its
    // missing parents), as the tool's export does, rather than refusing it.
    void SetCreatesMissingFolder(bool creates) { m_createsMissing = creates; }

public slots:
    void accept() override;

private:
    QLabel* m_prompt;
    bool m_createsMissing = false;
};

}  // namespace morvex::tk
