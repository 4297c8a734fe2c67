// The save journal: its form and checks, completing an interrupted save on
// the next opening, setting aside a journal that is torn or does not match,
// and a save cut off between any two of its writes leaving no torn face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "facedata/Backup.h"
#include "facedata/ContentHash.h"
#include "facedata/FaceStore.h"
#include "facedata/GameDirectory.h"
#include "facedata/SaveJournal.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

SaveJournal SmallJournal() {
    SaveJournal journal;
    journal.gameDir = "/games/three kingdoms";
    journal.sizes.fill(-1);
    journal.sizes[size_t(FaceFileId::BaseTiny)] = 5000;
    journal.sizes[size_t(FaceFileId::BasePoints)] = 1572;
    journal.identities[size_t(FaceFileId::BaseTiny)] = FileIdentity{2049, 131075};
    journal.identities[size_t(FaceFileId::BasePoints)] = FileIdentity{2049, 131081};
    journal.records.push_back(JournalRecord{FaceFileId::BaseTiny, RecordPixelOffset(FaceSize::Tiny, 0),
                                            std::vector<uint8_t>(1280, 7), {0x1122334455667788u}});
    journal.records.push_back(JournalRecord{FaceFileId::BasePoints, 6, {3, 4}, {42}});
    return journal;
}

SaveJournal EndedJournal() {
    SaveJournal journal = SmallJournal();
    journal.ended = true;
    return journal;
}

// A journal written on one machine is read on another: the hash is fixed
// (xxHash's 64-bit values), whatever the machine's byte order.
TEST(SaveJournalForm, TheHashIsTheSameEverywhere) {
    std::vector<uint8_t> hundred(100);
    for (size_t i = 0; i < hundred.size(); ++i) hundred[i] = uint8_t(i);
    EXPECT_EQ(ContentHash("", 0), 0xEF46DB3751D8E999u);
    EXPECT_EQ(ContentHash("abc", 3), 0x44BC2CF5AD770999u);
    EXPECT_EQ(ContentHash(hundred.data(), hundred.size()), 0x6AC1E58032166597u);
}

TEST(SaveJournalForm, EncodedJournalsReadBackWhole) {
    const SaveJournal journal = SmallJournal();
    const std::vector<uint8_t> bytes = EncodeSaveJournal(journal);
    const std::optional<SaveJournal> read = DecodeSaveJournal(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->gameDir, journal.gameDir);
    EXPECT_EQ(read->sizes, journal.sizes);
    EXPECT_EQ(read->identities, journal.identities);
    ASSERT_EQ(read->records.size(), 2u);
    EXPECT_EQ(read->records[0].file, FaceFileId::BaseTiny);
    EXPECT_EQ(read->records[0].offset, RecordPixelOffset(FaceSize::Tiny, 0));
    EXPECT_EQ(read->records[0].bytes, journal.records[0].bytes);
    EXPECT_EQ(read->records[0].replaced, journal.records[0].replaced);
    EXPECT_EQ(read->records[1].bytes, (std::vector<uint8_t>{3, 4}));
    EXPECT_EQ(read->records[1].replaced, (std::vector<uint64_t>{42}));
    EXPECT_FALSE(read->ended);
    const std::vector<uint8_t> ended = EncodeSaveJournal(EndedJournal());
    ASSERT_TRUE(DecodeSaveJournal(ended.data(), ended.size()));
    EXPECT_TRUE(DecodeSaveJournal(ended.data(), ended.size())->ended);

    SaveJournal empty;
    empty.sizes.fill(-1);
    const std::vector<uint8_t> none = EncodeSaveJournal(empty);
    ASSERT_TRUE(DecodeSaveJournal(none.data(), none.size()));
}

// Every cut and every changed byte is noticed: a torn journal is never
// applied. (A journal cut off at its mark of a save that ran to its end is
// the whole journal of a save that may have been cut off.)
TEST(SaveJournalForm, EveryCutOrChangedByteIsRefused) {
    const size_t whole = EncodeSaveJournal(SmallJournal()).size();
    for (const SaveJournal& journal : {SmallJournal(), EndedJournal()}) {
        const std::vector<uint8_t> bytes = EncodeSaveJournal(journal);
        for (size_t cut = 0; cut < bytes.size(); ++cut)
            if (cut != whole) {
                EXPECT_FALSE(DecodeSaveJournal(bytes.data(), cut)) << "cut at " << cut;
            }
        for (size_t at = 0; at < bytes.size(); ++at) {
            std::vector<uint8_t> changed = bytes;
            changed[at] ^= 0x10;
            EXPECT_FALSE(DecodeSaveJournal(changed.data(), changed.size())) << "byte " << at;
        }
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(DecodeSaveJournal(longer.data(), longer.size()));
    }
}

TEST(SaveJournalForm, RecordsOutsideTheirFilesRecordedSizeAreRefused) {
    struct Case {
        FaceFileId file;
        int64_t offset;
        size_t len;
    };
    for (Case c : {Case{FaceFileId::BaseTiny, RecordPixelOffset(FaceSize::Tiny, 3), 1280},
                   Case{FaceFileId::BaseLarge, RecordPixelOffset(FaceSize::Large, 0), 57600},
                   Case{FaceFileId::BaseTiny, RecordPixelOffset(FaceSize::Tiny, 0) + (int64_t(1) << 62) / 1296 * 1296, 1280}}) {
        SaveJournal journal = SmallJournal();
        journal.records.push_back(JournalRecord{c.file, c.offset, std::vector<uint8_t>(c.len, 1)});
        const std::vector<uint8_t> bytes = EncodeSaveJournal(journal);
        EXPECT_FALSE(DecodeSaveJournal(bytes.data(), bytes.size())) << c.offset;
    }
}

// Only what a save writes: a whole pixel area of one record or a whole
// face-point entry, never a header, a part or a whole file.
TEST(SaveJournalForm, RecordsASaveNeverWritesAreRefused) {
    using Id = FaceFileId;
    struct Case {
        const char* what;
        FaceFileId file;
        int64_t offset;
        size_t len;
        bool accepted;
    };
    const int64_t tiny0 = RecordPixelOffset(FaceSize::Tiny, 0);
    const Case cases[] = {
        {"a tiny record's pixels", Id::BaseTiny, RecordPixelOffset(FaceSize::Tiny, 2), 1280, true},
        {"a face point", Id::BasePoints, 6, 2, true},
        {"the last expansion face point", Id::ExpansionPoints, 98, 2, true},
        {"the archive header", Id::BaseTiny, 0, 4, false},
        {"a record header", Id::BaseTiny, tiny0 - kRecordHeaderBytes, 1280, false},
        {"half a record", Id::BaseTiny, tiny0, 640, false},
        {"a record and a half", Id::BaseTiny, tiny0, 1920, false},
        {"the whole file", Id::BaseTiny, 0, 4000, false},
        {"between records", Id::BaseTiny, tiny0 + 8, 1280, false},
        {"a small image in the tiny archive", Id::BaseTiny, tiny0, 5120, false},
        {"half a face point", Id::BasePoints, 7, 2, false},
        {"a face point past the set", Id::ExpansionPoints, 100, 2, false},
        {"bytes past the points a save writes", Id::BasePoints, 1572, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSaveWrite(c.file, c.offset, c.len), c.accepted);
        SaveJournal journal = SmallJournal();
        journal.sizes[size_t(c.file)] = 10000;
        journal.records = {JournalRecord{c.file, c.offset, std::vector<uint8_t>(c.len, 1)}};
        const std::vector<uint8_t> bytes = EncodeSaveJournal(journal);
        EXPECT_EQ(DecodeSaveJournal(bytes.data(), bytes.size()).has_value(), c.accepted);
    }
}

TEST(SaveJournalPlace, OnePerGameDirectoryInTheUsersDataFolder) {
    TempDir dir;
    const std::filesystem::path a = SaveJournalPath(dir.SubFolder("a"));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.parent_path().parent_path(), UserDataFolder()) << a;
    EXPECT_NE(a, SaveJournalPath(dir.SubFolder("b")));
    // However the folder is spelt.
    EXPECT_EQ(a, SaveJournalPath(dir.Folder() / "a"));
    EXPECT_EQ(a, SaveJournalPath(dir.Folder() / "b" / ".." / "a" / ""));
}

class JournalTest : public test::OpenStoreTest {
protected:
    std::vector<uint8_t> Record(int slot, FaceSize size) const {
        const FaceAddress address = store.AddressOf(slot);
        return test::ReadAt(File(ArchiveFile(address.set, size)), RecordPixelOffset(size, address.record),
                            size_t(FacePixelBytes(size)));
    }
    std::vector<uint8_t> Point(int slot) const {
        const FaceAddress address = store.AddressOf(slot);
        return test::ReadAt(File(PointFile(address.set)), FacePointOffset(address.record), kFacePointBytes);
    }
    // A record writing bytes at offset of the file, made against what the file holds there now.
    JournalRecord RecordOf(FaceFileId id, int64_t offset, std::vector<uint8_t> bytes) const {
        const std::vector<uint8_t> now = test::ReadAt(File(id), offset, bytes.size());
        const std::vector<uint64_t> replaced = JournalBlockHashes(offset, now.data(), now.size());
        return JournalRecord{id, offset, std::move(bytes), replaced};
    }
    // The journal of a save of the given slots, every image filled with value.
    SaveJournal JournalOf(const std::vector<int>& slots, uint8_t value) const {
        SaveJournal journal;
        journal.gameDir = PathText(CanonicalFolder(dir.Folder()));
        journal.sizes.fill(-1);
        for (int slot : slots) {
            const FaceAddress address = store.AddressOf(slot);
            for (FaceSize size : kAllFaceSizes) {
                const FaceFileId id = ArchiveFile(address.set, size);
                journal.sizes[size_t(id)] = int64_t(fs::file_size(File(id)));
                journal.identities[size_t(id)] = test::IdentityOfFile(File(id));
                journal.records.push_back(RecordOf(id, RecordPixelOffset(size, address.record),
                                                   std::vector<uint8_t>(size_t(FacePixelBytes(size)), value)));
            }
        }
        return journal;
    }
    std::vector<uint8_t> JournalFor(const std::vector<int>& slots, uint8_t value) const {
        return EncodeSaveJournal(JournalOf(slots, value));
    }
    void PlaceJournal(const std::vector<uint8_t>& bytes) const {
        fs::create_directories(fs::path(SaveJournalPath(dir.Folder())).parent_path());
        test::WriteBytes(SaveJournalPath(dir.Folder()), bytes);
    }
    void TearDown() override {
        // Journals set aside by a test go with it.
        const fs::path journals = fs::path(SaveJournalPath(dir.Folder())).parent_path();
        const std::string stem = SaveJournalPath(dir.Folder()).stem().string();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(journals, ec))
            if (entry.path().filename().string().rfind(stem, 0) == 0) fs::remove(entry.path(), ec);
    }
};

// A journal still pending when a backup is restored belongs to the replaced
// files: the restore sets it aside, so the next opening keeps the restored faces.
TEST_F(JournalTest, ARestoreSetsAPendingJournalAside) {
    Open();
    const std::vector<uint8_t> before = Record(1, FaceSize::Small);
    test::TempDir backup;
    const std::string small(FaceFileName(ArchiveFile(FaceSet::Base, FaceSize::Small)));
    fs::copy_file(File(ArchiveFile(FaceSet::Base, FaceSize::Small)), backup.Path() / small);
    store.CloseFiles();
    PlaceJournal(JournalFor({1}, 0x5A));

    const CopyReport report = RestoreFiles(backup.Folder(), dir.Folder());
    ASSERT_TRUE(report.Ok());
    EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder())));
    ASSERT_FALSE(report.journalSetAside.empty());
    EXPECT_TRUE(fs::exists(report.journalSetAside));
    EXPECT_EQ(CompleteSaveJournal(dir.Folder()).state, JournalState::None);
    EXPECT_EQ(Record(1, FaceSize::Small), before);
}

TEST_F(JournalTest, ASaveLeavesNoJournalBehind) {
    Open();
    test::ReplaceFace(store, 1);
    ASSERT_TRUE(store.Save().Ok());
    EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder())));
    EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder()) += ".part"));
    EXPECT_EQ(CompleteSaveJournal(dir.Folder()).state, JournalState::None);
}

TEST_F(JournalTest, OpeningCompletesAJournalAndRemovesIt) {
    Open();
    store.CloseFiles();
    PlaceJournal(JournalFor({1, 790}, 0x5A));
    const JournalOutcome outcome = CompleteSaveJournal(dir.Folder());
    EXPECT_EQ(outcome.state, JournalState::Completed);
    EXPECT_EQ(outcome.records, 6);
    EXPECT_EQ(outcome.path, SaveJournalPath(dir.Folder()));
    EXPECT_FALSE(fs::exists(outcome.path));
    for (int slot : {1, 790})
        for (FaceSize size : kAllFaceSizes)
            EXPECT_EQ(Record(slot, size), std::vector<uint8_t>(size_t(FacePixelBytes(size)), 0x5A)) << slot;
    EXPECT_EQ(Record(2, FaceSize::Small), test::RecordPattern(FaceSet::Base, FaceSize::Small, 2));
}

// Torn, another size, another folder's: renamed aside, named, not applied.
TEST_F(JournalTest, AJournalThatIsTornOrDoesNotMatchIsSetAside) {
    Open();
    store.CloseFiles();
    const std::vector<uint8_t> good = JournalFor({1}, 0x5A);
    std::vector<uint8_t> torn(good.begin(), good.end() - 3);
    std::vector<uint8_t> otherDir;
    {
        SaveJournal journal = *DecodeSaveJournal(good.data(), good.size());
        journal.gameDir += "-elsewhere";
        otherDir = EncodeSaveJournal(journal);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool growFile;
        JournalProblem problem;
        bool copyFiles = false;  // another installation copied over: same names and sizes, other files
    };
    const Case cases[] = {
        {"torn", torn, false, JournalProblem::Torn},
        {"other size", good, true, JournalProblem::OtherFiles},
        {"other folder", otherDir, false, JournalProblem::OtherFiles},
        {"another installation's files", good, false, JournalProblem::OtherFiles, true},
    };
    const fs::path small = File(FaceFileId::BaseSmall);
    const std::vector<uint8_t> before = test::ReadBytes(small);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceJournal(c.bytes);
        if (c.growFile) fs::resize_file(small, fs::file_size(small) + 1);
        if (c.copyFiles) {
            for (int i = 0; i < kFaceFileCount; ++i) {
                const fs::path file = File(FaceFileId(i));
                fs::copy_file(file, file.string() + ".copy");
                fs::remove(file);
                fs::rename(file.string() + ".copy", file);
            }
        }
        const JournalOutcome outcome = CompleteSaveJournal(dir.Folder());
        if (c.growFile) fs::resize_file(small, before.size());
        EXPECT_EQ(outcome.state, JournalState::SetAside);
        EXPECT_EQ(outcome.problem, c.problem);
        EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder())));
        ASSERT_TRUE(fs::exists(outcome.path)) << outcome.path;
        EXPECT_EQ(test::ReadBytes(outcome.path), c.bytes);
        EXPECT_EQ(test::ReadBytes(small), before);
        EXPECT_EQ(CompleteSaveJournal(dir.Folder()).state, JournalState::None);
    }
}

// While another program holds the files it may be saving right now: opening
// the directory neither reads, applies nor sets aside the journal there.
TEST_F(JournalTest, AJournalIsNotLookedAtWhileAnotherHoldsTheFiles) {
    Open();  // a save of another program, its journal in place
    PlaceJournal(JournalFor({1}, 0x5A));
    FaceStore second;
    ASSERT_TRUE(second.Initialize());
    const OpenReport busy = OpenGameDirectory(second, dir.Folder());
    EXPECT_EQ(busy.journal.state, JournalState::None);
    EXPECT_FALSE(busy.opened);
    EXPECT_EQ(busy.check.failure.problem, CheckProblem::InUse);
    EXPECT_TRUE(fs::exists(SaveJournalPath(dir.Folder())));
    EXPECT_EQ(Record(1, FaceSize::Tiny), test::RecordPattern(FaceSet::Base, FaceSize::Tiny, 1));

    store.CloseFiles();  // that program ended without removing its journal
    const OpenReport opened = OpenGameDirectory(second, dir.Folder());
    EXPECT_EQ(opened.journal.state, JournalState::Completed);
    EXPECT_TRUE(opened.opened);
    EXPECT_EQ(Record(1, FaceSize::Tiny), std::vector<uint8_t>(kTinyPixelBytes, 0x5A));
}

// After a save was cut off the folder was renamed: the journal, under the
// old path's name, is of these very files and of the bytes they hold, so
// opening the renamed folder completes it, saying where it was made.
TEST_F(JournalTest, AJournalLeftByARenamedFolderIsCompletedThere) {
    const test::OwnUserDataFolder data;  // only this test's journals are looked at
    Open();
    store.CloseFiles();
    PlaceJournal(JournalFor({1, 790}, 0x5A));
    const std::filesystem::path oldFolder = CanonicalFolder(dir.Folder());
    const std::filesystem::path journal = SaveJournalPath(dir.Folder());
    const fs::path renamed = dir.Path().string() + "-renamed";
    fs::rename(dir.Path(), renamed);
    FaceStore opened;
    ASSERT_TRUE(opened.Initialize());
    const OpenReport report = OpenGameDirectory(opened, renamed);
    opened.CloseFiles();
    const JournalOutcome again = CompleteSaveJournal(renamed);
    fs::rename(renamed, dir.Path());

    EXPECT_TRUE(report.opened);
    EXPECT_EQ(report.journal.state, JournalState::Completed);
    EXPECT_EQ(report.journal.movedFrom, oldFolder);
    EXPECT_EQ(report.journal.records, 6);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_EQ(again.state, JournalState::None);
    for (int slot : {1, 790})
        for (FaceSize size : kAllFaceSizes)
            EXPECT_EQ(Record(slot, size), std::vector<uint8_t>(size_t(FacePixelBytes(size)), 0x5A)) << slot;
}

#ifndef _WIN32
// While such a journal cannot be applied (a game file refuses writing),
// every opening says again which faces the cut-off save may have left half
// written, until one can complete it.
TEST_F(JournalTest, ARenamedFoldersFacesAreNamedUntilItsJournalIsCompleted) {
    const test::OwnUserDataFolder data;
    Open();
    store.CloseFiles();
    SaveJournal cut = JournalOf({1, 2}, 0x5A);
    test::WriteAt(File(FaceFileId::BaseLarge), cut.records[0].offset, cut.records[0].bytes);  // [001] half written
    PlaceJournal(EncodeSaveJournal(cut));
    const fs::path oldFolder = CanonicalFolder(dir.Folder());
    const fs::path renamed = dir.Path().string() + "-renamed";
    fs::rename(dir.Path(), renamed);
    const fs::path& folder = renamed;
    std::vector<JournalOutcome> outcomes;
    {
        const test::ReadOnlyFile readOnly(test::GameFile(renamed, FaceFileId::BaseTiny));
        if (readOnly.Works()) {
            for (int opening = 0; opening < 2; ++opening) outcomes.push_back(CompleteSaveJournal(folder));
        }
    }
    const JournalOutcome completed = CompleteSaveJournal(folder);
    fs::rename(renamed, dir.Path());
    if (outcomes.empty()) GTEST_SKIP() << "a file cannot be made read-only here";
    for (const JournalOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.state, JournalState::NotApplied);
        EXPECT_EQ(outcome.problem, JournalProblem::FilesUnwritable);
        EXPECT_EQ(outcome.movedFrom, oldFolder);
        EXPECT_EQ(outcome.faceLabels, std::vector<int>{1});
    }
    EXPECT_EQ(completed.state, JournalState::Completed);
    EXPECT_EQ(completed.movedFrom, oldFolder);
    EXPECT_EQ(completed.records, 5);
    EXPECT_EQ(Record(2, FaceSize::Tiny), std::vector<uint8_t>(kTinyPixelBytes, 0x5A));
}
#endif

// A folder of hard links to the same files is another game directory with
// a journal of its own: opening this one leaves that journal alone.
TEST_F(JournalTest, AJournalOfAnotherFolderOfTheSameFilesIsLeftAlone) {
    const test::OwnUserDataFolder data;
    Open();
    store.CloseFiles();
    const TempDir twin;
    for (int i = 0; i < kFaceFileCount; ++i)
        fs::create_hard_link(File(FaceFileId(i)), test::GameFile(twin.Path(), FaceFileId(i)));
    PlaceJournal(JournalFor({1}, 0x5A));
    FaceStore opened;
    ASSERT_TRUE(opened.Initialize());
    EXPECT_EQ(OpenGameDirectory(opened, twin.Folder()).journal.state, JournalState::None);
    opened.CloseFiles();
    EXPECT_TRUE(fs::exists(SaveJournalPath(dir.Folder())));
    fs::remove(SaveJournalPath(dir.Folder()));
}

// A link (symbolic or hard) to a game file where the journal's part is
// written is only a name to drop: the game file keeps its length.
TEST_F(JournalTest, ALinkWhereTheJournalsPartGoesIsNeverWrittenThrough) {
    for (bool symbolic : {false, true}) {
#ifdef _WIN32
        if (symbolic) continue;  // symbolic links need privileges on Windows
#endif
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        test::MakeSparseGameDir(dir.Path());
        const fs::path large = File(FaceFileId::BaseLarge);
        const std::filesystem::path part = SaveJournalPath(dir.Folder()) += ".part";
        fs::create_directories(fs::path(part).parent_path());
        fs::remove(part);
        if (symbolic)
            fs::create_symlink(large, part);
        else
            fs::create_hard_link(large, part);
        Open();
        test::ReplaceFace(store, 1, [](FaceSize size, uint8_t* image) {
            if (size == FaceSize::Large) std::fill_n(image, FacePixelBytes(size), 9);
        });
        EXPECT_TRUE(store.Save().Ok());
        store.CloseFiles();
        EXPECT_EQ(int64_t(fs::file_size(large)), ExpectedArchiveBytes(FaceSet::Base, FaceSize::Large));
        EXPECT_EQ(Record(1, FaceSize::Large), std::vector<uint8_t>(kLargePixelBytes, 9));
        EXPECT_EQ(Record(2, FaceSize::Large), test::RecordPattern(FaceSet::Base, FaceSize::Large, 2));
        EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder())));
        // Where the name would not go (Windows), the part took another one.
        if (fs::exists(part)) {
            EXPECT_TRUE(fs::equivalent(part, large));
        }
        fs::remove(part);
    }
}

// A write or flush into a game file that fails leaves the journal in place:
// the next save, or the next opening, writes its records again.
TEST_F(JournalTest, AFailedWriteOrFlushKeepsTheJournalUntilItIsApplied) {
    struct Case {
        const char* what;
        bool failFlush;
        bool completeBySaving;  // else by opening the directory again
    };
    const Case cases[] = {
        {"write, then a save", false, true},
        {"write, then an opening", false, false},
        {"flush, then a save", true, true},
        {"flush, then an opening", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        test::ReplaceFace(store, 785, [](FaceSize size, uint8_t* image) {
            if (size == FaceSize::Small) std::fill_n(image, FacePixelBytes(size), 3);
        });
        const std::string small = FaceFileName(FaceFileId::BaseSmall).data();
        auto isSmall = [&](const std::filesystem::path& path) { return test::FileNameOf(path) == small; };
        if (c.failFlush)
            SetFlushFaultHookForTesting(isSmall);
        else
            SetWriteFaultHookForTesting([&](const std::filesystem::path& path, int64_t, size_t) { return isSmall(path); });
        const SaveResult failed = store.Save();
        SetFlushFaultHookForTesting(nullptr);
        SetWriteFaultHookForTesting(nullptr);
        EXPECT_FALSE(failed.Ok());
        EXPECT_TRUE(failed.journalKept);
        EXPECT_EQ(failed.journalPath, SaveJournalPath(dir.Folder()));
        EXPECT_TRUE(fs::exists(SaveJournalPath(dir.Folder())));
        EXPECT_EQ(store.DirtyFlags(785), ImageBit(FaceSize::Small)) << "the large and tiny images were written";

        if (c.completeBySaving) {
            EXPECT_TRUE(store.Save().Ok());
        } else {
            FaceStore next;
            ASSERT_TRUE(next.Initialize());
            store.CloseFiles();
            EXPECT_EQ(OpenGameDirectory(next, dir.Folder()).journal.state, JournalState::Completed);
        }
        store.CloseFiles();
        EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder())));
        EXPECT_EQ(Record(785, FaceSize::Small), std::vector<uint8_t>(kSmallPixelBytes, 3));
    }
}

// The journal a failed save kept is gone by the next save (removed by hand,
// or set aside as torn): nothing is left to complete, so the next save
// writes the faces still pending instead of refusing every save from then on.
TEST_F(JournalTest, ASaveGoesOnOnceTheKeptJournalIsGone) {
    const struct {
        const char* what;
        bool tear;  // else removed
    } cases[] = {{"removed", false}, {"torn", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const test::OwnUserDataFolder data;  // the torn journal goes aside in a folder of its own
        Open();
        const std::vector<uint8_t> image = test::FilledImage(FaceSize::Small, 0x3C);
        store.StoreImage(785, FaceSize::Small, image.data());
        {
            const test::WriteRecorder failing(std::string(FaceFileName(FaceFileId::BaseSmall)));
            ASSERT_TRUE(store.Save().journalKept);
        }
        const fs::path journal = SaveJournalPath(dir.Folder());
        if (c.tear)
            test::WriteBytes(journal, std::vector<uint8_t>(64, 0xEE));
        else
            fs::remove(journal);

        const SaveResult next = store.Save();
        EXPECT_TRUE(next.Ok());
        EXPECT_FALSE(next.journalKept);
        EXPECT_FALSE(store.HasKeptJournal());
        EXPECT_EQ(store.DirtyFlags(785), 0);
        EXPECT_EQ(Record(785, FaceSize::Small), image);
        store.CloseFiles();
    }
}

// Another program working on the files: the journal waits, and no save may
// write over it meanwhile.
TEST_F(JournalTest, AJournalWaitsWhileTheFilesAreHeld) {
    Open();
    PlaceJournal(JournalFor({1}, 0x5A));
    const JournalOutcome held = CompleteSaveJournal(dir.Folder());  // the store holds them
    EXPECT_EQ(held.state, JournalState::NotApplied);
    EXPECT_EQ(held.problem, JournalProblem::FilesHeld);
    EXPECT_TRUE(fs::exists(SaveJournalPath(dir.Folder())));

    test::ReplaceFace(store, 2);
    const SaveResult refused = store.Save();
    EXPECT_TRUE(refused.journalFailed);
    ASSERT_EQ(refused.failures.size(), 1u);
    EXPECT_EQ(refused.failures[0].parts, kImageBits);
    EXPECT_TRUE(fs::exists(SaveJournalPath(dir.Folder())));

    store.CloseFiles();
    EXPECT_EQ(CompleteSaveJournal(dir.Folder()).state, JournalState::Completed);
    EXPECT_EQ(Record(1, FaceSize::Tiny), std::vector<uint8_t>(kTinyPixelBytes, 0x5A));
}

TEST_F(JournalTest, WithoutAJournalNothingIsWrittenInPlace) {
    const test::OwnUserDataFolder data;
    Open();
    // The journal folder cannot be made: a file stands where it should be.
    const fs::path journals = fs::path(SaveJournalPath(dir.Folder())).parent_path();
    const fs::path moved = journals.string() + ".away";
    fs::create_directories(journals);
    fs::rename(journals, moved);
    test::WriteBytes(journals, {1});
    test::ReplaceFace(store, 1, [](FaceSize size, uint8_t* image) {
        if (size == FaceSize::Large) std::fill_n(image, FacePixelBytes(size), 9);
    });
    const SaveResult result = store.Save();
    fs::remove(journals);
    fs::rename(moved, journals);
    EXPECT_TRUE(result.journalFailed);
    EXPECT_EQ(result.journalPath, SaveJournalPath(dir.Folder()));
    EXPECT_EQ(store.DirtyFlags(1), kImageBits);
    EXPECT_EQ(Record(1, FaceSize::Large), test::RecordPattern(FaceSet::Base, FaceSize::Large, 1));
    EXPECT_TRUE(store.Save().Ok()) << "saved once the journal can be written";
    EXPECT_EQ(Record(1, FaceSize::Large), std::vector<uint8_t>(kLargePixelBytes, 9));
}

// A journal left behind after the files were all written (cut off before
// its removal) writes the same bytes again.
TEST_F(JournalTest, AJournalLeftAfterACompleteSaveChangesNothing) {
    Open();
    std::vector<uint8_t> kept;
    const std::filesystem::path journal = SaveJournalPath(dir.Folder());
    SetWriteFaultHookForTesting([&](const std::filesystem::path& file, int64_t, size_t) {
        const std::string path = PathText(file);
        if (kept.empty() && path.rfind(PathText(UserDataFolder()), 0) != 0) kept = test::ReadBytes(journal);
        return false;
    });
    test::ReplaceFace(store, 785, [](FaceSize size, uint8_t* image) {
        if (size == FaceSize::Small) std::fill_n(image, FacePixelBytes(size), 3);
    });
    const bool saved = store.Save().Ok();
    SetWriteFaultHookForTesting(nullptr);
    ASSERT_TRUE(saved);
    ASSERT_FALSE(kept.empty());
    store.CloseFiles();
    const std::vector<uint8_t> after = test::ReadBytes(File(FaceFileId::BaseSmall));
    PlaceJournal(kept);
    EXPECT_EQ(CompleteSaveJournal(dir.Folder()).state, JournalState::Completed);
    EXPECT_EQ(test::ReadBytes(File(FaceFileId::BaseSmall)), after);
}

// What the files hold where each record goes decides: a journal is applied
// only to the bytes it was written against. Each record's place holds its
// old bytes (o), its new ones (n), pages of both (m, as a power cut leaves
// them) or something else (x); a save cut off may have left anything in the
// one record it was writing, after which it wrote nothing.
TEST_F(JournalTest, AJournalIsAppliedOnlyToTheBytesItWasWrittenAgainst) {
    struct Case {
        const char* places;  // [001] large, small, tiny, then [002]'s
        bool ended;          // the save ran to its end, some writes failing
        JournalState state;
        int rewritten;
        std::vector<int> otherFaces;
        std::vector<int> halfWritten;
    };
    const Case cases[] = {
        {"oooooo", false, JournalState::Completed, 6, {}, {}},
        {"nnnnnn", false, JournalState::Completed, 0, {}, {}},
        {"nnnmoo", false, JournalState::Completed, 3, {}, {}},
        {"mmnnmo", false, JournalState::Completed, 4, {}, {}},
        {"nxoooo", false, JournalState::Completed, 5, {}, {}},
        {"nnnnno", true, JournalState::Completed, 1, {}, {}},
        {"xnoooo", false, JournalState::SetAside, 0, {1}, {}},
        {"xoonoo", false, JournalState::SetAside, 0, {1}, {2}},
        {"nnnxxo", false, JournalState::SetAside, 0, {2}, {}},
        {"nnnnnx", true, JournalState::SetAside, 0, {2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        Open();
        store.CloseFiles();
        SaveJournal journal = JournalOf({1, 2}, 0x5A);
        journal.ended = c.ended;
        for (size_t i = 0; i < journal.records.size(); ++i) {
            const JournalRecord& record = journal.records[i];
            std::vector<uint8_t> place = test::ReadAt(File(record.file), record.offset, record.bytes.size());
            for (size_t at = 0; at < place.size(); ++at) {
                const bool page = (record.offset + int64_t(at)) / kJournalBlockBytes % 2 == 0;
                const char how = c.places[i];
                if (how == 'n' || (how == 'm' && page)) place[at] = record.bytes[at];
                if (how == 'x') place[at] = uint8_t(at);
            }
            test::WriteAt(File(record.file), record.offset, place);
        }
        const std::vector<uint8_t> large = test::ReadBytes(File(FaceFileId::BaseLarge));
        PlaceJournal(EncodeSaveJournal(journal));
        const JournalOutcome outcome = CompleteSaveJournal(dir.Folder());
        EXPECT_EQ(outcome.state, c.state);
        EXPECT_EQ(outcome.otherLabels, c.otherFaces);
        EXPECT_EQ(outcome.faceLabels, c.halfWritten);
        EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder())));
        if (c.state == JournalState::Completed) {
            EXPECT_EQ(outcome.records, c.rewritten);
            for (const JournalRecord& record : journal.records)
                EXPECT_EQ(test::ReadAt(File(record.file), record.offset, record.bytes.size()), record.bytes);
        } else {
            EXPECT_EQ(outcome.problem, JournalProblem::OtherFiles);
            EXPECT_EQ(test::ReadBytes(File(FaceFileId::BaseLarge)), large) << "left alone";
            fs::remove(outcome.path);
        }
        fs::remove_all(dir.Path());
    }
}

// Another installation copied over the folder with cp, which writes into
// the files in place: the same files, the same sizes, other faces. The
// journal of a save that failed or was cut off there is set aside, not
// applied over them.
TEST_F(JournalTest, AJournalIsNotAppliedOverAnotherInstallationCopiedInPlace) {
    for (bool cutOff : {false, true}) {
        SCOPED_TRACE(cutOff ? "a save cut off" : "a save that failed");
        Open();
        if (cutOff) {
            store.CloseFiles();
            PlaceJournal(JournalFor({1, 784}, 0x5A));
        } else {
            for (int slot : {1, 784})
                for (FaceSize size : kAllFaceSizes)
                    store.StoreImage(slot, size, std::vector<uint8_t>(size_t(FacePixelBytes(size)), 0x5A).data());
            const test::WriteRecorder failing(std::string(FaceFileName(FaceFileId::BaseSmall)));
            ASSERT_TRUE(store.Save().journalKept);
            store.CloseFiles();
        }
        const TempDir other;
        test::SparseDirOptions empty;
        empty.filled = {};
        test::MakeSparseGameDir(other.Path(), empty);
        std::array<FileIdentity, kFaceFileCount> identities;
        for (int i = 0; i < kFaceFileCount; ++i) {
            identities[size_t(i)] = test::IdentityOfFile(File(FaceFileId(i)));
            test::WriteBytes(File(FaceFileId(i)), test::ReadBytes(test::GameFile(other.Path(), FaceFileId(i))));
            ASSERT_EQ(test::IdentityOfFile(File(FaceFileId(i))), identities[size_t(i)]) << "written in place";
        }

        const JournalOutcome outcome = CompleteSaveJournal(dir.Folder());
        EXPECT_EQ(outcome.state, JournalState::SetAside);
        EXPECT_EQ(outcome.problem, JournalProblem::OtherFiles);
        EXPECT_EQ(outcome.otherLabels, (std::vector<int>{1, 784}));
        for (int i = 0; i < kFaceFileCount; ++i)
            EXPECT_EQ(test::ReadBytes(File(FaceFileId(i))), test::ReadBytes(test::GameFile(other.Path(), FaceFileId(i))));
        fs::remove(outcome.path);
        fs::remove_all(dir.Path());
    }
}

// Two users of one game, each with a journal folder of their own: the
// second saves face [002] while the first one's journal is kept. The
// first user's next opening leaves the second one's face alone.
TEST_F(JournalTest, AJournalIsNotAppliedOverAnotherUsersSave) {
    const test::OwnUserDataFolder first;
    Open();
    for (int slot : {1, 2})
        for (FaceSize size : kAllFaceSizes)
            store.StoreImage(slot, size, std::vector<uint8_t>(size_t(FacePixelBytes(size)), 0x5A).data());
    {
        const test::WriteRecorder failing(std::string(FaceFileName(FaceFileId::BaseLarge)));
        ASSERT_TRUE(store.Save().journalKept);
    }
    store.CloseFiles();
    const std::vector<uint8_t> second = test::FilledImage(FaceSize::Large, 0x77);
    {
        const test::OwnUserDataFolder own;
        FaceStore other;
        ASSERT_TRUE(other.Initialize());
        const OpenReport report = OpenGameDirectory(other, dir.Folder());
        ASSERT_TRUE(report.opened);
        EXPECT_EQ(report.journal.state, JournalState::None) << "the first user's journal is not this user's";
        other.StoreImage(2, FaceSize::Large, second.data());
        ASSERT_TRUE(other.Save().Ok());
    }

    FaceStore opened;
    ASSERT_TRUE(opened.Initialize());
    const JournalOutcome outcome = OpenGameDirectory(opened, dir.Folder()).journal;
    opened.CloseFiles();
    EXPECT_EQ(outcome.state, JournalState::SetAside);
    EXPECT_EQ(outcome.problem, JournalProblem::OtherFiles);
    EXPECT_EQ(outcome.otherLabels, std::vector<int>{2});
    EXPECT_EQ(outcome.faceLabels, std::vector<int>{1}) << "its large image's write had failed";
    EXPECT_EQ(Record(2, FaceSize::Large), second);
}

// Leftovers go at start once a week old or when their game directory is
// gone: parts of journals a cut-off save never finished, and journals set
// aside. Set-aside journals are listed with their age meanwhile.
TEST_F(JournalTest, JournalLeftoversGoOnceOldOrTheirFolderIsGone) {
    const test::OwnUserDataFolder data;
    Open();
    store.CloseFiles();
    const TempDir goneDir;
    const fs::path gone = goneDir.SubFolder("gone");
    const fs::path journals = SaveJournalPath(dir.Folder()).parent_path();
    fs::create_directories(journals);
    auto place = [&](const fs::path& folder, const std::string& suffix) {
        SaveJournal journal;
        journal.gameDir = PathText(CanonicalFolder(folder));
        journal.sizes.fill(-1);
        fs::path name = SaveJournalPath(folder).replace_extension();
        name += suffix;
        test::WriteBytes(name, EncodeSaveJournal(journal));
        return name;
    };
    auto setAsideAgo = [](int64_t seconds) {
        const std::time_t when = std::time(nullptr) - std::time_t(seconds);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::localtime(&when));
        return std::string("-set-aside-") + text + ".journal";
    };
    constexpr int64_t kDay = 24 * 60 * 60;
    const fs::path youngPart = place(dir.Folder(), ".journal.part");
    const fs::path oldPart = place(dir.Folder(), ".journal.part-Xy12");
    fs::last_write_time(oldPart, fs::file_time_type::clock::now() - std::chrono::hours(24 * 8));
    const fs::path gonePart = place(gone, ".journal.part");
    const fs::path youngAside = place(dir.Folder(), setAsideAgo(2 * kDay));
    const fs::path oldAside = place(dir.Folder(), setAsideAgo(8 * kDay));
    const fs::path goneAside = place(gone, setAsideAgo(kDay));
    const fs::path pending = place(gone, ".journal");  // a save to complete: never a leftover
    fs::remove_all(goneDir.Path() / "gone");

    const std::vector<SetAsideJournal> listed = SetAsideJournals(dir.Folder());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path, oldAside);
    EXPECT_EQ(listed[1].path, youngAside);
    EXPECT_NEAR(double(listed[1].ageSeconds), double(2 * kDay), 60.0);

    EXPECT_EQ(RemoveJournalLeftovers(), 4);
    for (const fs::path& kept : {youngPart, youngAside, pending}) EXPECT_TRUE(fs::exists(kept)) << kept;
    for (const fs::path& removed : {oldPart, gonePart, oldAside, goneAside})
        EXPECT_FALSE(fs::exists(removed)) << removed;
}

#ifndef _WIN32
// The save is run in a child process that, at its k-th write, for every k,
// dies (_exit, as at SIGKILL) before the write or after writing half of it
// as garbage, or sees that write fail (a full disk), or sees its k-th flush
// fail (a device that lost the data) and carries on. The next opening must
// find every face wholly old or wholly new.
class InterruptedSaveTest : public JournalTest {
protected:
    enum class Fault { Cut, Tear, FailedWrite, FailedFlush };
    struct Face {
        int slot;
        std::array<std::vector<uint8_t>, kFaceSizeCount> images;
        std::vector<uint8_t> point;
    };
    Face Read(int slot) const {
        Face face{slot, {}, Point(slot)};
        for (FaceSize size : kAllFaceSizes) face.images[size_t(SizeIndex(size))] = Record(slot, size);
        return face;
    }
    static uint8_t NewValue(int slot) { return uint8_t(0x40 + slot % 97); }
    // An edit of all three images moves the face point too; a batch import does not.
    static bool MovesPoints(const std::vector<FaceSize>& sizes) { return sizes.size() == kFaceSizeCount; }
    static bool IsNew(const Face& face, FaceSize size) {
        return face.images[size_t(SizeIndex(size))] == std::vector<uint8_t>(size_t(FacePixelBytes(size)), NewValue(face.slot));
    }

    // Runs the save in a child with the fault at its k-th write (flush);
    // true when the fault happened (false: the save ended with fewer).
    bool SaveFaultedAt(int k, Fault fault, const std::vector<int>& slots, const std::vector<FaceSize>& sizes) {
        const pid_t child = fork();
        if (child == 0) {
            FaceStore saver;
            if (!saver.Initialize() || !OpenGameDirectory(saver, dir.Folder()).opened) _exit(3);
            for (int slot : slots) {
                for (FaceSize size : sizes)
                    saver.StoreImage(slot, size, std::vector<uint8_t>(size_t(FacePixelBytes(size)), NewValue(slot)).data());
                if (!MovesPoints(sizes)) continue;
                *saver.FacePointOf(slot) = FacePoint{NewValue(slot), uint8_t(slot % 50)};
                test::FlagFacePoint(saver, slot);
            }
            int count = 0;
            bool faulted = false;
            if (fault == Fault::FailedFlush) {
                SetFlushFaultHookForTesting([&](const std::filesystem::path&) {
                    faulted = faulted || ++count == k;
                    return count == k;
                });
            } else {
                SetWriteFaultHookForTesting([&](const std::filesystem::path& file, int64_t offset, size_t len) {
                    const std::string path = PathText(file);
                    if (++count < k) return false;
                    if (fault == Fault::FailedWrite) {
                        faulted = faulted || count == k;
                        return count == k;
                    }
                    if (fault == Fault::Tear) {
                        const int fd = ::open(path.c_str(), O_WRONLY);
                        const std::vector<uint8_t> junk(len / 2 + 1, 0xEE);
                        if (fd >= 0 && ::pwrite(fd, junk.data(), junk.size(), off_t(offset)) < 0) _exit(4);
                    }
                    _exit(0);
                });
            }
            saver.Save();
            _exit(faulted ? 0 : 1);  // 1: the save ended before fault k
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_NE(WEXITSTATUS(status), 3);
        EXPECT_NE(WEXITSTATUS(status), 4);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Faults the save at every write (flush) in turn; returns the runs made
    // and counts the torn faces.
    int RunEveryFault(const std::vector<int>& slots, const std::vector<FaceSize>& sizes, int& torn) {
        int runs = 0;
        for (Fault fault : {Fault::Cut, Fault::Tear, Fault::FailedWrite, Fault::FailedFlush}) {
            for (int k = 1;; ++k) {
                Open();
                std::vector<Face> before;
                for (int slot : slots) before.push_back(Read(slot));
                store.CloseFiles();
                const bool faulted = SaveFaultedAt(k, fault, slots, sizes);
                ++runs;
                FaceStore next;
                EXPECT_TRUE(next.Initialize());
                const JournalOutcome outcome = OpenGameDirectory(next, dir.Folder()).journal;
                next.CloseFiles();
                EXPECT_NE(outcome.state, JournalState::SetAside) << k;
                EXPECT_NE(outcome.state, JournalState::NotApplied) << k;
                int newFaces = 0;
                for (const Face& old : before) {
                    const Face now = Read(old.slot);
                    const std::vector<uint8_t> newPoint =
                        MovesPoints(sizes) ? std::vector<uint8_t>{NewValue(old.slot), uint8_t(old.slot % 50)} : old.point;
                    bool allNew = now.point == newPoint;
                    for (FaceSize size : kAllFaceSizes) {
                        const bool changed = std::find(sizes.begin(), sizes.end(), size) != sizes.end();
                        allNew = allNew && (changed ? IsNew(now, size)
                                                    : now.images[size_t(SizeIndex(size))] == old.images[size_t(SizeIndex(size))]);
                    }
                    const bool allOld = now.images == old.images && now.point == old.point;
                    if (!allNew && !allOld) ++torn;
                    newFaces += allNew ? 1 : 0;
                }
                // One save is all or nothing, and a whole save is whole.
                EXPECT_TRUE(newFaces == 0 || newFaces == int(slots.size())) << "k " << k << " fault " << int(fault);
                if (!faulted) {
                    EXPECT_EQ(newFaces, int(slots.size()));
                    break;
                }
                fs::remove_all(dir.Path());
            }
        }
        return runs;
    }
};

TEST_F(InterruptedSaveTest, NoFaceIsTornWhereverTheSaveStopsOrFails) {
    int torn = 0, runs = 0;
    // An edit of faces in both sets, every size and its face point...
    runs += RunEveryFault({1, 784, 790}, {FaceSize::Large, FaceSize::Small, FaceSize::Tiny}, torn);
    // ...and a batch import of one size.
    std::vector<int> batch;
    for (int slot = 40; slot < 80; ++slot) batch.push_back(slot);
    runs += RunEveryFault(batch, {FaceSize::Small}, torn);
    EXPECT_GE(runs, 100);
    EXPECT_EQ(torn, 0) << "in " << runs << " runs";
    std::printf("%d cut-off or failing saves, %d torn faces\n", runs, torn);
}
#endif

}  // namespace
}  // namespace morvex

