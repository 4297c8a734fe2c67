// Face packs in the editor, driven through the file menu and the window:
// a pack made on one game (the selected faces, or those that differ from a
// base) and imported into another that changed one of its faces too; the
// import dialog's marks and check boxes; one undo step; Save; a pack
// dropped on the window. Game files are checked byte for byte.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QtTest>
#include <ctime>
#include <filesystem>
#include <chrono>
#include <thread>

#include "app/MainWindow.h"
#include "app/PackReading.h"
#include "app/PackTexts.h"
#include "app/PathText.h"
#include "platform/OsFile.h"
#include "document/FaceDocument.h"
#include "facedata/Backup.h"
#include "facedata/Bitmap.h"
#include "facepack/PackProblem.h"
#include "ui/FaceListView.h"
#include "ui/FaceView.h"
#include "ui/PackExportDialog.h"
#include "ui/PackImportDialog.h"
#include "ui/PackFaceModel.h"
#include "GuiTestSupport.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using facepack::FaceState;
using guitest::GameWindow;
using guitest::ScriptedPrompts;
using guitest::WhenShown;
namespace fs = std::filesystem;

namespace {

// The sender's own pictures, distinct per face and size.
std::vector<uint8_t> SenderImage(FaceSize size, int slot) { return test::FilledImage(size, uint8_t(40 + slot)); }
// What the receiver had drawn on a face of its own.
std::vector<uint8_t> ReceiverImage(FaceSize size) { return test::FilledImage(size, 0xC3); }

// The colour the game's palette gives an index, as a picture shows it.
QRgb Colour(uint8_t index) {
    uint32_t rgb = 0;
    ImageToRgb32(&index, BuiltInPalette(), 1, 1, &rgb);
    return QRgb(rgb | 0xFF000000u);
}

// Writes an image into the record of a base face in the game's archive.
void WriteRecord(const fs::path& game, FaceSize size, int slot, const std::vector<uint8_t>& pixels) {
    const fs::path file = test::GameFile(game, ArchiveFile(FaceSet::Base, size));
    std::vector<uint8_t> bytes = test::ReadBytes(file);
    std::copy(pixels.begin(), pixels.end(), bytes.begin() + RecordPixelOffset(size, slot));
    test::WriteBytes(file, bytes);
}

std::vector<uint8_t> ArchiveBytes(const fs::path& game, FaceSize size) {
    return test::ReadBytes(test::GameFile(game, ArchiveFile(FaceSet::Base, size)));
}

// The sender changed the small images of these faces and the large one of
// the first, and has not saved them.
constexpr int kChangedFaces[] = {3, 4, 5, 9};
void ChangeSenderFaces(FaceDocument& document) {
    std::vector<FacePartValue> parts;
    for (int slot : kChangedFaces)
        parts.push_back({.slot = slot, .part = FacePart::SmallImage, .pixels = SenderImage(FaceSize::Small, slot)});
    parts.push_back({.slot = 3, .part = FacePart::LargeImage, .pixels = SenderImage(FaceSize::Large, 3)});
    QVERIFY(document.SetFaceParts(std::move(parts), QStringLiteral("test")));
}

void SelectFaces(MainWindow& dlg, const std::vector<int>& faces) {
    QItemSelectionModel* selection = dlg.FaceList()->selectionModel();
    selection->clearSelection();
    for (int slot : faces) selection->select(dlg.FaceList()->model()->index(slot, 0), QItemSelectionModel::Select);
    QCoreApplication::processEvents();
}

struct PackTexts {
    QString title, author, note;
};

// A backup of the game's files where the editor looks for backups (the
// user data folder), as the restore list offers it.
constexpr const char* kBackupName = "BACKUP-2024-05-01-09.30.00";
std::filesystem::path MakeBackup() {
    const std::filesystem::path folder = UserDataFolder() / kBackupName;
    test::MakeGameDir(folder);
    return folder;
}

// Runs the export of a pack through its dialog: the base picked from the
// backups it lists or given to the folder browser, the faces selected or
// those changed, the texts typed.
void ExportPack(MainWindow& dlg, ScriptedPrompts& prompts, const std::filesystem::path& base, bool fromBackups, bool selected,
                const PackTexts& texts, const QString& out) {
    if (!fromBackups) prompts.AnswerFolder(QStringOf(base));
    prompts.AnswerSaveFile(out);
    bool listed = false;
    WhenShown<PackExportDialog> answer([&](PackExportDialog& dialog) {
        QComboBox* backups = dialog.BaseChoice();
        if (fromBackups) {
            for (int item = 0; item < backups->count(); ++item)
                if (backups->itemData(item).toString().contains(QLatin1String(kBackupName))) {
                    backups->setCurrentIndex(item);
                    listed = true;
                }
        } else {
            dialog.BrowseButton()->click();
        }
        (selected ? dialog.SelectedChoice() : dialog.ChangedChoice())->setChecked(true);
        dialog.TitleEdit()->setText(texts.title);
        dialog.AuthorEdit()->setText(texts.author);
        dialog.NoteEdit()->setPlainText(texts.note);
        dialog.OkButton()->click();
    });
    QVERIFY(guitest::TriggerMenuCommand(dlg, CommandId::ExportPack));
    QVERIFY(answer.ran);
    QCOMPARE(listed, fromBackups);
}

// The rows of the import dialog as "label state checked".
QStringList Rows(const PackFaceModel& faces) {
    QStringList rows;
    for (int row = 0; row < faces.rowCount(); ++row)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(QString::fromStdString(faces.Status(row).label))
                    .arg(PackFaceModel::StateText(faces.Status(row).State()))
                    .arg(faces.IsChecked(row) ? "x" : "-");
    return rows;
}

QString Row(const char* label, FaceState state, bool checked) {
    return QStringLiteral("%1 %2 %3").arg(label, PackFaceModel::StateText(state), checked ? "x" : "-");
}

// Drags one file onto the window's large view and drops it there; what the
// drop opens comes once the drop has returned.
bool DropFile(MainWindow& dlg, const QString& path) {
    auto* view = dlg.findChild<LargeFaceView*>();
    if (!view) return false;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = view->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    return drop.isAccepted();
}

}  // namespace

class PackCommandsTest : public guitest::WindowTest {
    Q_OBJECT
private slots:
    void packFromOneGameAppliedToAnother_data();
    void packFromOneGameAppliedToAnother();
    void droppedPackOpensTheDialog();
    void damagedPackIsRefusedByName();
    void baseStartsOnThisGamesOldestBackup();
    void packIsNeverWrittenAmongTheGameFiles();
    void packDialogsStartWhereTheLastPackWasSaved();
    void aPackIsReadOffTheWindowsThreadAndStops();
};

// The sender packs its faces (the selected ones against any folder, or all
// that differ from a backup in the restore list); the receiver changed [004] too and already has [005] as the pack
// brings it. The dialog marks each, the conflict unchecked; Apply takes the
// new faces as one step, Undo puts them back, Save writes them and leaves
// every other byte of the game files as it was.
void PackCommandsTest::packFromOneGameAppliedToAnother_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("fromBackups");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<std::vector<int>>("applied");
    QTest::newRow("selected faces, any folder") << true << false
                                    << QStringList{Row("[003]", FaceState::New, true),
                                                   Row("[004]", FaceState::Conflict, false),
                                                   Row("[005]", FaceState::AlreadyThere, false)}
                                    << std::vector<int>{3};
    QTest::newRow("changed since a backup") << false << true
                                            << QStringList{Row("[003]", FaceState::New, true),
                                                           Row("[004]", FaceState::Conflict, false),
                                                           Row("[005]", FaceState::AlreadyThere, false),
                                                           Row("[009]", FaceState::New, true)}
                                            << std::vector<int>{3, 9};
}

void PackCommandsTest::packFromOneGameAppliedToAnother() {
    QFETCH(bool, selected);
    QFETCH(bool, fromBackups);
    const test::OwnUserDataFolder userData;  // where the backup is found
    QFETCH(QStringList, rows);
    QFETCH(std::vector<int>, applied);
    guitest::GameDir base, receiver;
    test::TempDir out;
    const QString pack = QStringOf(out.Folder() / "faces.mvxpack");
    const PackTexts texts{QStringLiteral("新头像 第一辑"), QStringLiteral("某位作者"), QStringLiteral("换上新画像。")};
    {
        GameWindow sender(m_game->Folder());
        ChangeSenderFaces(sender->Document());
        SelectFaces(*sender, {3, 4, 5});
        ExportPack(*sender, *m_prompts, fromBackups ? MakeBackup() : base.Folder(), fromBackups, selected, texts, pack);
        QVERIFY2(m_prompts->messages.empty(), qPrintable(m_prompts->messageTexts().join('\n')));
        QVERIFY(fs::is_regular_file(out.Path() / "faces.mvxpack"));
        // The status line names the faces packed, consecutive ones as a range.
        QVERIFY2(sender->StatusText().contains(QStringLiteral("（[003]-[005]")), qPrintable(sender->StatusText()));
    }

    WriteRecord(receiver.Path(), FaceSize::Small, 4, ReceiverImage(FaceSize::Small));
    WriteRecord(receiver.Path(), FaceSize::Small, 5, SenderImage(FaceSize::Small, 5));
    std::map<FaceSize, std::vector<uint8_t>> before;
    for (FaceSize size : kAllFaceSizes) before[size] = ArchiveBytes(receiver.Path(), size);

    GameWindow dlg(receiver.Folder());
    const int steps = dlg->Document().HistoryCount();
    m_prompts->AnswerOpenFile(pack);
    QStringList shown;
    QString title, author, note;
    WhenShown<PackImportDialog> answer([&](PackImportDialog& dialog) {
        shown = Rows(*dialog.Faces());
        title = dialog.TitleLabel()->text();
        author = dialog.AuthorLabel()->text();
        note = dialog.NoteView()->toPlainText();
        if (dialog.ApplyButton()->isEnabled())
            dialog.ApplyButton()->click();
        else
            dialog.reject();
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportPack));
    QVERIFY(answer.ran);
    QCOMPARE(shown, rows);
    QCOMPARE(title, texts.title);
    QCOMPARE(note, texts.note);
    QVERIFY2(author.contains(texts.author), qPrintable(author));
    QVERIFY(m_prompts->messages.empty());

    // One step of pending changes, marked in the list; nothing written yet.
    const FaceDocument& document = dlg->Document();
    QCOMPARE(document.HistoryCount(), steps + 1);
    // The first face applied is shown.
    QCOMPARE(document.CurrentSlot(), applied.front());
    QCOMPARE(dlg->FaceList()->FirstSelected(), applied.front());
    for (int slot = 0; slot < 12; ++slot) {
        const bool isApplied = std::find(applied.begin(), applied.end(), slot) != applied.end();
        const uint8_t expected = !isApplied ? 0 : slot == 3 ? uint8_t(ImageBit(FaceSize::Small) | ImageBit(FaceSize::Large)) : ImageBit(FaceSize::Small);
        QCOMPARE(document.Store().DirtyFlags(slot), expected);
    }
    QCOMPARE(document.StoredImage(3, FaceSize::Small), SenderImage(FaceSize::Small, 3));
    QCOMPARE(ArchiveBytes(receiver.Path(), FaceSize::Small), before[FaceSize::Small]);

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Undo));
    QVERIFY(!document.IsModified());
    QCOMPARE(document.StoredImage(3, FaceSize::Small), test::PatternImage(FaceSize::Small, 3));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Redo));
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    QVERIFY(m_prompts->messages.empty());

    // The files hold the faces applied, and every other byte as before: the
    // receiver's own [004] and everything else untouched.
    std::map<FaceSize, std::vector<uint8_t>> expected = before;
    for (int slot : applied) {
        const std::vector<uint8_t> small = SenderImage(FaceSize::Small, slot);
        std::copy(small.begin(), small.end(), expected[FaceSize::Small].begin() + RecordPixelOffset(FaceSize::Small, slot));
    }
    const std::vector<uint8_t> large = SenderImage(FaceSize::Large, 3);
    std::copy(large.begin(), large.end(), expected[FaceSize::Large].begin() + RecordPixelOffset(FaceSize::Large, 3));
    for (FaceSize size : kAllFaceSizes) QVERIFY(ArchiveBytes(receiver.Path(), size) == expected[size]);
}

// A pack dropped anywhere on the window opens the import dialog, which
// shows each face as the game has it beside the pack's; a conflict checked
// there is applied over the game's own face. Cancel changes nothing.
void PackCommandsTest::droppedPackOpensTheDialog() {
    guitest::GameDir base, receiver;
    test::TempDir out;
    const QString pack = QStringOf(out.Folder() / "faces.mvxpack");
    {
        GameWindow sender(m_game->Folder());
        ChangeSenderFaces(sender->Document());
        ExportPack(*sender, *m_prompts, base.Folder(), false, false, {}, pack);
    }
    WriteRecord(receiver.Path(), FaceSize::Small, 4, ReceiverImage(FaceSize::Small));
    GameWindow dlg(receiver.Folder());

    // Each face's picture: the game's now on the left, the pack's on the
    // right, framed green when new and red in conflict.
    QImage conflict, fresh;
    WhenShown<PackImportDialog> cancel([&](PackImportDialog& dialog) {
        const PackFaceModel& faces = *dialog.Faces();
        auto picture = [&](int slot) {
            return faces.data(faces.index(faces.RowOf(slot)), Qt::DecorationRole).value<QPixmap>().toImage();
        };
        conflict = picture(4);
        fresh = picture(9);
        dialog.reject();
    });
    QVERIFY(DropFile(*dlg, pack));
    // The drop returned to the drag's source before the dialog opened.
    QVERIFY(!cancel.ran);
    QTRY_VERIFY(cancel.ran);
    QVERIFY(!dlg->Document().IsModified());
    const int right = PackFaceModel::kBoxWidth + PackFaceModel::kBoxGap, middle = PackFaceModel::kBoxHeight / 2;
    QCOMPARE(conflict.pixel(middle, middle), Colour(0xC3));
    QCOMPARE(conflict.pixel(right + middle, middle), Colour(40 + 4));
    QCOMPARE(fresh.pixel(middle, middle), Colour(test::PatternPixel(FaceSize::Small, 9, 40 * 64 + 32)));
    QCOMPARE(fresh.pixel(right + middle, middle), Colour(40 + 9));
    const QColor red(conflict.pixel(right, middle)), green(fresh.pixel(right, middle));
    QVERIFY(red.red() > 2 * red.green() && red.red() > 2 * red.blue());
    QVERIFY(green.green() > 2 * green.red() && green.green() > 2 * green.blue());

    bool checked = false;
    WhenShown<PackImportDialog> takeConflict([&](PackImportDialog& dialog) {
        PackFaceModel* faces = dialog.Faces();
        const int row = faces->RowOf(4);
        checked = faces->Status(row).State() == FaceState::Conflict &&
                  faces->setData(faces->index(row), Qt::Checked, Qt::CheckStateRole);
        dialog.ApplyButton()->click();
    });
    QVERIFY(DropFile(*dlg, pack));
    QTRY_VERIFY(takeConflict.ran);
    QVERIFY(checked);
    QCOMPARE(dlg->Document().StoredImage(4, FaceSize::Small), SenderImage(FaceSize::Small, 4));
    QCOMPARE(dlg->Document().StoredImage(9, FaceSize::Small), SenderImage(FaceSize::Small, 9));
    QVERIFY(m_prompts->messages.empty());
}

// A file with the pack's extension that is no pack: the message names it and
// the reason, no dialog opens, nothing changes.
void PackCommandsTest::damagedPackIsRefusedByName() {
    test::TempDir out;
    const fs::path path = out.Path() / "broken.mvxpack";
    test::WriteBytes(path, {'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
    GameWindow dlg(m_game->Folder());
    WhenShown<PackImportDialog> never([](PackImportDialog& dialog) { dialog.reject(); });
    QVERIFY(DropFile(*dlg, QStringOf(path.string())));
    QVERIFY(m_prompts->messages.empty());  // said once the drop has returned
    QTRY_COMPARE(m_prompts->messages.size(), size_t(1));
    QVERIFY(!never.ran);
    QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Error);
    const QString text = m_prompts->messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("broken.mvxpack")), qPrintable(text));
    QVERIFY2(text.contains(PackProblemText(facepack::PackProblemKind::NotZip)), qPrintable(text));
    QVERIFY(!dlg->Document().IsModified());
}

// The base starts on this game's oldest backup: not another installation's
// (older still), not the automatic one made before a restore; then on the
// one picked last for this game. Without a backup of its own, on none.
void PackCommandsTest::baseStartsOnThisGamesOldestBackup() {
    const test::OwnUserDataFolder userData;
    guitest::GameDir gameA, gameB;
    const fs::path data = UserDataFolder();
    QVERIFY(CreateFolders(data));
    const auto at = [](int day) {
        std::tm tm{};
        tm.tm_year = 2990 - 1900;
        tm.tm_mday = day;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        return std::mktime(&tm);
    };
    const fs::path ofA = BackupFiles(gameA.Folder(), data, at(1)).folder;
    const fs::path beforeRestore = BackupBeforeRestore(gameB.Folder(), data, at(2)).folder;
    GameWindow dlg(gameB.Folder());
    auto startingBase = [&] {
        QString base = QStringLiteral("(not shown)");
        WhenShown<PackExportDialog> look([&](PackExportDialog& dialog) {
            base = dialog.BaseFolder();
            dialog.reject();
        });
        dlg->RunCommand(CommandId::ExportPack);
        return base;
    };
    QCOMPARE(startingBase(), QString());
    const fs::path oldest = BackupFiles(gameB.Folder(), data, at(3)).folder;
    const fs::path newer = BackupFiles(gameB.Folder(), data, at(4)).folder;
    QVERIFY(!ofA.empty() && !beforeRestore.empty() && !newer.empty());
    QCOMPARE(startingBase(), FolderQString(oldest));

    // Picked and taken, a base is offered again for this game.
    WhenShown<PackExportDialog> pick([&](PackExportDialog& dialog) {
        QComboBox* bases = dialog.BaseChoice();
        bases->setCurrentIndex(bases->findData(FolderQString(newer)));
        dialog.OkButton()->click();
    });
    m_prompts->AnswerSaveFile(std::nullopt);
    dlg->RunCommand(CommandId::ExportPack);
    QCOMPARE(startingBase(), FolderQString(newer));
}

// The pack's save dialog never starts among the game files, and a pack
// file put there is refused, whatever the folder's spelling.
void PackCommandsTest::packIsNeverWrittenAmongTheGameFiles() {
    const test::OwnUserDataFolder userData;
    guitest::GameDir game, base;
    GameWindow dlg(game.Folder());
    dlg.settings.recentExportPath = game.Folder();
    const auto files = [&] { return std::distance(fs::directory_iterator(game.Path()), fs::directory_iterator()); };
    const auto before = files();
    m_prompts->AnswerFolder(QStringOf(base.Folder()));
    m_prompts->AnswerSaveFile(QStringOf(game.Path() / "." / "faces.mvxpack"));
    WhenShown<PackExportDialog> answer([&](PackExportDialog& dialog) {
        dialog.BrowseButton()->click();
        dialog.SelectedChoice()->setChecked(true);
        dialog.OkButton()->click();
    });
    dlg->RunCommand(CommandId::ExportPack);
    QVERIFY(answer.ran);
    QCOMPARE(m_prompts->saveSuggestions.size(), 1);
    QVERIFY(!m_prompts->saveSuggestions[0].startsWith(QStringOf(game.Folder())));
    QCOMPARE(m_prompts->messages.size(), size_t(1));
    QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Warning);
    QCOMPARE(files(), before);
}

// The save dialog starts in the last export folder until a pack is saved,
// then where the last pack went (remembered as "RecentPackPath"), and so
// does the import's open dialog.
void PackCommandsTest::packDialogsStartWhereTheLastPackWasSaved() {
    guitest::GameDir base;
    test::TempDir exported, packs;
    GameWindow dlg(m_game->Folder());
    dlg.settings.recentExportPath = exported.Folder();
    ChangeSenderFaces(dlg->Document());
    const QString pack = QStringOf(packs.Folder() / "faces.mvxpack");
    ExportPack(*dlg, *m_prompts, base.Folder(), false, false, {QStringLiteral("第一辑"), {}, {}}, pack);
    ExportPack(*dlg, *m_prompts, base.Folder(), false, false, {}, pack + QStringLiteral("2"));
    QCOMPARE(m_prompts->saveSuggestions.size(), qsizetype(2));
    QCOMPARE(m_prompts->saveSuggestions[0], FolderQString(exported.Folder()) + QStringLiteral("第一辑.mvxpack"));
    QVERIFY2(m_prompts->saveSuggestions[1].startsWith(FolderQString(packs.Folder())),
             qPrintable(m_prompts->saveSuggestions[1]));
    QCOMPARE(dlg.settings.recentPackPath, packs.Folder());

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::ImportPack));
    QCOMPARE(m_prompts->openStarts, QStringList{FolderQString(packs.Folder())});
}

// The pack is read on a thread of its own: while it is read the window's
// thread goes on (its timers fire, the progress dialog shows), and the
// dialog's Cancel stops the reading, importing nothing.
void PackCommandsTest::aPackIsReadOffTheWindowsThreadAndStops() {
    guitest::GameDir base;
    test::TempDir out;
    const QString pack = QStringOf(out.Folder() / "faces.mvxpack");
    {
        GameWindow sender(m_game->Folder());
        ChangeSenderFaces(sender->Document());
        ExportPack(*sender, *m_prompts, base.Folder(), false, false, {}, pack);
    }
    GameWindow dlg(base.Folder());
    pack::SetPackReadProgressDelayForTesting(0);
    // The reading waits until it is asked to stop: only the window's thread can ask.
    pack::SetPackReadHookForTesting([](const std::atomic<bool>& stop) {
        for (int wait = 0; wait < 1000 && !stop; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    WhenShown<QProgressDialog> cancel([](QProgressDialog& progress) {
        if (auto* button = progress.findChild<QPushButton*>()) button->click();
    });
    WhenShown<PackImportDialog> never([](PackImportDialog& dialog) { dialog.reject(); });
    QVERIFY(DropFile(*dlg, pack));
    // What the drop opens comes once it has returned.
    QTRY_VERIFY(cancel.ran);
    pack::SetPackReadHookForTesting(nullptr);
    pack::SetPackReadProgressDelayForTesting(400);
    QVERIFY(!never.ran);
    QVERIFY(m_prompts->messages.empty());
    QCOMPARE(dlg->StatusText(), guitest::Translated("PackCommands", "没有导入头像包：读取已取消。"));
    QVERIFY(!dlg->Document().IsModified());
}

QTEST_MAIN(PackCommandsTest)
#include "test_pack_commands.moc"
