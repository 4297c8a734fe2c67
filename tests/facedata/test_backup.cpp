/*
 * Exercises the copying of the eight face files in both directions: BackupFiles into a dated
 * folder, RestoreFiles back over a game, and BackupBeforeRestore for the copy made ahead of a
 * restore. It also covers the origin note that ties a backup to its game, and CompareBackup, which
 * tells beforehand what a restore would change. The helpers write files whose bytes depend on name
 * and version, so a file's content shows which side it came from. Failing writes come from a hook
 * that stays set between calls, so a test that sets it has to clear it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <set>

#include "facedata/Backup.h"
#include "facedata/BackupCompare.h"
#include "facedata/BackupOrigin.h"
#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"
#include "TestGameDir.h"
#include "platform/Paths.h"

namespace morvex {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Backup and restore never look inside the files: small distinct contents do.
std::vector<uint8_t> Content(std::string_view name, int version) {
    std::vector<uint8_t> bytes(name.begin(), name.end());
    // Length and filling both depend on the version. G_FaceL.S9 has 10 characters, so version 1 is
    // 3000 + 100 + 1 = 3101 bytes, the name followed by bytes of 1, and version 2 is 3102 bytes
    // ending in 2s. A mix of two versions therefore equals neither.
    bytes.resize(3000 + name.size() * 10 + size_t(version), uint8_t(version));
    return bytes;
}

// Writing again with another version replaces the files, which is how the tests make a game change
// between two backups.
void WriteGameFiles(const fs::path& dir, int version, int count = kFaceFileCount) {
    for (int i = 0; i < count; ++i) test::WriteBytes(dir / std::string(kFaceFileNames[i]), Content(kFaceFileNames[i], version));
}

// Lists whatever the folder holds, not just the face files, so comparing the result also finds a
// temporary file left behind.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Builds the time from local clock fields, so the folder names expected below hold in any time
// zone. The year counts from 1900 and the month from 0: 2006 and 2 become 106 and 1.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime find out whether summer time applies; 0 would move dates in
    // summer by an hour where it does.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The reports list their files in this same order, which the comparisons with copied rely on.
const std::vector<std::string> kAllNames(kFaceFileNames.begin(), kFaceFileNames.end());

TEST(ProgramFolder, UpToTheLastSeparator) {
    struct Case { const char* path; const char* folder; };
#ifdef _WIN32
    const Case cases[] = {{"C:\\Games\\Morvex\\Morvex.exe", "C:\\Games\\Morvex"},
                          {"C:/Games/Morvex/Morvex.exe", "C:/Games/Morvex"},
                          {"C:\\a/b\\Morvex.exe", "C:\\a/b"},  // the last of either separator
                          {"Morvex.exe", ""}, {"", ""}};
#else
    const Case cases[] = {{"/usr/local/bin/morvex", "/usr/local/bin"},
                          {"/opt/a\\b/Morvex.exe", "/opt/a\\b"},  // a backslash is part of a name here
                          {"/opt/a/b\\Morvex", "/opt/a"},
                          {"C:\\Games\\Morvex.exe", ""}, {"Morvex.exe", ""}, {"", ""}};
#endif
    // A path without a separator gives an empty folder. Outside Windows that includes
    // C:\Games\Morvex.exe, which is one long file name there.
    for (const Case& c : cases) EXPECT_EQ(ProgramFolderOf(c.path), std::filesystem::path(c.folder)) << c.path;
    // The real lookup, which here finds the folder of the running test program.
    const std::filesystem::path folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(ExecutablePath().parent_path(), folder);
}

TEST(BackupName, LocalTimeWithTwentyFourHourClock) {
    // The two times are twelve hours apart. A twelve-hour clock would give both the same name, and
    // the later backup would then meet a folder already there.
    EXPECT_EQ(BackupFolderName(LocalTime(2006, 2, 15, 9, 5, 3)), "BACKUP-2006-02-15-09.05.03");
    EXPECT_EQ(BackupFolderName(LocalTime(2006, 2, 15, 21, 5, 3)), "BACKUP-2006-02-15-21.05.03");
}

TEST(Backup, CopiesTheEightFilesAndNeverReusesAFolder) {
    TempDir game, programs;
    WriteGameFiles(game.Path(), 1);
    // Both backups below get this one time, so they ask for the same folder name.
    const std::time_t when = LocalTime(2006, 2, 15, 21, 5, 3);
    const CopyReport first = BackupFiles(game.Folder(), programs.Folder(), when);
    EXPECT_TRUE(first.Ok());
    EXPECT_EQ(first.folder, programs.Folder() / "BACKUP-2006-02-15-21.05.03");
    EXPECT_EQ(first.copied, kAllNames);
    for (const std::string& name : kAllNames)
        EXPECT_EQ(test::ReadBytes(fs::path(first.folder) / name), Content(name, 1)) << name;

    // A second backup in the same second copies nothing into the first one.
    WriteGameFiles(game.Path(), 2);
    // The game now holds version 2, so a single file copied into the first folder would show in
    // its content. BackupFiles reports the folder as failed instead of picking another name,
    // unlike BackupBeforeRestore.
    const CopyReport second = BackupFiles(game.Folder(), programs.Folder(), when);
    EXPECT_TRUE(second.folderFailed);
    EXPECT_TRUE(second.copied.empty());
    EXPECT_EQ(test::ReadBytes(fs::path(first.folder) / kAllNames[0]), Content(kAllNames[0], 1));

    // No program folder to make it in.
    EXPECT_TRUE(BackupFiles(game.Folder(), programs.Folder() / "none", when).folderFailed);
}

TEST(Backup, BaseGameOnlyAndNamesInAnyCase) {
    TempDir game, programs;
    for (FaceFileId id : {FaceFileId::BaseLarge, FaceFileId::BaseSmall, FaceFileId::BaseTiny, FaceFileId::BasePoints}) {
        std::string name(FaceFileName(id));
        if (id == FaceFileId::BaseSmall)
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        // Only the small archive gets a lower-case name. The backup has to find it all the same
        // and store it under the standard spelling, which the report uses too.
        test::WriteBytes(game.Path() / name, Content(FaceFileName(id), 1));
    }
    const CopyReport report = BackupFiles(game.Folder(), programs.Folder(), LocalTime(2006, 2, 15, 9, 5, 3));
    EXPECT_TRUE(report.Ok());
    EXPECT_EQ(report.copied, (std::vector<std::string>{"G_FaceL.S9", "G_FaceS.S9", "G_FaceT.S9", "D_FacPnt.S9"}));
    // A game without the expansion is no failure: its four files are listed as absent and Ok()
    // still holds.
    EXPECT_EQ(report.absent, (std::vector<std::string>{"G_FacLPK.S9", "G_FacSPK.S9", "G_FacTPK.S9", "D_FcPtPK.S9"}));
    // The origin note lies in the folder beside the copies but is not counted among them in
    // copied.
    EXPECT_EQ(Names(report.folder),
              (std::set<std::string>{"G_FaceL.S9", "G_FaceS.S9", "G_FaceT.S9", "D_FacPnt.S9", kBackupOriginFileName}));
    EXPECT_EQ(test::ReadBytes(fs::path(report.folder) / "G_FaceS.S9"), Content("G_FaceS.S9", 1));
}

TEST(Backup, FailedCopyIsReportedAndLeavesNoPartialFile) {
    TempDir game, programs;
    WriteGameFiles(game.Path(), 1);
    // Returning true makes the write fail. Both parts of the test are needed to hit just the
    // backup's copy of this one file.
    SetWriteFaultHookForTesting([](const std::filesystem::path& file, int64_t, size_t) {
        const std::string path = PathText(file);
        return path.find("BACKUP-") != std::string::npos && path.find("G_FaceT.S9") != std::string::npos;
    });
    const CopyReport report = BackupFiles(game.Folder(), programs.Folder(), LocalTime(2006, 2, 15, 9, 5, 3));
    // Cleared before the checks, because the hook would otherwise stay in force for the tests that
    // follow.
    SetWriteFaultHookForTesting(nullptr);
    EXPECT_FALSE(report.Ok());
    EXPECT_EQ(report.failed, std::vector<std::string>{"G_FaceT.S9"});
    // One failed file does not end the backup: the seven others are still copied.
    EXPECT_EQ(report.copied.size(), size_t(kFaceFileCount - 1));
    EXPECT_FALSE(fs::exists(fs::path(report.folder) / "G_FaceT.S9"));
}

// A backup notes the game it came from; a restore tells this game's
// backups from another installation's, and a folder renamed is the same game.
TEST(BackupOrigin, RecordsTheGameAndTellsItFromAnother) {
    TempDir root, programs;
    const fs::path gameA = root.Path() / "A", gameB = root.Path() / "B";
    fs::create_directories(gameA);
    fs::create_directories(gameB);
    WriteGameFiles(gameA, 1);
    // Both games hold the same bytes, so content cannot tell them apart; only the folder's path
    // and identity can.
    WriteGameFiles(gameB, 1);
    const fs::path& a = gameA;
    const fs::path& b = gameB;
    const CopyReport report = BackupFiles(a, programs.Folder(), LocalTime(2006, 2, 15, 9, 5, 3));
    ASSERT_TRUE(report.Ok());
    EXPECT_FALSE(report.originFailed);

    const std::optional<BackupOrigin> origin = ReadBackupOrigin(report.folder);
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(origin->gameFolder, CanonicalFolder(a));
    EXPECT_EQ(origin->folderIdentity, FolderIdentity(a));
    ASSERT_EQ(origin->files.size(), size_t(kFaceFileCount));
    EXPECT_EQ(origin->files[0].name, "G_FaceL.S9");
    EXPECT_EQ(origin->files[0].identity, IdentityOf(a / "G_FaceL.S9"));
    EXPECT_EQ(origin->files[0].size, int64_t(Content("G_FaceL.S9", 1).size()));

    // The note matches A by path and by identity, and B by neither. Without a note the answer is
    // Unknown rather than OtherGame.
    EXPECT_EQ(KinshipOf(origin, a), BackupKinship::ThisGame);
    EXPECT_EQ(KinshipOf(origin, b), BackupKinship::OtherGame);
    EXPECT_EQ(KinshipOf(std::nullopt, a), BackupKinship::Unknown);
    // Renamed, the folder is the same game.
    const fs::path renamed = root.Path() / "A renamed";
    // The path in the note no longer fits, so the match has to come from the folder's identity,
    // which a rename keeps.
    fs::rename(gameA, renamed);
    EXPECT_EQ(KinshipOf(origin, renamed), BackupKinship::ThisGame);
    // Made anew at the old path (installed again), it is still that game's place.
    fs::create_directories(gameA);
    // Here it is the other way round. The first folder still exists under its new name, so the new
    // one has another identity and only the path matches. Either match alone is enough.
    EXPECT_EQ(KinshipOf(origin, a), BackupKinship::ThisGame);
}

TEST(BackupOrigin, ReadsBackWhatItWritesAndNothingElse) {
    BackupOrigin origin;
    // The note is read line by line, so a line break and a backslash in a folder name must be
    // escaped to come back unchanged.
    origin.gameFolder = "/games/a\\b\nc";
    // The second number does not fit in 32 bits, so a narrower type anywhere on the way would lose
    // part of it.
    origin.folderIdentity = FileIdentity{7, 1234567890123ull};
    origin.files.push_back({"G_FaceL.S9", FileIdentity{7, 42}, 4147200});
    const std::string text = BackupOriginText(origin);
    const std::optional<BackupOrigin> read = ParseBackupOrigin(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->gameFolder, origin.gameFolder);
    EXPECT_EQ(read->folderIdentity, origin.folderIdentity);
    ASSERT_EQ(read->files.size(), 1u);
    EXPECT_EQ(read->files[0].identity, (FileIdentity{7, 42}));
    EXPECT_EQ(read->files[0].size, 4147200);
    // Line ends of another system, and keys of a later version, are read past.
    std::string crlf;
    // Gives each line a carriage return as well and adds a line with an unknown key. Neither may
    // make the note unreadable.
    for (char c : text + "later key\n") crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_TRUE(ParseBackupOrigin(crlf).has_value());
    // In order: no text, a wrong first line, no folder, an unknown escape, an identity with one
    // number instead of two, and a size that is not a number. Each makes the whole note invalid;
    // no half-read origin comes back.
    for (const char* broken : {"", "not an origin\nfolder /x\n", "Morvex backup origin 1\n",
                               "Morvex backup origin 1\nfolder /x\\q\n",
                               "Morvex backup origin 1\nfolder /x\nfolder-identity 1\n",
                               "Morvex backup origin 1\nfolder /x\nfile G_FaceL.S9 1 2 x\n"})
        EXPECT_FALSE(ParseBackupOrigin(broken).has_value()) << broken;
}

TEST(Restore, ReplacesOnlyTheFilesTheFolderHolds) {
    TempDir game, backup;
    WriteGameFiles(game.Path(), 1);
    // The backup holds this one file only, so the seven others are reported as absent and the
    // game's own copies stay at version 1.
    test::WriteBytes(backup.Path() / "G_FaceS.S9", Content("G_FaceS.S9", 2));
    const CopyReport report = RestoreFiles(backup.Folder(), game.Folder());
    EXPECT_TRUE(report.Ok());
    EXPECT_EQ(report.copied, std::vector<std::string>{"G_FaceS.S9"});
    EXPECT_EQ(report.absent.size(), size_t(kFaceFileCount - 1));
    for (const std::string& name : kAllNames)
        EXPECT_EQ(test::ReadBytes(game.Path() / name), Content(name, name == "G_FaceS.S9" ? 2 : 1)) << name;
    EXPECT_EQ(Names(game.Path()).size(), size_t(kFaceFileCount));  // no temporary file left
}

TEST(Restore, ReplacesTheGameFileWhateverTheCaseOfItsName) {
    TempDir game, backup;
    // Game and backup spell the name differently, and neither uses the standard form. The new
    // content must go into the file the game already has, since a second file beside it would
    // leave two spellings of one archive where case matters.
    test::WriteBytes(game.Path() / "g_facel.s9", Content("G_FaceL.S9", 1));
    test::WriteBytes(backup.Path() / "G_FACEL.S9", Content("G_FaceL.S9", 2));
    test::WriteBytes(backup.Path() / "D_FacPnt.S9", Content("D_FacPnt.S9", 2));  // the game lacks it
    const CopyReport report = RestoreFiles(backup.Folder(), game.Folder());
    // The report gives standard names, whatever the spelling on disk.
    EXPECT_EQ(report.copied, (std::vector<std::string>{"G_FaceL.S9", "D_FacPnt.S9"}));
    EXPECT_EQ(Names(game.Path()), (std::set<std::string>{"g_facel.s9", "D_FacPnt.S9"}));
    EXPECT_EQ(test::ReadBytes(game.Path() / "g_facel.s9"), Content("G_FaceL.S9", 2));
}

// A copy that breaks off (a full disk) leaves the game's file whole.
TEST(Restore, FailedCopyKeepsTheGameFile) {
    TempDir game, backup;
    WriteGameFiles(game.Path(), 1);
    WriteGameFiles(backup.Path(), 2);
    // The backup holds a file of the same name, so the hook also asks for the game's folder.
    SetWriteFaultHookForTesting([&](const std::filesystem::path& file, int64_t, size_t) {
        const std::string path = PathText(file);
        // rfind with position 0 looks only at the start of the path, so this is a test for a
        // prefix.
        return path.rfind(PathText(game.Folder()), 0) == 0 && path.find("G_FacLPK.S9") != std::string::npos;
    });
    const CopyReport report = RestoreFiles(backup.Folder(), game.Folder());
    SetWriteFaultHookForTesting(nullptr);
    EXPECT_EQ(report.failed, std::vector<std::string>{"G_FacLPK.S9"});
    EXPECT_EQ(report.copied.size(), size_t(kFaceFileCount - 1));
    for (const std::string& name : kAllNames)
        EXPECT_EQ(test::ReadBytes(game.Path() / name), Content(name, name == "G_FacLPK.S9" ? 1 : 2)) << name;
    // The broken copy must not leave a temporary file beside the eight.
    EXPECT_EQ(Names(game.Path()).size(), size_t(kFaceFileCount));
}

// A backup before a restore is named as such, and a second one in the same
// second gets a folder of its own.
TEST(BackupBeforeRestore, NamedAsSuchAndNeverMixedIntoAnother) {
    TempDir game, data;
    WriteGameFiles(game.Path(), 1);
    const std::time_t when = LocalTime(2006, 2, 15, 21, 5, 3);
    const CopyReport first = BackupBeforeRestore(game.Folder(), data.Folder(), when);
    EXPECT_TRUE(first.Ok());
    EXPECT_EQ(first.folder, data.Folder() / "BACKUP-2006-02-15-21.05.03-before-restore");
    EXPECT_EQ(first.copied, kAllNames);
    // Changed in between, so the content shows which backup each folder holds.
    WriteGameFiles(game.Path(), 2);
    // The same time again: the name gets a number, and the copy succeeds. A restore is about to
    // overwrite files, so the newer state needs a backup of its own.
    const CopyReport second = BackupBeforeRestore(game.Folder(), data.Folder(), when);
    EXPECT_TRUE(second.Ok());
    EXPECT_EQ(second.folder, data.Folder() / "BACKUP-2006-02-15-21.05.03-before-restore-2");
    EXPECT_EQ(test::ReadBytes(fs::path(first.folder) / kAllNames[0]), Content(kAllNames[0], 1));
    EXPECT_EQ(test::ReadBytes(fs::path(second.folder) / kAllNames[0]), Content(kAllNames[0], 2));
    for (const char* name : {"BACKUP-2006-02-15-21.05.03-before-restore", "BACKUP-2006-02-15-21.05.03-before-restore-2"})
        EXPECT_TRUE(IsBeforeRestoreBackup(name)) << name;
    // The ending without the dated beginning is not enough, nor is a dated name without the
    // ending.
    for (const char* name : {"BACKUP-2006-02-15-21.05.03", "before-restore", ""})
        EXPECT_FALSE(IsBeforeRestoreBackup(name)) << name;
}

// The faces a restore would change: images (pixels, not the records'
// headers) and face points that differ, and entries one side lacks, in the
// files the backup holds only.
TEST(BackupComparison, CountsTheFacesARestoreWouldChange) {
    TempDir game, backup;
    // Small archives keep the comparison short. The point files do not shrink with them: the base
    // one still has 786 entries.
    const test::GameDirOptions options{.baseRecords = 20, .expansionRecords = 5};
    test::MakeGameDir(game.Path(), options);
    test::MakeGameDir(backup.Path(), options);
    const BackupComparison same = CompareBackup(backup.Folder(), game.Folder());
    EXPECT_EQ(same.differingFaces, 0);
    EXPECT_EQ(same.filesCompared, kFaceFileCount);
    EXPECT_TRUE(same.Complete());

    // Flips bits of one byte in the backup's file. XOR with a value other than 0 always changes
    // the byte, whatever it held, and the file keeps its length.
    auto change = [&](FaceFileId id, int64_t offset) {
        const fs::path file = test::GameFile(backup.Path(), id);
        std::vector<uint8_t> bytes = test::ReadBytes(file);
        bytes[size_t(offset)] ^= 0x5A;
        test::WriteBytes(file, bytes);
    };
    change(FaceFileId::BaseSmall, RecordPixelOffset(FaceSize::Small, 3) + 100);
    change(FaceFileId::BaseLarge, RecordPixelOffset(FaceSize::Large, 3));  // the same face again
    change(FaceFileId::BaseLarge, RecordPixelOffset(FaceSize::Large, 4) - 1);  // record 4's header only
    // Record 1 of the expansion is the face labelled 801, as those labels start at 800.
    change(FaceFileId::ExpansionLarge, RecordPixelOffset(FaceSize::Large, 1) + 7);
    change(FaceFileId::BasePoints, FacePointOffset(7) + 1);
    // The backup's tiny archive lacks the last two faces.
    const fs::path tiny = test::GameFile(backup.Path(), FaceFileId::BaseTiny);
    // Of the 20 records, 18 and 19 go. They count as differing because only the game has them.
    fs::resize_file(tiny, fs::file_size(tiny) - 2 * RecordBytes(FaceSize::Tiny));
    // A changed file the backup does not hold is not restored: not counted.
    fs::remove(test::GameFile(backup.Path(), FaceFileId::ExpansionPoints));
    test::WriteBytes(test::GameFile(game.Path(), FaceFileId::ExpansionPoints), {1, 2, 3, 4});

    const BackupComparison changed = CompareBackup(backup.Folder(), game.Folder());
    EXPECT_TRUE(changed.Complete());
    EXPECT_EQ(changed.filesCompared, kFaceFileCount - 1);
    // Face 3 counts once although two of its images differ, and face 4 not at all, as only its
    // header does. With face 7's point, the missing 18 and 19 and the expansion's 801 that makes
    // five.
    EXPECT_EQ(changed.differingFaces, 5);
    EXPECT_EQ(changed.differingLabels, (std::vector<int>{3, 7, 18, 19, 801}));

    // A game directory without the files: every face of the backup differs.
    TempDir none;
    // (the point file has an entry for each of the 786 base faces).
    EXPECT_EQ(CompareBackup(backup.Folder(), none.Folder()).differingFaces, kBaseFaceCount + 5);

    // Set before the call, so the outcome does not depend on timing. The comparison gets a pointer
    // to the flag, not its value, so another thread can also set it while it runs.
    const std::atomic<bool> stop{true};
    EXPECT_TRUE(CompareBackup(backup.Folder(), game.Folder(), &stop).stopped);
    // A file that cannot be read is named.
    fs::remove(test::GameFile(backup.Path(), FaceFileId::BaseTiny));
    // A folder under the file's name is there but cannot be read as a file, so it must be
    // reported, not taken for a file the backup lacks.
    fs::create_directory(test::GameFile(backup.Path(), FaceFileId::BaseTiny));
    const BackupComparison unreadable = CompareBackup(backup.Folder(), game.Folder());
    EXPECT_EQ(unreadable.unreadable, std::vector<std::string>{"G_FaceT.S9"});
    EXPECT_FALSE(unreadable.Complete());
}

}  // namespace
}  // namespace morvex
