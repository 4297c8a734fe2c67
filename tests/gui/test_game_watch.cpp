// Another program changing the game's files while the window holds them, on
// the real file system: with nothing pending the window reads them again by
// itself, keeping the face, the zoom and the list's place; with changes
// pending it says so and Save writes into the files now there, asking about
// faces changed on both sides. On Windows a held file can be neither
// replaced nor rewritten: the other program is refused and Morvex saves as
// usual.
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <filesystem>

#include "OtherProgram.h"
#include "app/MainWindow.h"
#include "app/PathText.h"
#include "app/ViewZoomControl.h"
#include "facedata/Bitmap.h"
#include "GuiTestSupport.h"
#include "ui/FaceListView.h"
#include "ui/ConflictDialog.h"

using namespace morvex;
using namespace morvex::app;
using namespace morvex::ui;
using guitest::GameWindow;
using guitest::Translated;
using guitest::WhenShown;

namespace {

// How long the window may take to notice: far more than it needs, for a busy machine.
constexpr int kNoticeTimeout = 10000;

std::vector<uint8_t> Filled(FaceSize size, uint8_t value) { return std::vector<uint8_t>(size_t(FacePixelBytes(size)), value); }

std::vector<uint8_t> OnDisk(const guitest::GameDir& game, FaceSize size, int slot) {
    const std::vector<uint8_t> all = test::ReadBytes(test::GameFile(game.Path(), ArchiveFile(FaceSet::Base, size)));
    const auto at = all.begin() + RecordPixelOffset(size, slot);
    return std::vector<uint8_t>(at, at + FacePixelBytes(size));
}

void SelectFace(MainWindow& dlg, int slot) {
    dlg.FaceList()->SelectAndShow(slot);
    QCoreApplication::processEvents();
    QCOMPARE(dlg.Document().CurrentSlot(), slot);
}

QString Said(const char* source) { return Translated("OutsideChanges", source); }

}  // namespace

class GameWatchTest : public guitest::WindowTest {
    Q_OBJECT
    test::TempDir m_files;

    std::filesystem::path File(FaceFileId id) const { return test::GameFile(m_game->Path(), id); }
    std::vector<uint8_t> SmallWith(int slot, uint8_t value) const {
        return test::Patched(File(FaceFileId::BaseSmall), RecordPixelOffset(FaceSize::Small, slot),
                             Filled(FaceSize::Small, value));
    }
    // 编辑 › 指定 › 小头像 from a bitmap of one value, then Replace.
    void ReplaceSmall(MainWindow& dlg, uint8_t value) {
        const std::filesystem::path path = m_files.Folder() / "small.bmp";
        QVERIFY(WriteBitmapFile(path, Filled(FaceSize::Small, value).data(), BuiltInPalette(), 64, 80));
        m_prompts->AnswerOpenFile(QStringOf(path));
        QVERIFY(guitest::TriggerMenuCommand(dlg, CommandId::OpenSmall));
        QVERIFY(guitest::TriggerMenuCommand(dlg, CommandId::Replace));
    }

private slots:
    void aNewExpansionIsReadByItself();
#ifndef _WIN32  // Windows refuses these changes while the files are held: see heldFilesRefuseTheOtherProgram
    void replacedWithNothingPendingIsReadAgainKeepingTheView();
    void replacedWithAChangePendingGoesIntoTheNewFile();
    void rewrittenInPlaceOnTheSameFaceIsAsked_data();
    void rewrittenInPlaceOnTheSameFaceIsAsked();
    void aFileCutShortIsReadAgainAndSaidSo();
#else
    void heldFilesRefuseTheOtherProgram();
#endif
};

// The expansion, missing when the window opened the game, is added by an
// installer: the files Morvex did not hold are checked on every platform.
void GameWatchTest::aNewExpansionIsReadByItself() {
    test::GameDirOptions baseOnly;
    baseOnly.withExpansion = false;
    guitest::GameDir game(baseOnly);
    GameWindow dlg(game.Folder());
    SelectFace(*dlg, 40);
    QCOMPARE(dlg->ItemCount(), kBaseFaceCount);
    for (FaceFileId id : {FaceFileId::ExpansionLarge, FaceFileId::ExpansionSmall, FaceFileId::ExpansionTiny,
                          FaceFileId::ExpansionPoints})
        std::filesystem::copy_file(File(id), test::GameFile(game.Path(), id));
    QTRY_COMPARE_WITH_TIMEOUT(dlg->ItemCount(), kSlotCount, kNoticeTimeout);
    QCOMPARE(dlg->Document().CurrentSlot(), 40);
    QVERIFY(guitest::FillsFormat(dlg->StatusText(), Said("其它程序改动了游戏文件 %1，已重新读入。")));
}

#ifndef _WIN32

void GameWatchTest::replacedWithNothingPendingIsReadAgainKeepingTheView() {
    SetScreenAreaForTesting(QRect(0, 0, 4000, 3000));  // room for 2x
    GameWindow dlg(m_game->Folder());
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::Zoom2));
    QCoreApplication::processEvents();
    SetScreenAreaForTesting(std::nullopt);
    QCOMPARE(dlg->ZoomControl()->Zoom(), 2);
    SelectFace(*dlg, 300);
    QScrollBar* scroll = dlg->FaceList()->verticalScrollBar();
    const int place = scroll->value();
    QVERIFY(place > 0);

    QVERIFY(!test::ReplaceByRename(File(FaceFileId::BaseSmall), SmallWith(300, 77)));
    QTRY_COMPARE_WITH_TIMEOUT(dlg->Document().CurrentImage(FaceSize::Small)[0], uint8_t(77), kNoticeTimeout);
    QVERIFY(guitest::FillsFormat(dlg->StatusText(), Said("其它程序改动了游戏文件 %1，已重新读入。")));
    QVERIFY(dlg->StatusText().contains(QStringLiteral("G_FaceS.S9")));
    QCOMPARE(dlg->Document().CurrentSlot(), 300);
    QCOMPARE(dlg->ZoomControl()->Zoom(), 2);
    QCOMPARE(scroll->value(), place);
    QCOMPARE(dlg->FaceList()->FirstSelected(), 300);
    QVERIFY(!dlg->isWindowModified());

    // The watch is armed again on the new file: a second replacement is seen too.
    QVERIFY(!test::ReplaceByRename(File(FaceFileId::BaseSmall), SmallWith(300, 78)));
    QTRY_COMPARE_WITH_TIMEOUT(dlg->Document().CurrentImage(FaceSize::Small)[0], uint8_t(78), kNoticeTimeout);
}

// 编辑 › 指定 › 小头像, Ctrl+R, another program replaces the small archive
// with face 48 changed, Ctrl+S: the change is in the file at the path, and
// the other program's face 48 with it.
void GameWatchTest::replacedWithAChangePendingGoesIntoTheNewFile() {
    GameWindow dlg(m_game->Folder());
    SelectFace(*dlg, 1);
    ReplaceSmall(*dlg, 7);
    QVERIFY(!test::ReplaceByRename(File(FaceFileId::BaseSmall), SmallWith(48, 51)));
    QTRY_VERIFY_WITH_TIMEOUT(guitest::FillsFormat(dlg->StatusText(), Said("其它程序改动了游戏文件 %1。这里的修改尚未保存："
                                                                          "保存时会先读入新的文件，两边都改过的头像会先询问。")),
                             kNoticeTimeout);
    QCOMPARE(dlg->Document().StoredImage(1, FaceSize::Small), Filled(FaceSize::Small, 7));

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    QVERIFY(m_prompts->messages.empty());
    QVERIFY(dlg->StatusText().startsWith(Said("已先读入其它程序改动的游戏文件 %1。").arg(QStringLiteral("G_FaceS.S9"))));
    QCOMPARE(OnDisk(*m_game, FaceSize::Small, 1), Filled(FaceSize::Small, 7));
    QCOMPARE(OnDisk(*m_game, FaceSize::Small, 48), Filled(FaceSize::Small, 51));
    QCOMPARE(OnDisk(*m_game, FaceSize::Small, 2), test::PatternImage(FaceSize::Small, 2));
    QCOMPARE(dlg->Document().StoredImage(48, FaceSize::Small), Filled(FaceSize::Small, 51));
    QVERIFY(!dlg->isWindowModified());
}

void GameWatchTest::rewrittenInPlaceOnTheSameFaceIsAsked_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("keep mine") << QStringLiteral("mine");
    QTest::newRow("keep theirs") << QStringLiteral("theirs");
    QTest::newRow("cancel") << QStringLiteral("cancel");
}

void GameWatchTest::rewrittenInPlaceOnTheSameFaceIsAsked() {
    QFETCH(QString, answer);
    GameWindow dlg(m_game->Folder());
    SelectFace(*dlg, 0);
    ReplaceSmall(*dlg, 7);
    QVERIFY(test::RewriteInPlace(File(FaceFileId::BaseSmall), RecordPixelOffset(FaceSize::Small, 0),
                                 Filled(FaceSize::Small, 60)));
    QStringList asked;
    WhenShown<ConflictDialog> reply([&](ConflictDialog& dialog) {
        for (int row = 0; row < dialog.Faces()->count(); ++row) asked << dialog.Faces()->item(row)->text();
        if (answer == QLatin1String("cancel")) return dialog.reject();
        if (answer == QLatin1String("mine")) dialog.KeepAllMineButton()->click();
        dialog.accept();
    });
    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    QVERIFY(reply.ran);
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].startsWith(QStringLiteral("[000] ")));
    QVERIFY(asked[0].contains(Translated("SaveReport", "小头像")));

    const std::vector<uint8_t> small = OnDisk(*m_game, FaceSize::Small, 0);
    if (answer == QLatin1String("cancel")) {
        QCOMPARE(small, Filled(FaceSize::Small, 60));
        QCOMPARE(OnDisk(*m_game, FaceSize::Large, 0), test::PatternImage(FaceSize::Large, 0));
        QVERIFY(dlg->isWindowModified());
        QCOMPARE(dlg->StatusText(), Translated("FileCommands", "没有保存：两边都改过的头像还未决定取舍。"));
    } else if (answer == QLatin1String("mine")) {
        QCOMPARE(small, Filled(FaceSize::Small, 7));
        QVERIFY(!dlg->isWindowModified());
    } else {
        QCOMPARE(small, Filled(FaceSize::Small, 60));
        QCOMPARE(dlg->Document().CurrentImage(FaceSize::Small)[0], uint8_t(60));
        QVERIFY(!dlg->isWindowModified());
    }
}

// Another program cuts the small archive to 100 faces: read again, the
// window says the file is not the game's, and lists only the faces the
// files hold whole.
void GameWatchTest::aFileCutShortIsReadAgainAndSaidSo() {
    GameWindow dlg(m_game->Folder());
    SelectFace(*dlg, 50);
    std::filesystem::resize_file(File(FaceFileId::BaseSmall), uint64_t(RecordPixelOffset(FaceSize::Small, 100)));
    test::TouchLater(File(FaceFileId::BaseSmall));
    QTRY_COMPARE_WITH_TIMEOUT(dlg->ItemCount(), 100 + kExpansionFaceCount, kNoticeTimeout);
    QCOMPARE(m_prompts->messages.size(), size_t(1));
    QCOMPARE(m_prompts->messages[0].icon, tk::MessageIcon::Warning);
    QVERIFY(m_prompts->messages[0].text.contains(QStringLiteral("G_FaceS.S9")));
    QCOMPARE(dlg->Document().CurrentSlot(), 50);
    QVERIFY(guitest::FillsFormat(dlg->StatusText(), Said("其它程序改动了游戏文件 %1，已重新读入。")));
}

#else

// What another program meets on Windows while the window holds the files: a
// rename over one is refused, and so is opening one to write it in place.
// The window goes on as before and saves into the same files.
void GameWatchTest::heldFilesRefuseTheOtherProgram() {
    GameWindow dlg(m_game->Folder());
    SelectFace(*dlg, 1);
    ReplaceSmall(*dlg, 7);
    const std::vector<uint8_t> before = test::ReadBytes(File(FaceFileId::BaseSmall));
    QVERIFY(test::ReplaceByRename(File(FaceFileId::BaseSmall), SmallWith(48, 51)));
    QVERIFY(!test::RewriteInPlace(File(FaceFileId::BaseSmall), RecordPixelOffset(FaceSize::Small, 0),
                                  Filled(FaceSize::Small, 60)));
    QCOMPARE(test::ReadBytes(File(FaceFileId::BaseSmall)), before);
    QVERIFY(!dlg->Document().ChangedOnDisk().Any());

    QVERIFY(guitest::TriggerMenuCommand(*dlg, CommandId::SaveFiles));
    QVERIFY(m_prompts->messages.empty());
    QCOMPARE(OnDisk(*m_game, FaceSize::Small, 1), Filled(FaceSize::Small, 7));
    QCOMPARE(OnDisk(*m_game, FaceSize::Small, 48), test::PatternImage(FaceSize::Small, 48));
}

#endif

QTEST_MAIN(GameWatchTest)
#include "test_game_watch.moc"
