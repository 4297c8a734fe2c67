// The editor's reopen sequence and a save that was cut off: the journal is
// completed before the files are read, or set aside when it is torn, and
// either way the user is told.
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>

#include "platform/Paths.h"
#include "app/MainWindow.h"
#include "app/PathText.h"
#include "ui/FaceListView.h"
#include "facedata/FaceStore.h"
#include "platform/OsFile.h"
#include "facedata/SaveJournal.h"
#include "res/Strings.h"
#include "GuiTestSupport.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using guitest::GameWindow;

namespace {

// The journal of a save in the folder that wrote slot 5's small image as
// all `value`, made against the image there now.
SaveJournal SmallImageJournalIn(const std::filesystem::path& folder, uint8_t value) {
    // A size of -1 stays for the archives this journal has no record for; just the small base
    // archive gets its real size and identity. The folder goes in by its canonical path.
    SaveJournal journal;
    journal.gameDir = PathText(CanonicalFolder(folder));
    journal.sizes.fill(-1);
    const auto file = test::GameFile(folder, FaceFileId::BaseSmall);
    journal.sizes[size_t(FaceFileId::BaseSmall)] = int64_t(std::filesystem::file_size(file));
    journal.identities[size_t(FaceFileId::BaseSmall)] = test::IdentityOfFile(file);
    const int64_t offset = RecordPixelOffset(FaceSize::Small, 5);
    // The whole archive is read so that the record's file offset also indexes the buffer. The
    // hashes are taken over the old pixels at that offset, which ties the record to the image now
    // in the file and not to the new one it carries.
    const std::vector<uint8_t> old = test::ReadBytes(file);
    journal.records.push_back(JournalRecord{FaceFileId::BaseSmall, offset, std::vector<uint8_t>(kSmallPixelBytes, value),
                                            JournalBlockHashes(offset, old.data() + offset, kSmallPixelBytes)});
    return journal;
}
// The same journal as bytes, ready to be placed whole or cut short first.
std::vector<uint8_t> SmallImageJournal(const guitest::GameDir& game, uint8_t value) {
    return EncodeSaveJournal(SmallImageJournalIn(game.Path(), value));
}

// Writes the bytes where the editor looks for this game folder's journal. They are taken as they
// are, so a damaged journal can be placed too. The parent folder is made first, since it may not
// exist before a first save.
void PlaceJournal(const guitest::GameDir& game, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = SaveJournalPath(game.Folder());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test::WriteBytes(path, bytes);
}

}  // namespace

// Some tests place a journal by hand and open or reload the window; others make a real save fail
// and look at what is left. The messages are read from m_prompts, which records them.
class TestInterruptedSave : public guitest::WindowTest {
    Q_OBJECT

private slots:
    // Journals live beside the backups, in the per-user data folder.
    void journalsShareTheBackupsDataFolder() {
        // The application name is part of Qt's data location, so the test sets the editor's name
        // for the one query. The name and test mode are put back before the comparison, because a
        // failing QCOMPARE returns at once and would leave the later tests on the real folders.
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Morvex"));
        QStandardPaths::setTestModeEnabled(false);  // the user's real folders, as the editor sees them
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(name);
        QCOMPARE(QDir::cleanPath(QStringOf(UserDataFolder())), QDir::cleanPath(data));
    }

    // The journal must be in place before the window is built, as opening the game folder is what
    // completes it. Reading 0x33 through the window's own store shows that the completion came
    // before the files were read.
    void startCompletesAnInterruptedSaveAndSaysSo() {
        PlaceJournal(*m_game, SmallImageJournal(*m_game, 0x33));
        const QString journal = QStringOf(SaveJournalPath(m_game->Folder()));
        GameWindow dlg(m_game->Folder());
        QCOMPARE(m_prompts->messageTexts(), QStringList{text::JournalText(1).arg(journal)});
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Information);
        QVERIFY(!QFile::exists(journal));
        std::vector<uint8_t> pixels(kSmallPixelBytes);
        QVERIFY(dlg->Document().Store().ReadImage(pixels.data(), 5, FaceSize::Small));
        QCOMPARE(pixels, std::vector<uint8_t>(kSmallPixelBytes, 0x33));
        QCOMPARE(dlg->ItemCount(), kSlotCount);
    }

    // The window opens with no journal about, so the silence checked first makes the later message
    // the reload's own. Half of the encoded bytes stands for a journal whose writing was cut off.
    void reopenSetsATornJournalAsideAndNamesIt() {
        GameWindow dlg(m_game->Folder());
        QVERIFY(m_prompts->messages.empty());
        std::vector<uint8_t> torn = SmallImageJournal(*m_game, 0x33);
        torn.resize(torn.size() / 2);
        PlaceJournal(*m_game, torn);
        // Taken just before the reload: a torn journal must not change a byte of the archive.
        const auto small = test::ReadBytes(test::GameFile(m_game->Path(), FaceFileId::BaseSmall));

        QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ReloadFiles));
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Warning);
        const QString text = m_prompts->messages[0].text;
        // The set-aside file's name is known only from the message. The wording before %1 is the
        // prefix, and what follows it is taken as the path, which works only while the path ends
        // the sentence.
        const QString prefix = text::JournalText(2).section(QStringLiteral("%1"), 0, 0);
        QVERIFY2(text.startsWith(prefix), qPrintable(text));
        const QString aside = text.mid(prefix.size());
        QVERIFY2(QFile::exists(aside), qPrintable(aside));
        // Set aside means moved whole: the same torn bytes under the new name, and nothing left at
        // the journal's own path.
        QCOMPARE(test::ReadBytes(aside.toStdString()), torn);
        QVERIFY(!QFile::exists(QStringOf(SaveJournalPath(m_game->Folder()))));
        QCOMPARE(test::ReadBytes(test::GameFile(m_game->Path(), FaceFileId::BaseSmall)), small);
        QCOMPARE(dlg->ItemCount(), kSlotCount);
        QFile::remove(aside);
    }

    // A save cut off before the game folder was renamed: opening the renamed
    // folder completes it and says where it was made.
    void aJournalLeftByARenamedFolderIsCompletedThere() {
        // Declared first, so it is destroyed last, after the window and the temporary folder.
        const test::OwnUserDataFolder data;
        test::TempDir outer;
        // The game folder lies inside a temporary one, so its new name is still within what the
        // test cleans up.
        const std::filesystem::path before = outer.Path() / "game";
        test::MakeGameDir(before);
        const SaveJournal journal = SmallImageJournalIn(before, 0x33);
        // This path comes from the old folder name, while the window below is given only the new
        // one. The message must therefore name both this journal and the folder recorded in it.
        const std::filesystem::path path = SaveJournalPath(before);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test::WriteBytes(path, EncodeSaveJournal(journal));
        const std::filesystem::path after = outer.Path() / "renamed";
        std::filesystem::rename(before, after);

        GameWindow dlg(after);
        QCOMPARE(m_prompts->messageTexts(),
                 QStringList{text::JournalOfMovedFolderCompleted().arg(QStringOf(path), NameQString(journal.gameDir))});
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Information);
        QVERIFY(!QFile::exists(QStringOf(path)));
        std::vector<uint8_t> pixels(kSmallPixelBytes);
        QVERIFY(dlg->Document().Store().ReadImage(pixels.data(), 5, FaceSize::Small));
        QCOMPARE(pixels, std::vector<uint8_t>(kSmallPixelBytes, 0x33));
        QCOMPARE(dlg->ItemCount(), kSlotCount);
    }

    // A write into a game file that fails keeps the journal, the message says
    // where, and the next save completes it.
    void aSaveWhoseGameFileWriteFailsKeepsItsJournal() {
        GameWindow dlg(m_game->Folder());
        dlg->FaceList()->SelectAndShow(4);
        dlg->RunCommand(CommandId::FlipTinyH);  // an edit, for Replace to commit
        dlg->RunCommand(CommandId::Replace);
        // Returning true makes that write fail. Only paths naming the tiny base archive match, so
        // the journal itself is still written before the save breaks off.
        SetWriteFaultHookForTesting([](const std::filesystem::path& file, int64_t, size_t) {
            const std::string path = PathText(file);
            return path.find(std::string(FaceFileName(FaceFileId::BaseTiny))) != std::string::npos;
        });
        dlg->RunCommand(CommandId::SaveFiles);
        // The hook goes before any check can leave the function, and the second save below needs
        // it gone to succeed.
        SetWriteFaultHookForTesting(nullptr);
        const std::filesystem::path journal = SaveJournalPath(m_game->Folder());
        QVERIFY(std::filesystem::exists(journal));
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        const QString kept = text::JournalKept().arg(QStringOf(journal));
        QVERIFY2(m_prompts->messages[0].text.endsWith(kept), qPrintable(m_prompts->messages[0].text));
        // Face 4 still counts its tiny image as unsaved, so the next save has it to write.
        QCOMPARE(dlg->Document().Store().DirtyFlags(4), ImageBit(FaceSize::Tiny));
        dlg->RunCommand(CommandId::SaveFiles);
        QVERIFY(!std::filesystem::exists(journal));
        QVERIFY(!dlg->Document().Store().IsModified());
    }

    // Without its journal a save writes nothing, and the message says why.
    void aSaveWhoseJournalCannotBeWrittenSaysSo() {
        const test::OwnUserDataFolder data;
        GameWindow dlg(m_game->Folder());
        // The real journals folder is moved away and a plain file takes its name, so no journal
        // can be created under it. It is created first because the rename needs something to move.
        const std::filesystem::path journals = std::filesystem::path(SaveJournalPath(m_game->Folder())).parent_path();
        const std::filesystem::path away = journals.string() + ".away";
        std::filesystem::create_directories(journals);
        std::filesystem::rename(journals, away);
        test::WriteBytes(journals, {1});  // a file where the folder should be
        dlg->FaceList()->SelectAndShow(4);
        dlg->RunCommand(CommandId::FlipTinyH);  // an edit, for Replace to commit
        dlg->RunCommand(CommandId::Replace);
        dlg->RunCommand(CommandId::SaveFiles);
        // The file has to go before the folder can take its name back, and both steps come before
        // the checks, which may return early.
        std::filesystem::remove(journals);
        std::filesystem::rename(away, journals);
        QCOMPARE(m_prompts->messages.size(), size_t(1));
        QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
        const QString reason = text::JournalNotWritten().arg(QStringOf(SaveJournalPath(m_game->Folder())));
        QVERIFY2(m_prompts->messages[0].text.endsWith(reason), qPrintable(m_prompts->messages[0].text));
        // The edit is still pending, so nothing the user did is lost with the refused save.
        QVERIFY(dlg->Document().Store().IsModified());
    }
};

// The test class has Q_OBJECT in a .cpp file, so moc's output is included here, after the class it
// describes.
QTEST_MAIN(TestInterruptedSave)
#include "test_interrupted_save.moc"
