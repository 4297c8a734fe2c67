#include "toolkit/FolderBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <vector>

#include "toolkit/AppName.h"
#include "toolkit/OpenFileDialog.h"
#include "toolkit/ScreenFit.h"

namespace morvex::tk {

namespace {
// Room for the prompt's lines, the side bar and the folder view's columns.
constexpr QSize kFirstSize(680, 440);

// Moves every item of the dialog's grid one row down, so that row 0 is free.
void FreeTopRow(QGridLayout* grid) {
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> items;
    // takeAt(0) moves the remaining items up one index, so the loop keeps reading index 0; the
    // position must be fetched before the item leaves the grid.
    while (grid->count() > 0) {
        Placed p{nullptr, 0, 0, 0, 0};
        grid->getItemPosition(0, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid->takeAt(0);
        items.push_back(p);
    }
    for (const Placed& p : items) grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
}
}  // namespace

FolderBrowser::FolderBrowser(const QString& prompt, const QString& initialFolder, QWidget* parent)
    : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    ShowWholeColumns(*this);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(ApplicationName());

    m_prompt = new QLabel(prompt, this);
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        FreeTopRow(grid);
        grid->addWidget(m_prompt, 0, 0, 1, grid->columnCount());
    }

    const QString start = initialFolder.isEmpty() ? QDir::currentPath() : initialFolder;
    if (!SelectFolder(start)) SelectFolder(QDir::currentPath());
    resize(kFirstSize.boundedTo(RoomOnScreen(*this)));
}

bool FolderBrowser::SelectFolder(const QString& path) {
    const QFileInfo info(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    if (!info.isDir()) return false;
    const QString folder = info.absoluteFilePath();
    const QDir dir(folder);
    // A root has no parent to show it in, so it is opened itself.
    if (dir.isRoot()) {
        setDirectory(folder);
        return true;
    }
    setDirectory(info.absolutePath());
    selectFile(info.fileName());
    return true;
}

void FolderBrowser::accept() {
    if (m_createsMissing) {
        const QString folder = SelectedFolder();
        // Made only where nothing stands under the name; Qt's own check then
        // names what is in the way or what could not be made.
        if (!folder.isEmpty() && !QFileInfo::exists(folder)) QDir().mkpath(folder);
    }
    QFileDialog::accept();
}

QString FolderBrowser::SelectedFolder() const {
    const QStringList files = selectedFiles();
    if (files.isEmpty() || files.first().isEmpty()) return QString();
    return QDir::toNativeSeparators(QDir::cleanPath(files.first()));
}

}  // namespace morvex::tk
