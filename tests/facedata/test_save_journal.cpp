// The save journal: its form and checks, completing an interrupted save on
// the next opening, setting aside a journal that is torn or does not match,
// and a save cut off between any two of its writes leaving no torn face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "facedata/Backup.h"
#include "facedata/FaceStore.h"
#include "facedata/SaveJournal.h"
#include "StoreTestFiles.h"
#include "TestGameDir.h"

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
                                            std::vector<uint8_t>(1280, 7)});
    journal.records.push_back(JournalRecord{FaceFileId::BasePoints, 6, {3, 4}});
    return journal;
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
    EXPECT_EQ(read->records[1].bytes, (std::vector<uint8_t>{3, 4}));

    SaveJournal empty;
    empty.sizes.fill(-1);
    const std::vector<uint8_t> none = EncodeSaveJournal(empty);
    ASSERT_TRUE(DecodeSaveJournal(none.data(), none.size()));
}

// Every cut and every changed byte is noticed: a torn journal is never applied.
TEST(SaveJournalForm, EveryCutOrChangedByteIsRefused) {
    const std::vector<uint8_t> bytes = EncodeSaveJournal(SmallJournal());
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeSaveJournal(bytes.data(), cut)) << "cut at " << cut;
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::vector<uint8_t> changed = bytes;
        changed[at] ^= 0x10;
        EXPECT_FALSE(DecodeSaveJournal(changed.data(), changed.size())) << "byte " << at;
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DecodeSaveJournal(longer.data(), longer.size()));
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
    const std::string a = SaveJournalPath(dir.SubFolder("a"));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.rfind(UserDataFolder(), 0), 0u) << a;
    EXPECT_NE(a, SaveJournalPath(dir.SubFolder("b")));
    // However the folder is spelt.
    EXPECT_EQ(a, SaveJournalPath(dir.Folder() + "a"));
    EXPECT_EQ(a, SaveJournalPath(dir.Folder() + "b" + kPathSeparator + ".." + kPathSeparator + "a" + kPathSeparator));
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
    // The journal of a save of the given slots, every image filled with value.
    std::vector<uint8_t> JournalFor(const std::vector<int>& slots, uint8_t value) const {
        SaveJournal journal;
        journal.gameDir = CanonicalFolder(dir.Folder());
        journal.sizes.fill(-1);
        for (int slot : slots) {
            const FaceAddress address = store.AddressOf(slot);
            for (FaceSize size : kAllFaceSizes) {
                const FaceFileId id = ArchiveFile(address.set, size);
                journal.sizes[size_t(id)] = int64_t(fs::file_size(File(id)));
                journal.identities[size_t(id)] = test::IdentityOfFile(File(id));
                journal.records.push_back(JournalRecord{id, RecordPixelOffset(size, address.record),
                                                        std::vector<uint8_t>(size_t(FacePixelBytes(size)), value)});
            }
        }
        return EncodeSaveJournal(journal);
    }
    void PlaceJournal(const std::vector<uint8_t>& bytes) const {
        fs::create_directories(fs::path(SaveJournalPath(dir.Folder())).parent_path());
        test::WriteBytes(SaveJournalPath(dir.Folder()), bytes);
    }
    void TearDown() override {
        // Journals set aside by a test go with it.
        const fs::path journals = fs::path(SaveJournalPath(dir.Folder())).parent_path();
        const std::string stem = fs::path(SaveJournalPath(dir.Folder())).stem().string();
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
    store.SelectFace(1);
    store.CommitCurrent();
    ASSERT_TRUE(store.Save().Ok());
    EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder())));
    EXPECT_FALSE(fs::exists(SaveJournalPath(dir.Folder()) + ".part"));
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
    };
    const Case cases[] = {
        {"torn", torn, false, JournalProblem::Torn},
        {"other size", good, true, JournalProblem::OtherFiles},
        {"other folder", otherDir, false, JournalProblem::OtherFiles},
    };
    const fs::path small = File(FaceFileId::BaseSmall);
    const std::vector<uint8_t> before = test::ReadBytes(small);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceJournal(c.bytes);
        if (c.growFile) fs::resize_file(small, fs::file_size(small) + 1);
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

// Another program working on the files: the journal waits, and no save may
// write over it meanwhile.
TEST_F(JournalTest, AJournalWaitsWhileTheFilesAreHeld) {
    Open();
    PlaceJournal(JournalFor({1}, 0x5A));
    const JournalOutcome held = CompleteSaveJournal(dir.Folder());  // the store holds them
    EXPECT_EQ(held.state, JournalState::NotApplied);
    EXPECT_EQ(held.problem, JournalProblem::FilesHeld);
    EXPECT_TRUE(fs::exists(SaveJournalPath(dir.Folder())));

    store.SelectFace(2);
    store.CommitCurrent();
    const SaveResult refused = store.Save();
    EXPECT_TRUE(refused.journalFailed);
    ASSERT_EQ(refused.failures.size(), 1u);
    EXPECT_EQ(refused.failures[0].bits, FACE_DIRTY_LARGE | FACE_DIRTY_SMALL | FACE_DIRTY_TINY);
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
    store.SelectFace(1);
    std::fill_n(store.CurrentImage(FaceSize::Large), kLargePixelBytes, 9);
    store.CommitCurrent();
    const SaveResult result = store.Save();
    fs::remove(journals);
    fs::rename(moved, journals);
    EXPECT_TRUE(result.journalFailed);
    EXPECT_EQ(result.journalPath, SaveJournalPath(dir.Folder()));
    EXPECT_EQ(store.DirtyFlags(1), FACE_DIRTY_LARGE | FACE_DIRTY_SMALL | FACE_DIRTY_TINY);
    EXPECT_EQ(Record(1, FaceSize::Large), test::RecordPattern(FaceSet::Base, FaceSize::Large, 1));
    EXPECT_TRUE(store.Save().Ok()) << "saved once the journal can be written";
    EXPECT_EQ(Record(1, FaceSize::Large), std::vector<uint8_t>(kLargePixelBytes, 9));
}

// A journal left behind after the files were all written (cut off before
// its removal) writes the same bytes again.
TEST_F(JournalTest, AJournalLeftAfterACompleteSaveChangesNothing) {
    Open();
    std::vector<uint8_t> kept;
    const std::string journal = SaveJournalPath(dir.Folder());
    SetWriteFaultHookForTesting([&](const std::string& path, int64_t, size_t) {
        if (kept.empty() && path.rfind(UserDataFolder(), 0) != 0) kept = test::ReadBytes(journal);
        return false;
    });
    store.SelectFace(785);
    std::fill_n(store.CurrentImage(FaceSize::Small), kSmallPixelBytes, 3);
    store.CommitCurrent();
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

#ifndef _WIN32
// The save is run in a child process that dies (_exit, as at SIGKILL) at
// its k-th write, for every k, before the write or after writing half of it
// as garbage. The next opening must find every face wholly old or wholly new.
class InterruptedSaveTest : public JournalTest {
protected:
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

    // Runs the cut-off save in a child; true when the child died at write k
    // (false: the save ended before it had k writes).
    bool SaveCutOffAt(int k, bool tear, const std::vector<int>& slots, const std::vector<FaceSize>& sizes) {
        const pid_t child = fork();
        if (child == 0) {
            FaceStore saver;
            if (!saver.Initialize() || !saver.CheckFiles(dir.Folder()).baseOpened) _exit(3);
            saver.OpenFiles(dir.Folder());
            for (int slot : slots) {
                for (FaceSize size : sizes)
                    saver.StoreImage(slot, size, std::vector<uint8_t>(size_t(FacePixelBytes(size)), NewValue(slot)).data());
                if (!MovesPoints(sizes)) continue;
                saver.SetCurrentSlot(slot);
                *saver.FacePointOf(slot) = FacePoint{NewValue(slot), uint8_t(slot % 50)};
                saver.MarkFacePointChanged();
            }
            int count = 0;
            SetWriteFaultHookForTesting([&](const std::string& path, int64_t offset, size_t len) {
                if (++count < k) return false;
                if (tear) {
                    const int fd = ::open(path.c_str(), O_WRONLY);
                    const std::vector<uint8_t> junk(len / 2 + 1, 0xEE);
                    if (fd >= 0 && ::pwrite(fd, junk.data(), junk.size(), off_t(offset)) < 0) _exit(4);
                }
                _exit(0);
            });
            saver.Save();
            _exit(1);  // the save ended before write k
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_NE(WEXITSTATUS(status), 3);
        EXPECT_NE(WEXITSTATUS(status), 4);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Cuts the save at every write; returns the runs made and counts the torn faces.
    int RunEveryCut(const std::vector<int>& slots, const std::vector<FaceSize>& sizes, int& torn) {
        int runs = 0;
        for (bool tear : {false, true}) {
            for (int k = 1;; ++k) {
                Open();
                std::vector<Face> before;
                for (int slot : slots) before.push_back(Read(slot));
                store.CloseFiles();
                const bool cut = SaveCutOffAt(k, tear, slots, sizes);
                ++runs;
                const JournalOutcome outcome = CompleteSaveJournal(dir.Folder());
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
                EXPECT_TRUE(newFaces == 0 || newFaces == int(slots.size())) << "k " << k << " tear " << tear;
                if (!cut) {
                    EXPECT_EQ(newFaces, int(slots.size()));
                    break;
                }
                fs::remove_all(dir.Path());
            }
        }
        return runs;
    }
};

TEST_F(InterruptedSaveTest, NoFaceIsTornWhereverTheSaveStops) {
    int torn = 0, runs = 0;
    // An edit of faces in both sets, every size and its face point...
    runs += RunEveryCut({1, 784, 790}, {FaceSize::Large, FaceSize::Small, FaceSize::Tiny}, torn);
    // ...and a batch import of one size.
    std::vector<int> batch;
    for (int slot = 40; slot < 80; ++slot) batch.push_back(slot);
    runs += RunEveryCut(batch, {FaceSize::Small}, torn);
    EXPECT_GE(runs, 100);
    EXPECT_EQ(torn, 0) << "in " << runs << " runs";
    std::printf("%d cut-off saves, %d torn faces\n", runs, torn);
}
#endif

}  // namespace
}  // namespace morvex

