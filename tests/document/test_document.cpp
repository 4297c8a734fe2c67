// Each step of the face document done, undone and redone: the store's bytes
// and flags after an undo are those before the step, after a redo those
// after it; a save in between leaves what the undo touched flagged.
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <vector>

#include "TestGameDir.h"
#include "document/FaceDocument.h"
#include "facedata/Batch.h"
#include "facedata/Bitmap.h"
#include "facedata/ImageEdits.h"
#include "picture/PictureImport.h"

using namespace morvex;

Q_DECLARE_METATYPE(morvex::FaceChange)

namespace {

// The editor's batch import of face bitmaps as one step: the slots it imported.
int ImportBitmaps(FaceDocument& doc, const std::string& folder, FaceSize size, int first, int last) {
    picture::PictureImportOptions options;
    options.others = picture::OtherPictures::Refuse;
    return int(doc.ImportWith(size, first, last, [&](FaceStore& store) {
                      return picture::ImportPictures(store, folder, size, first, last, options).importedSlots;
                  }).size());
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

std::vector<uint8_t> Flipped(const FaceDocument& doc, FaceSize size) {
    std::vector<uint8_t> image(doc.CurrentImage(size), doc.CurrentImage(size) + FacePixelBytes(size));
    FlipHorizontal(image.data(), FaceWidth(size), FaceHeight(size));
    return image;
}

using Step = std::function<void(FaceDocument&, const std::string& importFolder)>;

}  // namespace

class DocumentTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDir> m_game;
    test::TempDir m_import;
    std::unique_ptr<FaceDocument> m_doc;

private slots:
    void initTestCase() {
        qRegisterMetaType<FaceChange>();
        // Bitmaps for faces 4 to 6 of the small size.
        for (int slot : {4, 5, 6})
            QVERIFY(WriteBitmapFile(m_import.Folder() + BatchFileName(slot, FaceSize::Small),
                                    Filled(FaceSize::Small, uint8_t(200 + slot)).data(), BuiltInPalette(), 64, 80));
    }
    void init() {
        m_game = std::make_unique<test::TempDir>();
        test::MakeGameDir(m_game->Path());
        m_doc = std::make_unique<FaceDocument>();
        QVERIFY(m_doc->Initialize());
        QVERIFY(m_doc->Store().CheckFiles(m_game->Folder()).baseOpened);
        m_doc->Store().OpenFiles(m_game->Folder());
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
    void resetEmptiesTheHistory();
};

void DocumentTest::undoAndRedoPutBackTheStore_data() {
    QTest::addColumn<Step>("prepare");  // done before the step, not part of it
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("name");
    const Step nothing = [](FaceDocument&, const std::string&) {};
    const Step flipLarge = [](FaceDocument& d, const std::string&) {
        QVERIFY(d.EditCurrentImage(FaceSize::Large, Flipped(d, FaceSize::Large).data(), QStringLiteral("水平翻转大头像")));
    };
    QTest::newRow("edit of a working image") << nothing << flipLarge << QStringLiteral("水平翻转大头像");
    QTest::newRow("two working images in one step") << nothing << Step([](FaceDocument& d, const std::string&) {
        const std::vector<uint8_t> small = Filled(FaceSize::Small, 4), tiny = Filled(FaceSize::Tiny, 5);
        QVERIFY(d.EditCurrentImages({nullptr, small.data(), tiny.data()}, QStringLiteral("打开")));
    }) << QStringLiteral("打开");
    QTest::newRow("replace") << flipLarge << Step([](FaceDocument& d, const std::string&) { QVERIFY(d.Replace()); })
                             << QStringLiteral("替换");
    QTest::newRow("replace on a face with a moved point")
        << Step([](FaceDocument& d, const std::string&) {
               d.BeginPointDrag();
               d.DragPointTo(3, 4);
               d.EndPointDrag();
           })
        << Step([](FaceDocument& d, const std::string&) { QVERIFY(d.Replace()); }) << QStringLiteral("替换");
    QTest::newRow("drop edits") << flipLarge
                                << Step([](FaceDocument& d, const std::string&) { QVERIFY(d.DropEdits()); })
                                << QStringLiteral("放弃修改");
    QTest::newRow("face-point drag") << nothing << Step([](FaceDocument& d, const std::string&) {
        d.BeginPointDrag();
        for (int x : {5, 9, 12}) d.DragPointTo(x, x + 1);
        d.EndPointDrag();
    }) << QStringLiteral("移动脸部位置");
    QTest::newRow("batch import, the current face among them")
        << Step([](FaceDocument& d, const std::string&) { d.ShowFace(5); })
        << Step([](FaceDocument& d, const std::string& folder) {
               QCOMPARE(ImportBitmaps(d, folder, FaceSize::Small, 0, 10), 3);
           })
        << QStringLiteral("批量导入");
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
    QCOMPARE(doc.Store().DirtyFlags(2), FACE_DIRTY_IMAGES);
    QCOMPARE(doc.StoredImage(2, FaceSize::Large), original);
    QVERIFY(doc.HasUnreplacedEdits());
    QVERIFY(doc.Save().Ok());
    std::vector<uint8_t> file = test::ReadBytes(test::GameFile(m_game->Path(), FaceFileId::BaseLarge));
    QVERIFY(std::equal(original.begin(), original.end(), file.begin() + RecordPixelOffset(FaceSize::Large, 2)));
    // Redone after that save: flagged again, the replaced bytes come back.
    doc.Redo();
    QCOMPARE(doc.Store().DirtyFlags(2), FACE_DIRTY_IMAGES);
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
        const FaceChange change = args.at(0).value<FaceChange>();
        shown |= change.slot == 2 && change.Touches(FaceChange::kCurrentFace);
        thumbnail |= change.slot == 2 && change.Touches(FaceChange::StoredImage(FaceSize::Tiny));
        QVERIFY(change.slot == 2 || change.slot == 7);  // no other face is named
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

void DocumentTest::resetEmptiesTheHistory() {
    FaceDocument& doc = *m_doc;
    QVERIFY(doc.Replace());
    QVERIFY(doc.CanUndo());
    doc.Store().DiscardChanges();
    doc.Reset();
    QVERIFY(!doc.CanUndo());
    QVERIFY(!doc.CanRedo());
    QCOMPARE(doc.HistoryBytes(), size_t(0));
}

QTEST_GUILESS_MAIN(DocumentTest)
#include "test_document.moc"
