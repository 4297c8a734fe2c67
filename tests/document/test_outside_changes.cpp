// The document when another program changes the game's files: with nothing
// pending it reads them again keeping the current face and the history
// that still holds; with changes pending a save reads the files now there
// first, keeps the pending changes on top and asks about faces changed on
// both sides (keep mine, keep theirs, or write nothing).
#include <QtTest>
#include <filesystem>
#include <vector>

#include "platform/Paths.h"
#include "OtherProgram.h"
#include "TestGameDir.h"
#include "document/FaceDocument.h"

using namespace morvex;

namespace {

std::vector<uint8_t> Filled(FaceSize size, uint8_t value) { return std::vector<uint8_t>(size_t(FacePixelBytes(size)), value); }

std::vector<uint8_t> OnDisk(const std::filesystem::path& game, FaceSize size, int slot) {
    const std::vector<uint8_t> all = test::ReadBytes(test::GameFile(game, ArchiveFile(FaceSet::Base, size)));
    const auto at = all.begin() + RecordPixelOffset(size, slot);
    return std::vector<uint8_t>(at, at + FacePixelBytes(size));
}

// A question that answers every face alike and remembers what it was asked.
struct Answer {
    std::optional<ConflictChoice> choice;  // nothing: cancel
    std::vector<OutsideChange> asked;
    ConflictQuestion Question() {
        return [this](const std::vector<OutsideChange>& conflicts) -> std::optional<std::vector<ConflictChoice>> {
            asked = conflicts;
            if (!choice) return std::nullopt;
            return std::vector<ConflictChoice>(conflicts.size(), *choice);
        };
    }
};

}  // namespace

class OutsideChangesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDir> m_game;
    std::unique_ptr<FaceDocument> m_doc;

    std::filesystem::path File(FaceFileId id) const { return test::GameFile(m_game->Path(), id); }
    // The other program's small archive: record slot holds value.
    std::vector<uint8_t> SmallWith(int slot, uint8_t value) const {
        return test::Patched(File(FaceFileId::BaseSmall), RecordPixelOffset(FaceSize::Small, slot),
                             Filled(FaceSize::Small, value));
    }
    void ReplaceFace(FaceSize size, int slot, uint8_t value) {
        QVERIFY(m_doc->EditCurrentImage(size, Filled(size, value).data(), QStringLiteral("打开")));
        QVERIFY(m_doc->Replace());
        QCOMPARE(m_doc->CurrentSlot(), slot);
    }

private slots:
    void init() {
        m_game = std::make_unique<test::TempDir>();
        test::MakeGameDir(m_game->Path());
        m_doc = std::make_unique<FaceDocument>();
        QVERIFY(m_doc->Initialize());
        QVERIFY(m_doc->Open(m_game->Folder()).opened);
    }
    void cleanup() {
        m_doc.reset();
        m_game.reset();
    }

    void aNewFileIsReadWithTheCurrentFaceKept();
#ifndef _WIN32  // Windows refuses these while the files are held (tests/gui, test_game_watch)
    void nothingPendingReadsAgainKeepingFaceAndHistory();
    void anImageEditorsStepOnAFaceChangedThereIsForgotten();
    void aPendingChangeGoesIntoTheFileNowThere();
    void facesChangedOnBothSidesAreAsked_data();
    void facesChangedOnBothSidesAreAsked();
    void aWriteInPlaceWithoutANewTimeIsAskedToo();
    void filesThatWouldMovePendingFacesWriteNothing();
    void theJournalAndTheLockHoldAcrossTheReading();
#endif
};

// The expansion's files, missing at the opening, are added by another program.
void OutsideChangesTest::aNewFileIsReadWithTheCurrentFaceKept() {
    test::TempDir game;
    test::GameDirOptions baseOnly;
    baseOnly.withExpansion = false;
    test::MakeGameDir(game.Path(), baseOnly);
    FaceDocument& doc = *m_doc;
    QVERIFY(doc.Open(game.Folder()).opened);
    QCOMPARE(doc.FaceCount(), kBaseFaceCount);
    doc.ShowFace(12);
    test::TempDir full;
    test::MakeGameDir(full.Path());
    for (FaceFileId id : {FaceFileId::ExpansionLarge, FaceFileId::ExpansionSmall, FaceFileId::ExpansionTiny,
                          FaceFileId::ExpansionPoints})
        std::filesystem::copy_file(test::GameFile(full.Path(), id), test::GameFile(game.Path(), id));
    QVERIFY(doc.ChangedOnDisk().Any());

    const ReloadReport reload = doc.ReadChangedFiles();
    QVERIFY(reload.Reopened());
    QVERIFY(reload.reopen.countsChanged);
    QCOMPARE(doc.FaceCount(), kSlotCount);
    QCOMPARE(doc.CurrentSlot(), 12);
    QVERIFY(!doc.ChangedOnDisk().Any());
}

#ifndef _WIN32

void OutsideChangesTest::nothingPendingReadsAgainKeepingFaceAndHistory() {
    FaceDocument& doc = *m_doc;
    doc.ShowFace(3);
    ReplaceFace(FaceSize::Small, 3, 30);
    doc.ShowFace(4);
    ReplaceFace(FaceSize::Small, 4, 40);
    QVERIFY(doc.Save().Ok());
    doc.ShowFace(2);
    // The other program changes faces 2 and 4; face 3 it leaves alone.
    std::vector<uint8_t> theirs = SmallWith(2, 20);
    std::copy_n(Filled(FaceSize::Small, 41).begin(), kSmallPixelBytes, theirs.begin() + RecordPixelOffset(FaceSize::Small, 4));
    QVERIFY(!test::ReplaceByRename(File(FaceFileId::BaseSmall), theirs));
    QCOMPARE(doc.ChangedOnDisk().files[size_t(FaceFileId::BaseSmall)], FileChange::Replaced);

    const ReloadReport reload = doc.ReadChangedFiles();
    QVERIFY(reload.Reopened());
    QVERIFY(!reload.reopen.countsChanged);
    QCOMPARE(reload.keptFaces, 0);
    QCOMPARE(doc.CurrentSlot(), 2);
    QCOMPARE(doc.CurrentImage(FaceSize::Small)[0], uint8_t(20));
    QCOMPARE(doc.StoredImage(4, FaceSize::Small), Filled(FaceSize::Small, 41));
    // Face 4's step would put back what the other program replaced: it can no
    // longer be undone, and the steps before it neither.
    QVERIFY(!doc.CanUndo());
    QCOMPARE(doc.HistoryCount(), 4);  // each face opened and replaced
    QVERIFY(!doc.IsModified());
}

// An image editor's saved image taken in for a face that is not the
// current one; the game's file then brings another image for that face.
void OutsideChangesTest::anImageEditorsStepOnAFaceChangedThereIsForgotten() {
    FaceDocument& doc = *m_doc;
    doc.ShowFace(2);
    QVERIFY(doc.SetOutsideImage(4, FaceSize::Small, Filled(FaceSize::Small, 40).data(), QStringLiteral("外部编辑")));
    QVERIFY(doc.Save().Ok());
    QVERIFY(!test::ReplaceByRename(File(FaceFileId::BaseSmall), SmallWith(4, 41)));

    QVERIFY(doc.ReadChangedFiles().Reopened());
    QCOMPARE(doc.StoredImage(4, FaceSize::Small), Filled(FaceSize::Small, 41));
    // Undone, the step would put back over face 4 what it replaced.
    QVERIFY(!doc.CanUndo());
}

void OutsideChangesTest::aPendingChangeGoesIntoTheFileNowThere() {
    FaceDocument& doc = *m_doc;
    doc.ShowFace(1);
    ReplaceFace(FaceSize::Small, 1, 7);
    doc.ShowFace(48);  // seen here, then changed there
    const std::vector<uint8_t> theirs = SmallWith(48, 51);
    QVERIFY(!test::ReplaceByRename(File(FaceFileId::BaseSmall), theirs));
    doc.ShowFace(1);

    const SaveReport saved = doc.Save();
    QVERIFY(saved.Ok());
    QVERIFY(saved.reload && saved.reload->Reopened());
    QCOMPARE(saved.reload->keptFaces, 1);
    QVERIFY(saved.conflicts.empty());
    QCOMPARE(saved.savedFaces, 1);
    QCOMPARE(OnDisk(m_game->Path(), FaceSize::Small, 1), Filled(FaceSize::Small, 7));
    QCOMPARE(OnDisk(m_game->Path(), FaceSize::Small, 48), Filled(FaceSize::Small, 51));
    QCOMPARE(doc.StoredImage(48, FaceSize::Small), Filled(FaceSize::Small, 51));
    QVERIFY2(doc.CanUndo(), "face 1's step still holds");
}

void OutsideChangesTest::facesChangedOnBothSidesAreAsked_data() {
    QTest::addColumn<int>("answer");  // -1 cancel, else a ConflictChoice
    QTest::newRow("keep mine") << int(ConflictChoice::KeepMine);
    QTest::newRow("keep theirs") << int(ConflictChoice::KeepTheirs);
    QTest::newRow("cancel") << -1;
}

void OutsideChangesTest::facesChangedOnBothSidesAreAsked() {
    QFETCH(int, answer);
    FaceDocument& doc = *m_doc;
    doc.ShowFace(0);
    ReplaceFace(FaceSize::Small, 0, 7);
    doc.ShowFace(5);
    ReplaceFace(FaceSize::Tiny, 5, 8);
    doc.ShowFace(0);
    QVERIFY(test::RewriteInPlace(File(FaceFileId::BaseSmall), RecordPixelOffset(FaceSize::Small, 0),
                                 Filled(FaceSize::Small, 60)));
    Answer ask;
    if (answer >= 0) ask.choice = ConflictChoice(answer);

    const SaveReport saved = doc.Save(ask.Question());
    QCOMPARE(ask.asked.size(), size_t(1));
    QCOMPARE(ask.asked[0].slot, 0);
    QCOMPARE(ask.asked[0].conflicts, ImageBit(FaceSize::Small));
    QCOMPARE(saved.conflicts.size(), size_t(1));
    const std::vector<uint8_t> small = OnDisk(m_game->Path(), FaceSize::Small, 0);
    if (answer < 0) {
        QVERIFY(saved.cancelled && !saved.Ok());
        QCOMPARE(small, Filled(FaceSize::Small, 60));
        QCOMPARE(OnDisk(m_game->Path(), FaceSize::Tiny, 5), test::PatternImage(FaceSize::Tiny, 5));  // nothing written
        QCOMPARE(doc.Store().DirtyFlags(0), uint8_t(kImageBits));
        Answer again;
        doc.Save(again.Question());
        QCOMPARE(again.asked.size(), size_t(1));  // the next save asks again
        return;
    }
    QVERIFY(saved.Ok());
    QCOMPARE(OnDisk(m_game->Path(), FaceSize::Tiny, 5), Filled(FaceSize::Tiny, 8));
    if (ConflictChoice(answer) == ConflictChoice::KeepMine) {
        QCOMPARE(small, Filled(FaceSize::Small, 7));
        QCOMPARE(doc.CurrentImage(FaceSize::Small)[0], uint8_t(7));
    } else {
        QCOMPARE(small, Filled(FaceSize::Small, 60));
        QCOMPARE(doc.CurrentImage(FaceSize::Small)[0], uint8_t(60));
        QVERIFY(!doc.HasUnreplacedEdits());
    }
    QVERIFY(!doc.IsModified());
}

// A program that puts the file's time back: the pending faces' own bytes show it.
void OutsideChangesTest::aWriteInPlaceWithoutANewTimeIsAskedToo() {
    FaceDocument& doc = *m_doc;
    doc.ShowFace(2);
    ReplaceFace(FaceSize::Tiny, 2, 7);
    QVERIFY(test::RewriteInPlace(File(FaceFileId::BaseTiny), RecordPixelOffset(FaceSize::Tiny, 2),
                                 Filled(FaceSize::Tiny, 60), true));
    QVERIFY(!doc.ChangedOnDisk().Any());
    const SaveReport saved = doc.Save();
    QVERIFY(saved.cancelled);
    QCOMPARE(OnDisk(m_game->Path(), FaceSize::Tiny, 2), Filled(FaceSize::Tiny, 60));
}

// A base archive cut to 700 faces moves the expansion's faces down the list:
// a pending change on one of them could not be written where it belongs.
void OutsideChangesTest::filesThatWouldMovePendingFacesWriteNothing() {
    FaceDocument& doc = *m_doc;
    doc.ShowFace(kBaseFaceCount);
    ReplaceFace(FaceSize::Tiny, kBaseFaceCount, 7);
    doc.ShowFace(1);
    ReplaceFace(FaceSize::Tiny, 1, 8);
    const std::vector<uint8_t> large = test::ReadBytes(File(FaceFileId::BaseLarge));
    QVERIFY(!test::ReplaceByRename(File(FaceFileId::BaseLarge), std::vector<uint8_t>(
                                   large.begin(), large.begin() + RecordPixelOffset(FaceSize::Large, 700))));

    const SaveReport saved = doc.Save();
    QVERIFY(saved.Refused());
    QCOMPARE(saved.reload->reopen.refusal, ReopenRefusal::FacesMoved);
    QCOMPARE(saved.failedFaces, 2);
    QCOMPARE(OnDisk(m_game->Path(), FaceSize::Tiny, 1), test::PatternImage(FaceSize::Tiny, 1));
    QCOMPARE(doc.FaceCount(), kSlotCount);
    QVERIFY(doc.IsModified());
}

// A save whose write failed left its journal; the files then change: the
// journal is set aside (its change is still pending), the next save writes
// it into the file now there, and that file is the one held under the lock.
void OutsideChangesTest::theJournalAndTheLockHoldAcrossTheReading() {
    FaceDocument& doc = *m_doc;
    doc.ShowFace(1);
    ReplaceFace(FaceSize::Small, 1, 7);
    SetWriteFaultHookForTesting([](const std::filesystem::path& file, int64_t, size_t) {
        const std::string path = PathText(file);
        return path.find("G_FaceS.S9") != std::string::npos;
    });
    const SaveReport failed = doc.Save();
    SetWriteFaultHookForTesting(nullptr);
    QVERIFY(failed.result.journalKept);
    QVERIFY(!test::ReplaceByRename(File(FaceFileId::BaseSmall), SmallWith(48, 51)));

    const SaveReport saved = doc.Save();
    QVERIFY(saved.Ok());
    QVERIFY(saved.reload->reopen.keptJournalSetAside);
    QCOMPARE(OnDisk(m_game->Path(), FaceSize::Small, 1), Filled(FaceSize::Small, 7));
    QCOMPARE(OnDisk(m_game->Path(), FaceSize::Small, 48), Filled(FaceSize::Small, 51));
    QVERIFY(IsHeldForWorking(test::IdentityOfFile(File(FaceFileId::BaseSmall))));
    FaceStore other;
    QVERIFY(other.Initialize());
    QVERIFY2(!other.CheckFiles(m_game->Folder()).baseOpened, "another Morvex program still meets the lock");
}

#endif

QTEST_GUILESS_MAIN(OutsideChangesTest)
#include "test_outside_changes.moc"
