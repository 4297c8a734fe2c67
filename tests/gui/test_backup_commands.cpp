// Backup and restore of the eight game files through the File menu, with
// the folder browser and the questions answered; files compared byte for byte.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>

#include "platform/Paths.h"
#include "facedata/Backup.h"
#include "facedata/BackupOrigin.h"
#include "app/MainWindow.h"
#include "ui/FaceListView.h"
#include "GuiTestSupport.h"
#include "platform/OsFile.h"
#include "app/FolderChooser.h"
#include "app/PathText.h"
#include "app/RestoreChooser.h"
#include "app/StatusReport.h"
#include "res/Strings.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using morvex::guitest::GameWindow;
using morvex::guitest::ScriptedPrompts;
namespace fs = std::filesystem;

namespace {

// Backups of these tests land beside the test program; each test removes
// the backup folders it made.
class BackupFolders {
public:
    BackupFolders() : m_before(List()) {}
    ~BackupFolders() {
        for (const fs::path& made : Made()) fs::remove_all(made);
    }
    std::vector<fs::path> Made() const {
        std::vector<fs::path> made;
        for (const fs::path& folder : List())
            if (!m_before.count(folder)) made.push_back(folder);
        return made;
    }
    static std::set<fs::path> List() {
        std::set<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(GetProgramFolder()))
            if (entry.path().filename().string().rfind("BACKUP-", 0) == 0) folders.insert(entry.path());
        return folders;
    }

private:
    std::set<fs::path> m_before;
};

std::vector<uint8_t> FileBytes(const fs::path& dir, FaceFileId id) { return test::ReadBytes(test::GameFile(dir, id)); }

QString BrowserAnswer(const fs::path& dir) { return QStringOf(dir); }

// Writes the base archive of the size into dir with one face's first pixel
// changed, so it differs from a game's; returns the file's bytes.
std::vector<uint8_t> WriteChangedArchive(const fs::path& dir, FaceSize size, int slot) {
    const FaceFileId id = ArchiveFile(FaceSet::Base, size);
    test::WriteArchive(test::GameFile(dir, id), size, kBaseFaceCount);
    std::vector<uint8_t> bytes = FileBytes(dir, id);
    bytes[size_t(RecordPixelOffset(size, slot))] ^= 0x5A;
    test::WriteBytes(test::GameFile(dir, id), bytes);
    return bytes;
}

// Noon of the first of the month in that year, local time.
std::time_t LocalTimeIn(int year, int month) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

class BackupCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        guitest::UseTemporarySettings();
        // The backups made before a restore go into the user's data folder.
        m_data = std::make_unique<test::OwnUserDataFolder>();
    }
    void cleanupTestCase() { m_data.reset(); }
    // Each test sees only the automatic backups it made.
    void init() {
        for (const std::filesystem::path& folder : FindBackupFolders({UserDataFolder()})) fs::remove_all(folder);
    }

    void backupCopiesTheFilesSilently();
    void backupInTheSameSecondReportsFailure();
    void backupBlockedByALinkOrAFileSaysSo();
    void restoreOffersTheBackupsFoundNewestFirst();
    void restoreListDialogOffersTheFoldersAndTheBrowser();
    void restoreReplacesOnlyFilesPresentAndShowsThem();
    void restoreFromFolderWithoutGameFilesChangesNothing();
    void failedCopiesAreNamed();
    void emptyGameDirectoryIsNamedAsTheWorkingFolder();
    void restoreBacksUpTheCurrentFilesFirst();
    void failedBackupBeforeRestoreAsksFirst();
    void backupOffersToSaveUnsavedChanges();
    void backupsOfTwoInstallationsAreKeptApart();

private:
    std::unique_ptr<test::OwnUserDataFolder> m_data;
};

// Unsaved changes are not part of the backup: it holds the files as on disk
// (the user, asked, chose not to save first).
void BackupCommandsTest::backupCopiesTheFilesSilently() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    dlg->RunCommand(CommandId::FlipTinyH);  // an edit, for Replace to commit
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));
    BackupFolders backups;
    prompts.AnswerMessage(tk::MessageResult::No);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::BackupFiles));

    QCOMPARE(prompts.messages.size(), size_t(1));  // the question about the unsaved changes only
    QCOMPARE(prompts.messages[0].buttons, tk::MessageButtons::YesNoCancel);
    const std::vector<fs::path> made = backups.Made();
    QCOMPARE(made.size(), size_t(1));
    QVERIFY(made[0].filename().string().rfind("BACKUP-", 0) == 0);
    for (int id = 0; id < kFaceFileCount; ++id)
        QVERIFY2(FileBytes(made[0], FaceFileId(id)) == FileBytes(game.Path(), FaceFileId(id)),
                 std::string(kFaceFileNames[size_t(id)]).c_str());
    QVERIFY(dlg->Document().Store().IsModified());
    // Only the status line says where the backup went.
    QCOMPARE(dlg->StatusText(), BackedUpStatus(8, 0, made[0]));
}

// The backups found beside the program (and in the user's data folder) are
// offered newest first; picking one restores from it, and the status line
// names both folders.
void BackupCommandsTest::restoreOffersTheBackupsFoundNewestFirst() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    BackupFolders backups;
    const std::filesystem::path older = GetProgramFolder() / "BACKUP-2998-01-01-00.00.00";
    const std::filesystem::path newer = GetProgramFolder() / "BACKUP-2999-01-01-00.00.00";
    for (const std::filesystem::path& folder : {older, newer}) {
        fs::create_directory(folder);
        test::WriteArchive(test::GameFile(folder, FaceFileId::BaseSmall), FaceSize::Small, kBaseFaceCount);
    }
    std::vector<uint8_t> newest = FileBytes(newer, FaceFileId::BaseSmall);
    newest[size_t(RecordPixelOffset(FaceSize::Small, 0))] ^= 0x5A;
    test::WriteBytes(test::GameFile(newer, FaceFileId::BaseSmall), newest);

    prompts.AnswerRestoreList(0);
    prompts.AnswerMessage(tk::MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QCOMPARE(prompts.restoreLists.size(), size_t(1));
    const std::vector<std::filesystem::path>& listed = prompts.restoreLists[0];
    QVERIFY(listed.size() >= 2);
    QCOMPARE(listed[0], newer);
    QCOMPARE(listed[1], older);
    // Made without a note of their game: of unknown origin, none chosen for the user.
    QCOMPARE(prompts.restoreListings[0][0].kinship, BackupKinship::Unknown);
    QCOMPARE(prompts.restorePreselected[0], std::optional<int>());
    QVERIFY(prompts.folderPrompts.isEmpty());
    // The one question names the face that changes, the game folder and the unknown origin.
    QCOMPARE(prompts.messages.size(), size_t(1));
    QVERIFY(prompts.messages[0].text.contains(QStringLiteral("[000]")));
    QVERIFY(prompts.messages[0].text.contains(QStringOf(game.Folder())));
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
    QCOMPARE(FileBytes(game.Path(), FaceFileId::BaseSmall), newest);
    const std::vector<std::filesystem::path> automatic = FindBackupFolders({UserDataFolder()});
    QCOMPARE(automatic.size(), size_t(1));
    QCOMPARE(dlg->StatusText(), RestoredStatus(1, 0, newer, game.Folder(), automatic[0]));

    // Cancelling the list restores nothing and asks for no folder.
    prompts.Clear();
    const std::vector<uint8_t> now = FileBytes(game.Path(), FaceFileId::BaseSmall);
    prompts.AnswerRestoreList(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QVERIFY(prompts.folderPrompts.isEmpty());
    QCOMPARE(FileBytes(game.Path(), FaceFileId::BaseSmall), now);
}

// The folders of the next seconds exist already, as after a backup made a
// moment ago: the command says so and copies nothing.
void BackupCommandsTest::backupInTheSameSecondReportsFailure() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    BackupFolders backups;
    const std::time_t now = std::time(nullptr);
    for (int ahead = 0; ahead < 5; ++ahead) fs::create_directory(GetProgramFolder() / BackupFolderName(now + ahead));

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::BackupFiles));

    QCOMPARE(prompts.messages.size(), size_t(1));
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Error);
    const QString folderExists = guitest::Translated(
        "BackupCommands", "备份失败！\n无法创建备份目录：%1\n该目录已经存在，同一秒内只能备份一次，请稍后再试！");
    QVERIFY2(prompts.messages[0].text.contains("BACKUP-") && guitest::FillsFormat(prompts.messages[0].text, folderExists),
             qPrintable(prompts.messages[0].text));
    QCOMPARE(backups.Made().size(), size_t(5));
    for (const fs::path& folder : backups.Made()) QVERIFY(fs::is_empty(folder));
}

// A link or a file where the backup folder goes is named as what it is
// (not as a backup of the same second) and left alone.
void BackupCommandsTest::backupBlockedByALinkOrAFileSaysSo() {
    struct Case {
        const char* what;
        bool link;
        const char* text;
    };
    const Case cases[] = {
        {"a file", false, "备份失败！\n无法创建备份目录：%1\n这个名字处有一个文件，没有改动它。"},
#ifndef _WIN32  // symbolic links need privileges on Windows
        {"a link to a folder", true, "备份失败！\n无法创建备份目录：%1\n这个名字处有一个链接，没有改动它，也没有经由它写入。"},
#endif
    };
    for (const Case& c : cases) {
        guitest::GameDir game;
        ScriptedPrompts prompts;
        GameWindow dlg(game.Folder());
        test::TempDir elsewhere;
        const std::time_t now = std::time(nullptr);
        std::vector<fs::path> made;
        for (int ahead = 0; ahead < 5; ++ahead) {
            made.push_back(GetProgramFolder() / BackupFolderName(now + ahead));
            if (c.link)
                fs::create_directory_symlink(elsewhere.Path(), made.back());
            else
                test::WriteBytes(made.back(), {1});
        }

        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::BackupFiles));

        QCOMPARE(prompts.messages.size(), size_t(1));
        QVERIFY2(guitest::FillsFormat(prompts.messages[0].text, guitest::Translated("BackupCommands", c.text)),
                 qPrintable(QString::fromUtf8(c.what) + ": " + prompts.messages[0].text));
        QVERIFY(fs::is_empty(elsewhere.Path()));
        for (const fs::path& entry : made) fs::remove(entry);
    }
}

// The real list: the folders in the order given, each with its time (the
// automatic one before a restore said to be so), how many faces differ
// from the game's files, and its folder; the first one selected; OK takes
// the selected one, the other-folder button the browser, Cancel nothing.
void BackupCommandsTest::restoreListDialogOffersTheFoldersAndTheBrowser() {
    ScriptedPrompts prompts;
    SetRestoreListHandler({});  // the real dialog
    guitest::GameDir game;
    test::TempDir parent;
    const std::filesystem::path compared = parent.Folder() / "BACKUP-2999-01-01-00.00.00-before-restore";
    fs::create_directory(compared);
    for (int id = 0; id < kFaceFileCount; ++id)
        fs::copy_file(test::GameFile(game.Path(), FaceFileId(id)), test::GameFile(compared, FaceFileId(id)));
    std::vector<uint8_t> small = FileBytes(compared, FaceFileId::BaseSmall);
    for (int slot : {2, 9}) small[size_t(RecordPixelOffset(FaceSize::Small, slot))] ^= 0x5A;
    test::WriteBytes(test::GameFile(compared, FaceFileId::BaseSmall), small);
    // The first made from this game (it notes so), the other of unknown origin.
    QVERIFY(Written(WriteBackupOrigin(compared, OriginOf(game.Folder()))));
    const std::vector<std::filesystem::path> found{compared, "/a/BACKUP-2998-01-01-00.00.00/"};
    struct Row {
        QString time, difference, folder;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> shown;
    auto answer = [&shown](std::function<void(QDialog&, QTreeWidget&)> act) {
        QTimer::singleShot(0, [&shown, act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QTreeWidget* list = dialog ? dialog->findChild<QTreeWidget*>() : nullptr;
            if (!list) QFAIL("no list dialog");
            // Each group under its heading: this game's, then those of unknown origin.
            QCOMPARE(list->topLevelItemCount(), 2);
            QCOMPARE(list->topLevelItem(0)->text(0), guitest::Translated("RestoreChooser", "这个游戏目录的备份"));
            QCOMPARE(list->topLevelItem(1)->text(0),
                     guitest::Translated("RestoreChooser", "来源不明的备份(没有记录是哪个游戏目录的)"));
            QTreeWidgetItem* rows[] = {list->topLevelItem(0)->child(0), list->topLevelItem(1)->child(0)};
            // The comparisons run on their own: wait for both rows.
            const QString comparing = guitest::Translated("RestoreChooser", "正在比较...");
            QTRY_VERIFY(rows[0]->text(1) != comparing && rows[1]->text(1) != comparing);
            shown.clear();
            for (const QTreeWidgetItem* item : rows) shown.push_back({item->text(0), item->text(1), item->text(2)});
            // This game's newest is selected.
            QCOMPARE(list->currentItem(), rows[0]);
            act(*dialog, *list);
        });
    };
    answer([](QDialog& dialog, QTreeWidget& list) {
        list.setCurrentItem(list.topLevelItem(1)->child(0));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(ChooseRestoreFolder(nullptr, found, "/start/", game.Folder()), std::optional(found[1]));
    QCOMPARE(shown.size(), size_t(2));
    QCOMPARE(shown[0].time, guitest::Translated("RestoreChooser", "%1 (还原前自动备份)").arg("2999-01-01 00:00:00"));
    QCOMPARE(shown[0].difference, guitest::Translated("RestoreChooser", "%n 个头像不同", 2));
    QCOMPARE(shown[0].folder, FolderQString(found[0]));
    QCOMPARE(shown[1].time, QStringLiteral("2998-01-01 00:00:00"));
    QCOMPARE(shown[1].difference, guitest::Translated("RestoreChooser", "没有头像文件"));
    QCOMPARE(shown[1].folder, FolderQString(found[1]));

    answer([](QDialog& dialog, QTreeWidget&) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == guitest::Translated("RestoreChooser", "其他目录(&O)...")) button->click();
    });
    prompts.AnswerFolder(QStringLiteral("/elsewhere"));
    QCOMPARE(ChooseRestoreFolder(nullptr, found, "/start/", game.Folder()),
             std::optional(std::filesystem::path("/elsewhere")));
    QCOMPARE(prompts.folderStarts, QStringList{QStringLiteral("/start/")});

    answer([](QDialog& dialog, QTreeWidget&) { dialog.reject(); });
    QVERIFY(!ChooseRestoreFolder(nullptr, found, "/start/", game.Folder()));
    // Nothing found: straight to the browser.
    prompts.AnswerFolder(std::nullopt);
    QVERIFY(!ChooseRestoreFolder(nullptr, {}, "/start/", game.Folder()));
    QCOMPARE(prompts.folderStarts.size(), 2);
}

// A folder holding only "G_FaceS.S9": with unsaved changes the user is
// asked first, naming the faces whose changes would go (No changes
// nothing); then only that file is replaced, and after the reopen the list
// stays on the face shown, which shows the restored small image.
void BackupCommandsTest::restoreReplacesOnlyFilesPresentAndShowsThem() {
    guitest::GameDir game;
    test::TempDir backup;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    constexpr int kShown = 5;
    test::WriteArchive(test::GameFile(backup.Path(), FaceFileId::BaseSmall), FaceSize::Small, kBaseFaceCount);
    std::vector<uint8_t> restored = FileBytes(backup.Path(), FaceFileId::BaseSmall);
    const size_t record = size_t(RecordPixelOffset(FaceSize::Small, kShown));
    for (int i = 0; i < kSmallPixelBytes; ++i) restored[record + size_t(i)] = uint8_t(i % 7);
    test::WriteBytes(test::GameFile(backup.Path(), FaceFileId::BaseSmall), restored);
    std::vector<std::vector<uint8_t>> before;
    for (int id = 0; id < kFaceFileCount; ++id) before.push_back(FileBytes(game.Path(), FaceFileId(id)));
    dlg->FaceList()->SelectAndShow(kShown);
    QCoreApplication::processEvents();
    QCOMPARE(dlg->Document().CurrentSlot(), kShown);
    dlg->RunCommand(CommandId::FlipTinyH);  // an edit, for Replace to commit
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));

    prompts.AnswerFolder(BrowserAnswer(backup.Path()));
    prompts.AnswerMessage(tk::MessageResult::No);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QCOMPARE(prompts.folderPrompts, QStringList{FolderPrompt(FolderPurpose::Backup)});
    QCOMPARE(prompts.folderStarts, QStringList{QStringOf(GetProgramFolder())});
    QCOMPARE(prompts.messages.size(), size_t(1));
    QCOMPARE(prompts.messages[0].buttons, tk::MessageButtons::YesNo);
    const QString named = guitest::Translated("BackupCommands", "未保存的修改在 %n 个头像中：%1", 1).arg("[005]");
    QVERIFY2(prompts.messages[0].text.contains(named), qPrintable(prompts.messages[0].text));
    QCOMPARE(FileBytes(game.Path(), FaceFileId::BaseSmall), before[size_t(FaceFileId::BaseSmall)]);
    QCOMPARE(dlg->Document().Store().DirtyFlags(kShown), kImageBits);

    prompts.Clear();
    prompts.AnswerFolder(BrowserAnswer(backup.Path()));
    prompts.AnswerMessage(tk::MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QCOMPARE(prompts.messages.size(), size_t(1));  // the question only
    QCOMPARE(prompts.unexpectedQuestions, 0);
    for (int id = 0; id < kFaceFileCount; ++id)
        QVERIFY2(FileBytes(game.Path(), FaceFileId(id)) ==
                     (FaceFileId(id) == FaceFileId::BaseSmall ? restored : before[size_t(id)]),
                 std::string(kFaceFileNames[size_t(id)]).c_str());
    QVERIFY(!dlg->Document().Store().IsModified());
    QCOMPARE(dlg->ItemCount(), kSlotCount);
    QCOMPARE(dlg->Document().CurrentSlot(), kShown);
    QCOMPARE(dlg->FaceList()->FirstSelected(), kShown);
    const uint8_t* small = dlg->Document().CurrentImage(FaceSize::Small);
    QCOMPARE(std::vector<uint8_t>(small, small + kSmallPixelBytes),
             std::vector<uint8_t>(restored.begin() + ptrdiff_t(record),
                                  restored.begin() + ptrdiff_t(record) + kSmallPixelBytes));
}

// Cancel does nothing; a folder without any of the eight files is refused
// with a warning before the store lets go of its files or its changes.
void BackupCommandsTest::restoreFromFolderWithoutGameFilesChangesNothing() {
    guitest::GameDir game;
    test::TempDir stranger;
    test::WriteBytes(stranger.Path() / "readme.txt", {'x'});
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    dlg->RunCommand(CommandId::FlipTinyH);  // an edit, for Replace to commit
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Replace));

    prompts.AnswerFolder(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QVERIFY(prompts.messages.empty());

    prompts.AnswerFolder(BrowserAnswer(stranger.Path()));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QCOMPARE(prompts.messages.size(), size_t(1));
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
    QCOMPARE(prompts.unexpectedQuestions, 0);
    QVERIFY(dlg->Document().Store().IsFileOpen(FaceFileId::BaseLarge));
    QCOMPARE(dlg->Document().Store().DirtyFlags(0), kImageBits);
}

// Copies that fail for files that exist are named, in backup and restore.
void BackupCommandsTest::failedCopiesAreNamed() {
    guitest::GameDir game;
    test::TempDir source;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    BackupFolders backups;
    const std::string tinyName(FaceFileName(FaceFileId::BaseTiny));
    SetWriteFaultHookForTesting([&](const std::filesystem::path& file, int64_t, size_t) {
        const std::string path = PathText(file);
        return path.find("BACKUP-") != std::string::npos && EndsWith(path, tinyName);
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::BackupFiles));
    SetWriteFaultHookForTesting({});
    QCOMPARE(prompts.messages.size(), size_t(1));
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Error);
    QVERIFY2(prompts.messages[0].text.contains(QString::fromStdString(tinyName)), qPrintable(prompts.messages[0].text));
    QVERIFY(!prompts.messages[0].text.contains("G_FaceS.S9"));

    prompts.Clear();
    test::WriteArchive(test::GameFile(source.Path(), FaceFileId::BaseTiny), FaceSize::Tiny, kBaseFaceCount);
    const std::vector<uint8_t> tinyBefore = FileBytes(game.Path(), FaceFileId::BaseTiny);
    SetWriteFaultHookForTesting([&](const std::filesystem::path& file, int64_t, size_t) {
        const std::string path = PathText(file);
        return path.rfind(PathText(game.Folder()), 0) == 0;
    });
    prompts.AnswerFolder(BrowserAnswer(source.Path()));
    prompts.AnswerMessage(tk::MessageResult::Yes);  // the restore's question
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    SetWriteFaultHookForTesting({});
    QCOMPARE(prompts.messages.size(), size_t(2));
    QVERIFY2(prompts.messages[1].text.contains(QString::fromStdString(tinyName)), qPrintable(prompts.messages[1].text));
    QCOMPARE(FileBytes(game.Path(), FaceFileId::BaseTiny), tinyBefore);
    // The store reads the game files again.
    QVERIFY(dlg->Document().Store().IsFileOpen(FaceFileId::BaseTiny));
    QCOMPARE(dlg->ItemCount(), kSlotCount);
}

// With no game directory set the files are looked for in the working
// folder, and the message says which folder that is. (A working folder
// without game files is a first start: no message before the backup's.)
void BackupCommandsTest::emptyGameDirectoryIsNamedAsTheWorkingFolder() {
    test::TempDir empty;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringOf(empty.Path().string())));
    const QString shown = QDir::toNativeSeparators(QDir::currentPath() + QLatin1Char('/'));
    {
        ScriptedPrompts prompts;
        GameWindow dlg("");
        QCOMPARE(prompts.messages.size(), size_t(0));
        BackupFolders backups;
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::BackupFiles));
        QCOMPARE(prompts.messages.size(), size_t(1));
        QCOMPARE(prompts.messages[0].text,
                 guitest::Translated("BackupCommands", "备份失败！\n游戏目录中没有找到头像文件：%1").arg(shown));
        QVERIFY(backups.Made().empty());
    }
    QDir::setCurrent(before);
}

// The files a restore replaces are backed up first into the user's data
// folder, named as such; the status line says where; the restore chooser
// lists that backup, and restoring it undoes the restore.
void BackupCommandsTest::restoreBacksUpTheCurrentFilesFirst() {
    guitest::GameDir game;
    test::TempDir backup;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    const std::vector<uint8_t> restored = WriteChangedArchive(backup.Path(), FaceSize::Small, 4);
    std::vector<std::vector<uint8_t>> before;
    for (int id = 0; id < kFaceFileCount; ++id) before.push_back(FileBytes(game.Path(), FaceFileId(id)));

    prompts.AnswerFolder(BrowserAnswer(backup.Path()));
    prompts.AnswerMessage(tk::MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QVERIFY2(prompts.messages.size() == 1, qPrintable(prompts.messageTexts().join("\n")));
    QCOMPARE(FileBytes(game.Path(), FaceFileId::BaseSmall), restored);
    const std::vector<std::filesystem::path> listed = FindBackupFolders(BackupSearchFolders());
    std::vector<std::filesystem::path> automatic;
    for (const std::filesystem::path& folder : listed)
        if (folder.parent_path() == UserDataFolder() && PathText(folder).find("-before-restore") != std::string::npos)
            automatic.push_back(folder);
    QCOMPARE(automatic.size(), size_t(1));
    for (int id = 0; id < kFaceFileCount; ++id)
        QVERIFY2(FileBytes(automatic[0], FaceFileId(id)) == before[size_t(id)],
                 std::string(kFaceFileNames[size_t(id)]).c_str());
    QCOMPARE(dlg->StatusText(), RestoredStatus(1, 0, backup.Folder(), game.Folder(), automatic[0]));

    // Restoring the automatic backup undoes the restore (and backs up again).
    prompts.Clear();
    const std::vector<ListedBackup> grouped = ListBackups(listed, game.Folder());
    const auto at = std::find_if(grouped.begin(), grouped.end(),
                                 [&](const ListedBackup& b) { return b.folder == automatic[0]; });
    QCOMPARE(at->kinship, BackupKinship::ThisGame);
    prompts.AnswerRestoreList(int(at - grouped.begin()));
    prompts.AnswerMessage(tk::MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Question);
    for (int id = 0; id < kFaceFileCount; ++id)
        QVERIFY2(FileBytes(game.Path(), FaceFileId(id)) == before[size_t(id)],
                 std::string(kFaceFileNames[size_t(id)]).c_str());
}

// When the backup before a restore cannot be made, the user is asked; No
// restores nothing, Yes restores without it.
void BackupCommandsTest::failedBackupBeforeRestoreAsksFirst() {
    guitest::GameDir game;
    test::TempDir backup;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    const std::vector<uint8_t> restored = WriteChangedArchive(backup.Path(), FaceSize::Tiny, 1);
    const std::vector<uint8_t> tinyBefore = FileBytes(game.Path(), FaceFileId::BaseTiny);
    const std::string tinyName(FaceFileName(FaceFileId::BaseTiny));
    SetWriteFaultHookForTesting([&](const std::filesystem::path& file, int64_t, size_t) {
        const std::string path = PathText(file);
        return path.find("-before-restore") != std::string::npos && EndsWith(path, tinyName);
    });
    for (tk::MessageResult answer : {tk::MessageResult::No, tk::MessageResult::Yes}) {
        prompts.Clear();
        prompts.AnswerFolder(BrowserAnswer(backup.Path()));
        prompts.AnswerMessage(tk::MessageResult::Yes);  // the restore's question
        prompts.AnswerMessage(answer);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
        QCOMPARE(prompts.messages.size(), size_t(2));
        QCOMPARE(prompts.messages[1].icon, tk::MessageIcon::Warning);
        QVERIFY2(prompts.messages[1].text.contains(QString::fromStdString(tinyName)),
                 qPrintable(prompts.messages[1].text));
        QCOMPARE(FileBytes(game.Path(), FaceFileId::BaseTiny),
                 answer == tk::MessageResult::Yes ? restored : tinyBefore);
    }
    SetWriteFaultHookForTesting({});
    QCOMPARE(dlg->StatusText(), RestoredStatus(1, 0, backup.Folder(), game.Folder()));
}

// Backup with unsaved changes: the question says they are not in it; Yes
// saves them first (the backup then holds them), Cancel backs up nothing.
void BackupCommandsTest::backupOffersToSaveUnsavedChanges() {
    guitest::GameDir game;
    ScriptedPrompts prompts;
    GameWindow dlg(game.Folder());
    BackupFolders backups;
    const std::vector<uint8_t> tinyOnDisk = FileBytes(game.Path(), FaceFileId::BaseTiny);
    dlg->RunCommand(CommandId::FlipTinyH);  // an edit not yet replaced

    prompts.AnswerMessage(tk::MessageResult::Cancel);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::BackupFiles));
    QCOMPARE(prompts.messages.size(), size_t(1));
    QVERIFY(backups.Made().empty());
    QVERIFY(dlg->Document().HasPendingWork());

    prompts.Clear();
    prompts.AnswerMessage(tk::MessageResult::Yes);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::BackupFiles));
    QCOMPARE(prompts.messages.size(), size_t(1));
    QVERIFY(!dlg->Document().HasPendingWork());
    const std::vector<fs::path> made = backups.Made();
    QCOMPARE(made.size(), size_t(1));
    // The backup holds the saved edit.
    QCOMPARE(FileBytes(made[0], FaceFileId::BaseTiny), FileBytes(game.Path(), FaceFileId::BaseTiny));
    QVERIFY(FileBytes(made[0], FaceFileId::BaseTiny) != tinyOnDisk);
    QCOMPARE(dlg->StatusText(), BackedUpStatus(8, 0, made[0]));
}

// In game B the restore list shows B's own backups first and starts on
// B's newest; A's are listed apart, under A's folder, and never chosen for
// the user (nor is any when B has none). Restoring A's asks once, naming the
// faces that change, B's folder and that the backup is A's.
void BackupCommandsTest::backupsOfTwoInstallationsAreKeptApart() {
    guitest::GameDir gameA, gameB;
    ScriptedPrompts prompts;
    BackupFolders backups;
    const FaceFileId small = ArchiveFile(FaceSet::Base, FaceSize::Small);
    std::vector<uint8_t> bytesA = FileBytes(gameA.Path(), small);
    for (int slot : {3, 5}) bytesA[size_t(RecordPixelOffset(FaceSize::Small, slot))] ^= 0x5A;
    test::WriteBytes(test::GameFile(gameA.Path(), small), bytesA);
    const std::filesystem::path backupA =
        morvex::BackupFiles(gameA.Folder(), GetProgramFolder(), LocalTimeIn(2997, 3)).folder;

    GameWindow dlg(gameB.Folder());
    prompts.AnswerRestoreList(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    QCOMPARE(prompts.restorePreselected.at(0), std::optional<int>());

    const std::filesystem::path backupB =
        morvex::BackupFiles(gameB.Folder(), GetProgramFolder(), LocalTimeIn(2996, 1)).folder;
    prompts.Clear();
    prompts.AnswerRestoreList(std::nullopt);
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
    const std::vector<ListedBackup> listed = prompts.restoreListings.at(0);
    QCOMPARE(listed.front().folder, backupB);
    QCOMPARE(listed.front().kinship, BackupKinship::ThisGame);
    QCOMPARE(prompts.restorePreselected.at(0), std::optional<int>(0));
    const auto a = std::find_if(listed.begin(), listed.end(), [&](const ListedBackup& b) { return b.folder == backupA; });
    QVERIFY(a != listed.end());
    QCOMPARE(a->kinship, BackupKinship::OtherGame);
    QCOMPARE(a->originFolder, CanonicalFolder(gameA.Folder()));

    for (tk::MessageResult answer : {tk::MessageResult::No, tk::MessageResult::Yes}) {
        prompts.Clear();
        prompts.AnswerRestoreList(int(a - listed.begin()));
        prompts.AnswerMessage(answer);
        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::RestoreFiles));
        QCOMPARE(prompts.messages.size(), size_t(1));
        const QString question = prompts.messages[0].text;
        QCOMPARE(prompts.messages[0].icon, tk::MessageIcon::Warning);
        for (const QString& named : {QStringLiteral("[003] [005]"), QStringOf(gameB.Folder()),
                                     QStringOf(CanonicalFolder(gameA.Folder()))})
            QVERIFY2(question.contains(named), qPrintable(question));
        QCOMPARE(FileBytes(gameB.Path(), small) == bytesA, answer == tk::MessageResult::Yes);
    }
}

QTEST_MAIN(BackupCommandsTest)
#include "test_backup_commands.moc"
