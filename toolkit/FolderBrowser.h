// The folder browser dialog: a tree of the file system's folders, the
// prompt above it, the selected folder's path as status text, OK and Cancel.
#pragma once

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace morvex::tk {

class FolderBrowser : public QDialog {
    Q_OBJECT
public:
    FolderBrowser(const QString& prompt, const QString& initialFolder, QWidget* parent = nullptr);
    // The selected folder's path, empty when nothing is selected.
    QString SelectedFolder() const;
    bool SelectFolder(const QString& path);
    QLabel* StatusText() const { return m_status; }

private:
    void UpdateStatus();

    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QLabel* m_status;
};

}  // namespace morvex::tk
