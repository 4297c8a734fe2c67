#include "app/RestoreChooser.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/FolderChooser.h"
#include "app/PathText.h"
#include "facedata/Backup.h"
#include "platform/OsFile.h"
#include "toolkit/AppName.h"
#include "toolkit/DialogResult.h"

namespace morvex {

namespace {
constexpr std::string_view kBackupPrefix = "BACKUP-";

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RestoreChooser)
};

RestoreListHandler& CurrentListHandler() {
    static RestoreListHandler handler;
    return handler;
}

// The list dialog: the index chosen, kOtherFolder, or nothing on cancel.
std::optional<int> AskFromList(QWidget* owner, const std::vector<std::string>& found) {
    if (RestoreListHandler& handler = CurrentListHandler()) return handler(found);
    QDialog dialog(owner);
    dialog.setWindowTitle(tk::ApplicationName());
    auto* layout = new QVBoxLayout(&dialog);
    auto* prompt = new QLabel(FolderPrompt(FolderPurpose::Backup), &dialog);
    prompt->setTextFormat(Qt::PlainText);
    layout->addWidget(prompt);
    auto* list = new QListWidget(&dialog);
    for (const std::string& folder : found) list->addItem(FromPathString(folder));
    list->setCurrentRow(0);
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* other = buttons->addButton(Texts::tr("其他目录(&O)..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    bool otherChosen = false;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(other, &QPushButton::clicked, &dialog, [&] {
        otherChosen = true;
        dialog.accept();
    });
    dialog.resize(480, 300);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (otherChosen) return kOtherFolder;
    const int row = list->currentRow();
    if (row < 0) return std::nullopt;
    return row;
}
}  // namespace

std::vector<std::string> BackupSearchFolders() {
    std::vector<std::string> folders{GetProgramFolder()};
    // Looking makes no folder.
    const std::string data = UserDataFolder();
    if (!data.empty() && IsDirectory(data) && data != folders.front()) folders.push_back(data);
    return folders;
}

std::vector<std::string> FindBackupFolders(const std::vector<std::string>& parents) {
    struct Found {
        std::string name;
        std::string folder;
    };
    std::vector<Found> found;
    for (const std::string& parent : parents) {
        for (const std::string& name : ListFolder(parent)) {
            if (name.compare(0, kBackupPrefix.size(), kBackupPrefix) != 0) continue;
            const std::string folder = parent + name;
            if (IsDirectory(folder)) found.push_back({name, folder + kPathSeparator});
        }
    }
    // The names carry the time stamp with fixed-width fields: newest sorts last.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name > b.name; });
    std::vector<std::string> folders;
    for (Found& f : found) folders.push_back(std::move(f.folder));
    return folders;
}

int ChooseRestoreFolder(QWidget* owner, const std::vector<std::string>& found, const std::string& browseStart,
                        std::string& folder) {
    std::optional<int> choice = found.empty() ? std::optional<int>(kOtherFolder) : AskFromList(owner, found);
    if (!choice) return IDCANCEL;
    if (*choice == kOtherFolder) {
        std::string chosen = browseStart;
        if (ChooseFolder(FolderPurpose::Backup, chosen) != IDOK) return IDCANCEL;
        folder = chosen;
        return IDOK;
    }
    if (*choice < 0 || size_t(*choice) >= found.size()) return IDCANCEL;
    folder = found[size_t(*choice)];
    return IDOK;
}

void SetRestoreListHandler(RestoreListHandler handler) { CurrentListHandler() = std::move(handler); }

}  // namespace morvex
