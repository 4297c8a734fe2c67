// Each step of the face document done, undone and redone: the store's bytes
// and flags after an undo are those before the step, after a redo those
// after it; a save in between leaves what the undo touched flagged. Each
// step sends its notices once; the life cycle's steps say what they did.
// Parts of many faces set at once (a face pack) are one step of their own.
// Showing a face loads the images the store holds for it.
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "TestGameDir.h"
#include "document/FaceDocument.h"
#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/ImageEdits.h"
#include "picture/PictureImport.h"

using namespace morvex;

Q_DECLARE_METATYPE(morvex::FaceChanges)

namespace {

// The editor's batch import of face bitmaps as one step: the faces it imported.
int ImportBitmaps(FaceDocument& doc, const std::filesystem::path& folder, FaceSize size, int first, int last) {
    picture::PictureImportOptions options;
    options.others = picture::OtherPictures::Refuse;
    picture::PictureImportReport report = picture::ImportPictures(doc.Store(), folder, size, first, last, options);
    doc.SetFaceParts(std::move(report.images), QStringLiteral("批量导入"));
    return report.imported;
}

// The faces the cases touch, and two they leave alone.
const int kWatched[] = {0, 1, 2, 3, 4, 5, 6, 7, 835};

// What the store holds for the watched faces, and the current face.
struct Snapshot {
    std::vector<std::vector<uint8_t>> images;
    std::vector<uint8_t> flags;
    std::vector<std::pair<int, int>> points;
    std::vector<std::vector<uint8_t>> working;
    int current = -1;

    static Snapshot Of(const FaceDocument& doc) {
        Snapshot s;
        for (int slot : kWatched) {
            for (FaceSize size : kAllFaceSizes) s.images.push_back(doc.StoredImage(slot, size));
            s.flags.push_back(doc.Store().DirtyFlags(slot));
            const FacePoint* p = doc.Store().FacePointOf(slot);
            s.points.emplace_back(p->x, p->y);
        }
        for (FaceSize size : kAllFaceSizes)
            s.working.emplace_back(doc.CurrentImage(size), doc.CurrentImage(size) + FacePixelBytes(size));
        s.current = doc.CurrentSlot();
        return s;
    }
    bool operator==(const Snapshot&) const = default;
};

std::vector<uint8_t> Filled(FaceSize size, uint8_t value) { return std::vector<uint8_t>(size_t(FacePixelBytes(size)), value); }

FacePartValue ImagePart(int slot, FaceSize size, uint8_t value) {
    FacePartValue part;
    part.slot = slot;
    part.part = morvex::ImagePart(size);
    part.pixels = Filled(size, value);
    return part;
}
FacePartValue PointPart(int slot, uint8_t x, uint8_t y) {
    FacePartValue part;
    part.slot = slot;
    part.part = FacePart::Point;
    part.facePoint = FacePoint{x, y};
    return part;
}
const QString kPartsName = QStringLiteral("导入头像包");

// The current face's working image of a size, as bytes.
std::vector<uint8_t> Shown(const FaceDocument& doc, FaceSize size) {
    return std::vector<uint8_t>(doc.CurrentImage(size), doc.CurrentImage(size) + FacePixelBytes(size));
}

std::vector<uint8_t> Flipped(const FaceDocument& doc, FaceSize size) {
    std::vector<uint8_t> image(doc.CurrentImage(size), doc.CurrentImage(size) + FacePixelBytes(size));
    FlipHorizontal(image.data(), FaceWidth(size), FaceHeight(size));
    return image;
}

using Step = std::function<void(FaceDocument&, const std::filesystem::path& importFolder)>;

}  // namespace

class DocumentTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDir> m_game;
    test::TempDir m_import;
    std::unique_ptr<FaceDocument> m_doc;

private slots:
    void initTestCase() {
        qRegisterMetaType<FaceChanges>();
        // Bitmaps for faces 4 to 6 of the small size.
        for (int slot : {4, 5, 6})
            QVERIFY(WriteBitmapFile(m_import.Folder() / BatchFileName(slot, FaceSize::Small),
                                    Filled(FaceSize::Small, uint8_t(200 + slot)).data(), BuiltInPalette(), 64, 80));
    }
    void init() {
        m_game = std::make_unique<test::TempDir>();
        test::MakeGameDir(m_game->Path());
        m_doc = std::make_unique<FaceDocument>();
        QVERIFY(m_doc->Initialize());
        QVERIFY(m_doc->Open(m_game->Folder()).opened);
        m_doc->ShowFace(2);
    }
    void cleanup() {
        m_doc.reset();
        m_game.reset();
    }

    void undoAndRedoPutBackTheStore_data();
    void undoAndRedoPutBackTheStore();
    void undoAfterSaveFlagsWhatItTouched();
    void undoOnAnotherFaceShowsIt();
    void budgetDropsTheOldestSteps();
    void reopenEmptiesTheHistory();
    void eachStepSendsItsNoticesOnce();
    void replaceWithoutEditsChangesNothing();
    void noFaceNoPointDrag();
    void dragKeepsThePointWithinReach();
    void lifeCycleReportsWhatItDid();
    void facePartsBecomePendingAndKeepEdits();
    void showFaceReadsTheRecordsAndLeavesTheCache();
    void showFaceTakesWhatTheStoreHolds();
    void showFaceIsNeutralWhereARecordCannotBeReadInFull();
};

void DocumentTest::undoAndRedoPutBackTheStore_data() {
    QTest::addColumn<Step>("prepare");  // done before the step, not part of it
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("name");
    const Step nothing = [](FaceDocument&, const std::filesystem::path&) {};
    const Step flipLarge = [](FaceDocument& d, const std::filesystem::path&) {
        QVERIFY(d.EditCurrentImage(FaceSize::Large, Flipped(d, FaceSize::Large).data(), QStringLiteral("水平翻转大头像")));
    };
    QTest::newRow("edit of a working image") << nothing << flipLarge << QStringLiteral("水平翻转大头像");
    QTest::newRow("two working images in one step") << nothing << Step([](FaceDocument& d, const std::filesystem::path&) {
        const std::vector<uint8_t> small = Filled(FaceSize::Small, 4), tiny = Filled(FaceSize::Tiny, 5);
        QVERIFY(d.EditCurrentImages({nullptr, small.data(), tiny.data()}, QStringLiteral("打开")));
    }) << QStringLiteral("打开");
    QTest::newRow("replace") << flipLarge << Step([](FaceDocument& d, const std::filesystem::path&) { QVERIFY(d.Replace()); })
                             << QStringLiteral("替换");
    QTest::newRow("replace on a face with a moved point")
        << Step([flipLarge](FaceDocument& d, const std::filesystem::path& folder) {
               d.BeginPointDrag();
               d.DragPointTo(3, 4);
               d.EndPointDrag();
               flipLarge(d, folder);
           })
        << Step([](FaceDocument& d, const std::filesystem::path&) { QVERIFY(d.Replace()); }) << QStringLiteral("替换");
    QTest::newRow("drop edits") << flipLarge
                                << Step([](FaceDocument& d, const std::filesystem::path&) { QVERIFY(d.DropEdits()); })
                                << QStringLiteral("放弃修改");
    QTest::newRow("face-point drag") << nothing << Step([](FaceDocument& d, const std::filesystem::path&) {
        d.BeginPointDrag();
        for (int x : {5, 9, 12}) d.DragPointTo(x, x + 1);
        d.EndPointDrag();
    }) << QStringLiteral("移动脸部位置");
    QTest::newRow("batch import, the current face among them")
        << Step([](FaceDocument& d, const std::filesystem::path&) { d.ShowFace(5); })
        << Step([](FaceDocument& d, const std::filesystem::path& folder) {
               QCOMPARE(ImportBitmaps(d, folder, FaceSize::Small, 0, 10), 3);
           })
        << QStringLiteral("批量导入");
    // The current face (2) shows its new small image; the others change in the store only.
    QTest::newRow("parts of several faces, the current one among them")
        << nothing << Step([](FaceDocument& d, const std::filesystem::path&) {
               QVERIFY(d.SetFaceParts({ImagePart(1, FaceSize::Large, 7), ImagePart(2, FaceSize::Small, 8),
                                       ImagePart(835, FaceSize::Tiny, 9), PointPart(4, 11, 12),
                                       ImagePart(4, FaceSize::Large, 10)},
                                      kPartsName));
           })
        << kPartsName;
    QTest::newRow("parts of a face already changed")
        << Step([](FaceDocument& d, const std::filesystem::path& folder) { QCOMPARE(ImportBitmaps(d, folder, FaceSize::Small, 4, 4), 1); })
        << Step([](FaceDocument& d, const std::filesystem::path&) {
               QVERIFY(d.SetFaceParts({ImagePart(4, FaceSize::Small, 30), PointPart(4, 1, 2)}, kPartsName));
           })
        << kPartsName;
}

void DocumentTest::undoAndRedoPutBackTheStore() {
    QFETCH(Step, prepare);
    QFETCH(Step, step);
    QFETCH(QString, name);
    FaceDocument& doc = *m_doc;
    prepare(doc, m_import.Folder());
    const int stepsBefore = doc.HistoryCount();
    const Snapshot before = Snapshot::Of(doc);
    step(doc, m_import.Folder());
    const Snapshot after = Snapshot::Of(doc);
    QVERIFY(!(after == before));
    QCOMPARE(doc.HistoryCount(), stepsBefore + 1);
    QCOMPARE(doc.UndoText(), name);

    doc.Undo();
    QVERIFY(Snapshot::Of(doc) == before);
    QCOMPARE(doc.RedoText(), name);
    doc.Redo();
    QVERIFY(Snapshot::Of(doc) == after);
    // Twice over: each direction exchanges the same bytes again.
    doc.Undo();
    QVERIFY(Snapshot::Of(doc) == before);
    doc.Redo();
    QVERIFY(Snapshot::Of(doc) == after);
}

// After a save the files hold the step's result: undoing it leaves the bytes
// it put back flagged, so that the next save writes them.
void DocumentTest::undoAfterSaveFlagsWhatItTouched() {
    FaceDocument& doc = *m_doc;
    const std::vector<uint8_t> original = doc.StoredImage(2, FaceSize::Large);
    QVERIFY(doc.EditCurrentImage(FaceSize::Large, Filled(FaceSize::Large, 9).data(), QStringLiteral("x")));
    QVERIFY(doc.Replace());
    QVERIFY(doc.Save().Ok());
    QCOMPARE(doc.Store().DirtyFlags(2), uint8_t(0));
    doc.Undo();  // the Replace
    QCOMPARE(doc.Store().DirtyFlags(2), kImageBits);
    QCOMPARE(doc.StoredImage(2, FaceSize::Large), original);
    QVERIFY(doc.HasUnreplacedEdits());
    QVERIFY(doc.Save().Ok());
    std::vector<uint8_t> file = test::ReadBytes(test::GameFile(m_game->Path(), FaceFileId::BaseLarge));
    QVERIFY(std::equal(original.begin(), original.end(), file.begin() + RecordPixelOffset(FaceSize::Large, 2)));
    // Redone after that save: flagged again, the replaced bytes come back.
    doc.Redo();
    QCOMPARE(doc.Store().DirtyFlags(2), kImageBits);
    QCOMPARE(doc.StoredImage(2, FaceSize::Large), Filled(FaceSize::Large, 9));
}

void DocumentTest::undoOnAnotherFaceShowsIt() {
    FaceDocument& doc = *m_doc;
    QVERIFY(doc.EditCurrentImage(FaceSize::Tiny, Filled(FaceSize::Tiny, 3).data(), QStringLiteral("x")));
    QVERIFY(doc.Replace());
    doc.ShowFace(7);
    QSignalSpy spy(&doc, &FaceDocument::changed);
    QCOMPARE(doc.UndoSlot(), 2);
    doc.Undo();
    QCOMPARE(doc.CurrentSlot(), 2);
    bool shown = false, thumbnail = false;
    for (const QList<QVariant>& args : spy) {
        const FaceChanges changes = args.at(0).value<FaceChanges>();
        QVERIFY(!changes.EveryFace());
        for (const FaceChange& change : changes.Faces()) {
            shown |= change.slot == 2 && change.Touches(FaceChange::kCurrentFace);
            thumbnail |= change.slot == 2 && change.Touches(FaceChange::StoredImage(FaceSize::Tiny));
            QVERIFY(change.slot == 2 || change.slot == 7);  // no other face is named
        }
    }
    QVERIFY(shown);
    QVERIFY(thumbnail);
    // The edits come back, not yet replaced.
    QVERIFY(doc.HasUnreplacedEdits());
    QCOMPARE(doc.CurrentImage(FaceSize::Tiny)[0], uint8_t(3));
}

void DocumentTest::budgetDropsTheOldestSteps() {
    FaceDocument& doc = *m_doc;
    // Room for about two large edits.
    doc.SetHistoryBudget(size_t(2.5 * kLargePixelBytes));
    for (uint8_t value : {1, 2, 3, 4})
        QVERIFY(doc.EditCurrentImage(FaceSize::Large, Filled(FaceSize::Large, value).data(), QStringLiteral("x")));
    QVERIFY(doc.HistoryBytes() <= doc.HistoryBudget());
    doc.Undo();
    doc.Undo();
    QCOMPARE(doc.CurrentImage(FaceSize::Large)[0], uint8_t(2));
    QVERIFY(!doc.CanUndo());  // the two oldest are gone
    doc.Undo();
    QCOMPARE(doc.CurrentImage(FaceSize::Large)[0], uint8_t(2));
    // One step larger than the whole budget still stays undoable.
    doc.SetHistoryBudget(1000);
    QVERIFY(doc.EditCurrentImage(FaceSize::Large, Filled(FaceSize::Large, 8).data(), QStringLiteral("x")));
    QVERIFY(doc.CanUndo());
    QCOMPARE(FaceDocument::kDefaultHistoryBudget, size_t(64) << 20);
}

void DocumentTest::reopenEmptiesTheHistory() {
    FaceDocument& doc = *m_doc;
    QVERIFY(doc.EditCurrentImage(FaceSize::Large, Flipped(doc, FaceSize::Large).data(), QStringLiteral("x")));
    QVERIFY(doc.Replace());
    QVERIFY(doc.CanUndo());
    QVERIFY(doc.Reopen().opened);
    QVERIFY(!doc.CanUndo());
    QVERIFY(!doc.CanRedo());
    QCOMPARE(doc.HistoryBytes(), size_t(0));
    QVERIFY(!doc.IsModified());
    QCOMPARE(doc.CurrentSlot(), 0);
}

// One notice per step, however many faces and parts it changes, and it names
// each face once; undo and redo are steps of their own.
void DocumentTest::eachStepSendsItsNoticesOnce() {
    FaceDocument& doc = *m_doc;
    QSignalSpy spy(&doc, &FaceDocument::changed);
    // Runs the step; true when it sent exactly one notice naming each face once.
    FaceChanges changes;
    auto once = [&](const char* what, const std::function<void()>& step) {
        spy.clear();
        step();
        if (spy.count() != 1) {
            qWarning("%s: %d notices", what, int(spy.count()));
            return false;
        }
        changes = spy.at(0).at(0).value<FaceChanges>();
        std::vector<int> named;
        for (const FaceChange& change : changes.Faces()) named.push_back(change.slot);
        std::sort(named.begin(), named.end());
        return std::adjacent_find(named.begin(), named.end()) == named.end();
    };
    QVERIFY(once("edit", [&] {
        QVERIFY(doc.EditCurrentImage(FaceSize::Large, Flipped(doc, FaceSize::Large).data(), QStringLiteral("x")));
    }));
    QVERIFY(changes.Touches(2, FaceChange::WorkingImage(FaceSize::Large) | FaceChange::kPending));
    QVERIFY(changes.HistoryChanged());
    QVERIFY(once("replace", [&] { QVERIFY(doc.Replace()); }));
    QVERIFY(changes.Touches(2, FaceChange::StoredImage(FaceSize::Small)));
    QVERIFY(changes.Touches(2, FaceChange::StoredImage(FaceSize::Tiny)));
    QVERIFY(once("undo", [&] { doc.Undo(); }));
    QVERIFY(once("redo", [&] { doc.Redo(); }));
    QVERIFY(once("show another face", [&] { doc.ShowFace(7); }));
    QVERIFY(once("import", [&] { QCOMPARE(ImportBitmaps(doc, m_import.Folder(), FaceSize::Small, 0, 10), 3); }));
    QCOMPARE(changes.Faces().size(), size_t(3));
    QVERIFY(once("undo of the import", [&] { doc.Undo(); }));
    QVERIFY(once("parts of faces", [&] {
        QVERIFY(doc.SetFaceParts({ImagePart(3, FaceSize::Large, 1), ImagePart(3, FaceSize::Small, 2), PointPart(3, 5, 6),
                                  ImagePart(9, FaceSize::Tiny, 3)},
                                 kPartsName));
    }));
    QCOMPARE(changes.Faces().size(), size_t(2));
    for (unsigned part : {FaceChange::StoredImage(FaceSize::Large), FaceChange::kFacePoint, FaceChange::kPending})
        QVERIFY(changes.Touches(3, part));
    QVERIFY(once("undo of the parts", [&] { doc.Undo(); }));
    // A drag: the press makes no notice, each move one, the release the step's.
    spy.clear();
    doc.BeginPointDrag();
    QCOMPARE(spy.count(), 0);
    for (int x = 1; x <= 4; ++x) {
        QVERIFY(once("move", [&] { doc.DragPointTo(x, 3); }));
        QVERIFY(changes.Touches(7, FaceChange::kFacePoint));
        QCOMPARE(changes.Touches(7, FaceChange::kPending), x == 1);  // the face is flagged by the first move
    }
    QVERIFY(once("release", [&] { doc.EndPointDrag(); }));
    QVERIFY(once("save", [&] { QVERIFY(doc.Save().Ok()); }));
    QVERIFY(once("reopen", [&] { QVERIFY(doc.Reopen().opened); }));
    QVERIFY(changes.EveryFace());
}

void DocumentTest::replaceWithoutEditsChangesNothing() {
    FaceDocument& doc = *m_doc;
    QSignalSpy spy(&doc, &FaceDocument::changed);
    QVERIFY(!doc.HasUnreplacedEdits());
    QVERIFY(!doc.Replace());
    QCOMPARE(doc.HistoryCount(), 0);
    QCOMPARE(doc.Store().DirtyFlags(2), uint8_t(0));
    QVERIFY(!doc.HasPendingWork());
    QCOMPARE(spy.count(), 0);
    // Edits that are taken back by hand leave nothing to replace either.
    const std::vector<uint8_t> stored = doc.StoredImage(2, FaceSize::Tiny);
    QVERIFY(doc.EditCurrentImage(FaceSize::Tiny, Filled(FaceSize::Tiny, 1).data(), QStringLiteral("x")));
    QVERIFY(doc.EditCurrentImage(FaceSize::Tiny, stored.data(), QStringLiteral("x")));
    QVERIFY(!doc.Replace());
    QCOMPARE(doc.Store().DirtyFlags(2), uint8_t(0));
}

// After a check that found no faces there is no point to drag: no step.
void DocumentTest::noFaceNoPointDrag() {
    test::TempDir empty;
    FaceDocument& doc = *m_doc;
    const OpenReport report = doc.Open(empty.Folder());
    QVERIFY(!report.opened);
    QCOMPARE(doc.FaceCount(), 0);
    QVERIFY(!doc.HasCurrentFace());
    doc.BeginPointDrag();
    QVERIFY(!doc.IsDraggingPoint());
    doc.DragPointTo(10, 10);
    doc.EndPointDrag();
    QCOMPARE(doc.HistoryCount(), 0);
    QVERIFY(!doc.IsModified());
    QCOMPARE(doc.CurrentFacePoint().x, uint8_t(0));
}

// Wherever the mouse goes, the mask stays inside the large image.
void DocumentTest::dragKeepsThePointWithinReach() {
    FaceDocument& doc = *m_doc;
    const struct {
        int x, y;
        FacePoint kept;
    } cases[] = {{40, 30, {40, 30}}, {-5, 200, {0, kFacePointMaxY}}, {300, -1, {kFacePointMaxX, 0}}};
    doc.BeginPointDrag();
    for (const auto& c : cases) {
        doc.DragPointTo(c.x, c.y);
        QCOMPARE(doc.CurrentFacePoint().x, c.kept.x);
        QCOMPARE(doc.CurrentFacePoint().y, c.kept.y);
    }
    doc.EndPointDrag();
}

void DocumentTest::lifeCycleReportsWhatItDid() {
    FaceDocument& doc = *m_doc;
    // Opened: the faces of both sets, face 0 current.
    OpenReport opened = doc.Reopen();
    QVERIFY(opened.opened && opened.check.baseOpened && !opened.check.formatMismatch);
    QCOMPARE(opened.baseFaces, kBaseFaceCount);
    QCOMPARE(opened.expansionFaces, kExpansionFaceCount);
    QCOMPARE(opened.journal.state, JournalState::None);
    QCOMPARE(opened.gameDir, m_game->Folder());
    QCOMPARE(doc.GameDir(), m_game->Folder());
    // Saved: how many faces were written.
    for (int slot : {3, 4}) {
        doc.ShowFace(slot);
        QVERIFY(doc.EditCurrentImage(FaceSize::Tiny, Filled(FaceSize::Tiny, uint8_t(slot)).data(), QStringLiteral("x")));
        QVERIFY(doc.Replace());
    }
    const SaveReport saved = doc.Save();
    QVERIFY(saved.Ok());
    QCOMPARE(saved.savedFaces, 2);
    QCOMPARE(saved.failedFaces, 0);
    // A folder without the game's files: the check names the file, nothing is open.
    test::TempDir empty;
    const OpenReport missing = doc.Open(empty.Folder());
    QVERIFY(!missing.opened);
    QCOMPARE(missing.check.failure.problem, CheckProblem::Missing);
    QCOMPARE(doc.FaceCount(), 0);
    QCOMPARE(doc.CurrentSlot(), -1);
    // Restored: the files copied, then the directory read again.
    test::TempDir backup;
    test::WriteArchive(test::GameFile(backup.Path(), FaceFileId::BaseTiny), FaceSize::Tiny, kBaseFaceCount);
    QVERIFY(doc.Open(m_game->Folder()).opened);
    doc.ShowFace(3);
    QVERIFY(doc.EditCurrentImage(FaceSize::Small, Filled(FaceSize::Small, 1).data(), QStringLiteral("x")));
    const RestoreReport restored = doc.Restore(backup.Folder(), m_game->Folder());
    QCOMPARE(restored.copy.copied, std::vector<std::string>{std::string(FaceFileName(FaceFileId::BaseTiny))});
    QVERIFY(restored.open.opened);
    QVERIFY(!doc.HasPendingWork());
    QVERIFY(!doc.CanUndo());
    // Face 3's saved tiny image is the backup's again.
    std::vector<uint8_t> pattern(static_cast<size_t>(kTinyPixelBytes));
    for (int i = 0; i < kTinyPixelBytes; ++i) pattern[size_t(i)] = test::PatternPixel(FaceSize::Tiny, 3, i);
    QCOMPARE(doc.StoredImage(3, FaceSize::Tiny), pattern);
    // Closed: what was thrown away, and no face left to show.
    doc.ShowFace(5);
    QVERIFY(doc.EditCurrentImage(FaceSize::Small, Filled(FaceSize::Small, 1).data(), QStringLiteral("x")));
    QVERIFY(doc.Replace());
    QVERIFY(doc.EditCurrentImage(FaceSize::Small, Filled(FaceSize::Small, 2).data(), QStringLiteral("x")));
    const CloseReport closed = doc.Close();
    QCOMPARE(closed.unsavedFaces, 1);
    QVERIFY(closed.unreplacedEdits);
    QCOMPARE(doc.FaceCount(), 0);
    QVERIFY(!doc.HasCurrentFace());
    QVERIFY(!doc.Store().IsFileOpen(FaceFileId::BaseLarge));
}

// Parts set from outside are pending changes Save writes; a current face
// with edits of its own keeps them; parts that change nothing make no step.
void DocumentTest::facePartsBecomePendingAndKeepEdits() {
    FaceDocument& doc = *m_doc;
    QVERIFY(!doc.SetFaceParts({}, kPartsName));
    FacePartValue wrongLength = ImagePart(3, FaceSize::Small, 1);
    wrongLength.pixels.pop_back();
    FacePartValue same = ImagePart(3, FaceSize::Tiny, 0);
    same.pixels = doc.StoredImage(3, FaceSize::Tiny);
    const FacePoint* held = doc.Store().FacePointOf(3);
    QVERIFY(!doc.SetFaceParts({ImagePart(kSlotCount, FaceSize::Small, 1), wrongLength, same,
                               PointPart(3, held->x, held->y)},
                              kPartsName));
    QCOMPARE(doc.HistoryCount(), 0);
    QVERIFY(!doc.IsModified());

    // The current face shows what it is given, as long as it has no edits of its own.
    QVERIFY(doc.SetFaceParts({ImagePart(2, FaceSize::Tiny, 9)}, kPartsName));
    QCOMPARE(doc.CurrentImage(FaceSize::Tiny)[0], uint8_t(9));
    QVERIFY(!doc.HasUnreplacedEdits());
    const uint8_t tinyShown = doc.CurrentImage(FaceSize::Tiny)[0];
    QVERIFY(doc.EditCurrentImage(FaceSize::Small, Filled(FaceSize::Small, 77).data(), QStringLiteral("x")));
    QVERIFY(doc.SetFaceParts({ImagePart(2, FaceSize::Small, 8), ImagePart(2, FaceSize::Tiny, 10), PointPart(6, 20, 21)},
                             kPartsName));
    QCOMPARE(doc.CurrentImage(FaceSize::Small)[0], uint8_t(77));  // the edit stays, with the face's other images
    QCOMPARE(doc.CurrentImage(FaceSize::Tiny)[0], tinyShown);
    QCOMPARE(doc.StoredImage(2, FaceSize::Small), Filled(FaceSize::Small, 8));
    QVERIFY(doc.HasUnreplacedEdits());
    QCOMPARE(doc.Store().DirtyFlags(2), uint8_t(ImageBit(FaceSize::Small) | ImageBit(FaceSize::Tiny)));
    QCOMPARE(doc.Store().DirtyFlags(6), kPointBit);
    QVERIFY(doc.IsFacePending(6));
    QCOMPARE(doc.UndoSlot(), -1);
    QVERIFY(doc.Save().Ok());
    const std::vector<uint8_t> tiny = test::ReadBytes(test::GameFile(m_game->Path(), FaceFileId::BaseTiny));
    QCOMPARE(int(tiny[size_t(RecordPixelOffset(FaceSize::Tiny, 2))]), 10);
    const std::vector<uint8_t> points = test::ReadBytes(test::GameFile(m_game->Path(), FaceFileId::BasePoints));
    QCOMPARE(int(points[size_t(FacePointOffset(6))]), 20);
    QCOMPARE(int(points[size_t(FacePointOffset(6)) + 1]), 21);
}

// The current face's working images are its records, read without caching
// them: the list's read-ahead stays as it was.
void DocumentTest::showFaceReadsTheRecordsAndLeavesTheCache() {
    FaceDocument blank;
    QCOMPARE(blank.CurrentSlot(), -1);
    for (FaceSize size : kAllFaceSizes)
        QCOMPARE(std::vector<uint8_t>(blank.CurrentImage(size), blank.CurrentImage(size) + FacePixelBytes(size)),
                 Filled(size, kNeutralIndex));

    FaceDocument& doc = *m_doc;
    doc.ReadAhead(0, 1);
    const int cached = doc.Store().CachedImageCount();
    QCOMPARE(cached, 6);
    const std::pair<int, int> faces[] = {{785, 785}, {787, 1}};  // slot, record of its set
    for (const auto& [slot, record] : faces) {
        doc.ShowFace(slot);
        QCOMPARE(doc.CurrentSlot(), slot);
        for (FaceSize size : kAllFaceSizes) QCOMPARE(Shown(doc, size), test::PatternImage(size, record));
        QCOMPARE(doc.Store().CachedImageCount(), cached);
        QCOMPARE(doc.Store().CachedImage(slot, FaceSize::Large), nullptr);
    }
}

// A face shows the image the store holds for a size it was given, and its
// records for the others.
void DocumentTest::showFaceTakesWhatTheStoreHolds() {
    FaceDocument& doc = *m_doc;
    doc.ShowFace(1);
    QVERIFY(doc.SetFaceParts({ImagePart(2, FaceSize::Small, 0x42)}, kPartsName));
    QCOMPARE(Shown(doc, FaceSize::Small), test::PatternImage(FaceSize::Small, 1));
    doc.ShowFace(2);
    QCOMPARE(Shown(doc, FaceSize::Small), Filled(FaceSize::Small, 0x42));
    QCOMPARE(Shown(doc, FaceSize::Large), test::PatternImage(FaceSize::Large, 2));
    QVERIFY(!doc.HasUnreplacedEdits());
}

// A record the file no longer holds in full shows neutral pixels, never the
// face shown before it; the face's other images are its records.
void DocumentTest::showFaceIsNeutralWhereARecordCannotBeReadInFull() {
#ifdef _WIN32
    QSKIP("Windows refuses to shorten a file another handle holds for working");
#endif
    FaceDocument& doc = *m_doc;
    std::filesystem::resize_file(test::GameFile(m_game->Path(), FaceFileId::BaseSmall),
                                 uint64_t(RecordPixelOffset(FaceSize::Small, 2) + 100));
    for (int slot : {2, 785}) {
        doc.ShowFace(0);  // a readable face first, so leftovers would show
        doc.ShowFace(slot);
        QCOMPARE(Shown(doc, FaceSize::Small), Filled(FaceSize::Small, kNeutralIndex));
        QCOMPARE(Shown(doc, FaceSize::Large), test::PatternImage(FaceSize::Large, slot));
        QCOMPARE(Shown(doc, FaceSize::Tiny), test::PatternImage(FaceSize::Tiny, slot));
    }
}

QTEST_GUILESS_MAIN(DocumentTest)
#include "test_document.moc"
