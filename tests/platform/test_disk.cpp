/*
 * Checks how Files turns the program's file names into paths, and how it reads, saves and lists
 * what is there. The FilesTest cases work in a fresh tree of three folders, and look at the bytes
 * on disk directly, not through Files, to see what a save really did. Calls report 0 or an error
 * number, with the reason for a failed save in words from LastFailure. Saves go through a
 * temporary file, named like the target with .tmp~ added, and many cases block that name or check
 * that nothing is left under it. The wildcard matching and the search for the data folders are
 * tested without the tree.
 */
#include "platform/disk.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zolt {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the running test's name, so tests do not meet each other's files. It is
    // cleared at the start and not at the end, so a failed test's files stay to be looked at.
    root_ = fs::path(ZOLT_BINARY_DIR) / "files-test" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    for (const char* d : {"here", "config", "data"}) fs::create_directories(root_ / d);
  }
  // The order of the arguments matters: the current folder, the configuration folder, then the
  // list of data folders.
  Files Make() const {
    return Files((root_ / "here").string(), (root_ / "config").string(), {(root_ / "data").string()});
  }
  void Put(const fs::path& path, const std::string& content) const { std::ofstream(path, std::ios::binary) << content; }
  // A missing file reads as an empty string, so comparing with the expected content also shows
  // that the file exists.
  static std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path root_;
};

TEST_F(FilesTest, NamesResolveToTheirFolders) {
  Files files = Make();
  // A leading backslash sends the name to the configuration folder, and a plain name goes to the
  // current one. Neither file exists yet; resolving does not need it to.
  EXPECT_EQ(files.Resolve("\\CFIG108.ZOL"), (root_ / "config" / "CFIG108.ZOL").string());
  EXPECT_EQ(files.Resolve("BACKUP.BK"), (root_ / "here" / "BACKUP.BK").string());
  // Map files: the current folder first, then the data folder.
  Put(root_ / "data" / "BAY.map", "data");
  EXPECT_EQ(files.Resolve("BAY.map", FileKind::Map), (root_ / "data" / "BAY.map").string());
  // Without FileKind::Map the data folder is not searched, even though only it holds the file at
  // this point.
  EXPECT_EQ(files.Resolve("BAY.map"), (root_ / "here" / "BAY.map").string());
  Put(root_ / "here" / "BAY.map", "here");
  std::string content;
  ASSERT_EQ(files.Read("BAY.map", &content, FileKind::Map), 0);
  EXPECT_EQ(content, "here");
}

TEST_F(FilesTest, FailuresAreTheErrorNumbers) {
  Files files = Make();
  std::string content = "kept";
  EXPECT_EQ(files.Read("MISSING.LOG", &content), 53);
  EXPECT_EQ(files.Read("", &content), 64);
  // The escape ends before the N, which is no hex digit, so the name holds a single control
  // character.
  EXPECT_EQ(files.Read("BAD\x01NAME", &content), 64);
  fs::create_directories(root_ / "here" / "ADIR");
  EXPECT_EQ(files.Read("ADIR", &content), 64);
  // Failed reads leave the caller's string as it was.
  EXPECT_EQ(content, "kept");
  EXPECT_EQ(files.Remove("MISSING.LOG"), 53);
  EXPECT_FALSE(files.Exists("MISSING.LOG"));
}

// A save whose folder cannot be made, or its folder gone, is its own error,
// not a missing file, and says why in words.
// D-50
TEST_F(FilesTest, AFolderThatCannotBeMadeIsToldAsSuch) {
  Put(root_ / "plain", "a file, not a folder");
  struct Case {
    const char* what;
    fs::path config;
    const char* why;
  };
  // In the first case the folder would have to be made below a plain file, so making it fails. In
  // the second a plain file already has the folder's own name, so it is the writing that fails.
  // The system's reason is the same for both.
  const Case cases[] = {
      {"under a file", root_ / "plain" / "zolt", "cannot make the folder "},
      {"a file at its place", root_ / "plain", "cannot write in the folder "},
  };
  for (const Case& c : cases) {
    Files files((root_ / "here").string(), c.config.string(), {});
    EXPECT_EQ(files.WriteLines("\\CFIG108.ZOL", {"N0CALL"}), kNoFolder) << c.what;
    EXPECT_NE(Files::LastFailure().find(c.why), std::string::npos) << c.what << ": " << Files::LastFailure();
    EXPECT_NE(Files::LastFailure().find("Not a directory"), std::string::npos)
        << c.what << ": " << Files::LastFailure();
    // The check made ahead of a save must give the same answer as the save itself.
    EXPECT_EQ(files.CheckWrite("\\CFIG108.ZOL"), kNoFolder) << c.what;
  }
  // A save that works leaves no reason behind.
  EXPECT_EQ(Make().WriteLines("\\CFIG108.ZOL", {"N0CALL"}), 0);
  // LastFailure is static: a save by a new Files object clears the reason left by the objects in
  // the loop.
  EXPECT_EQ(Files::LastFailure(), "");
}

TEST_F(FilesTest, AWriteThatFailsSaysWhy) {
  Files files = Make();
  // The checks pass; the temporary file cannot be made.
  fs::create_directories(root_ / "here" / "LATE.TXT.tmp~");
  EXPECT_EQ(files.WriteBytes("LATE.TXT", "x"), 57);
  // A stale temporary file would be cleared away by the save, but a folder of that name stays and
  // blocks it. The text names the full path and ends with the system's own words.
  EXPECT_EQ(Files::LastFailure(), "cannot make " + (root_ / "here" / "LATE.TXT.tmp~").string() + ": File exists");
  EXPECT_EQ(files.WriteBytes("", "x"), 64);
  EXPECT_EQ(Files::LastFailure(), "not a usable file name");
}

TEST_F(FilesTest, WritesCrLfLinesAndReplacesWholeFiles) {
  Files files = Make();
  ASSERT_EQ(files.WriteLines("BL151430.LOG", {"one", "", "three"}), 0);
  // Each line gets its CR LF, the last one too, and an empty string becomes a bare CR LF.
  EXPECT_EQ(Get(root_ / "here" / "BL151430.LOG"), "one\r\n\r\nthree\r\n");
  ASSERT_EQ(files.WriteLines("BL151430.LOG", {"new"}), 0);
  // The second content is shorter than the first, so any tail of the old file left in place would
  // show here.
  EXPECT_EQ(Get(root_ / "here" / "BL151430.LOG"), "new\r\n");
  // The configuration folder is made when it is missing.
  fs::remove_all(root_ / "config");
  ASSERT_EQ(files.WriteLines("\\CFIG108.ZOL", {"x"}), 0);
  EXPECT_EQ(Get(root_ / "config" / "CFIG108.ZOL"), "x\r\n");
}

// D-39
TEST_F(FilesTest, AFailedSaveLeavesThePreviousFile) {
  Files files = Make();
  ASSERT_EQ(files.WriteLines("BACKUP.BK", {"the old backup"}), 0);
  // The temporary file cannot be made (its name is taken by a folder).
  fs::create_directories(root_ / "here" / "BACKUP.BK.tmp~");
  EXPECT_NE(files.WriteLines("BACKUP.BK", {"the new one"}), 0);
  EXPECT_EQ(Get(root_ / "here" / "BACKUP.BK"), "the old backup\r\n");
  fs::remove_all(root_ / "here" / "BACKUP.BK.tmp~");
  // A folder that cannot be written to at all.
  if (geteuid() != 0) {
    // BACKUP.BK itself stays writable, but without write permission on the folder no temporary
    // file can be made beside it.
    chmod((root_ / "here").c_str(), 0555);
    EXPECT_NE(files.WriteLines("BACKUP.BK", {"the new one"}), 0);
    // Restored before anything else, or the next run could not clear the tree. The check above is
    // an EXPECT so that a failure there still reaches this line.
    chmod((root_ / "here").c_str(), 0755);
    EXPECT_EQ(Get(root_ / "here" / "BACKUP.BK"), "the old backup\r\n");
  }
  // The blocking folder was removed above, so a .tmp~ name found now would have been left by a
  // failed save.
  for (const auto& entry : fs::directory_iterator(root_ / "here"))
    EXPECT_EQ(entry.path().filename().string().find(".tmp~"), std::string::npos) << entry.path();
}

// D-40
TEST_F(FilesTest, ASaveKeepsTheModeAndOwnerOfTheFileItReplaces) {
  Files files = Make();
  const fs::path path = root_ / "config" / "CFIG108.ZOL";
  ASSERT_EQ(files.WriteLines("\\CFIG108.ZOL", {"old"}), 0);
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  // Owned by another user where the test may give it away.
  const bool as_root = geteuid() == 0;
  // Only root may give a file to another user. Otherwise the test expects the ids it runs under.
  if (as_root) {
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(files.WriteLines("\\CFIG108.ZOL", {"new"}), 0);
  EXPECT_EQ(Get(path), "new\r\n");
  struct stat sb {};
  ASSERT_EQ(stat(path.c_str(), &sb), 0);
  // The mask drops the file type bits and keeps the permissions.
  EXPECT_EQ(sb.st_mode & 07777, 0600u);
  EXPECT_EQ(sb.st_uid, as_root ? 65534u : geteuid());
  EXPECT_EQ(sb.st_gid, as_root ? 65534u : getegid());
  // A new file gets the usual mode.
  ASSERT_EQ(files.WriteLines("NEW.LOG", {"x"}), 0);
  ASSERT_EQ(stat((root_ / "here" / "NEW.LOG").c_str(), &sb), 0);
  // Only the owner's read and write bits are checked, since the others depend on the umask of
  // whoever runs the test.
  EXPECT_EQ(sb.st_mode & 0600, 0600u);
}

// D-40
TEST_F(FilesTest, ASaveWritesThroughASymbolicLinkToItsTarget) {
  Files files = Make();
  fs::create_directories(root_ / "elsewhere");
  Put(root_ / "elsewhere" / "real.bk", "old\r\n");
  // A chain: a relative link to an absolute one.
  fs::create_symlink(root_ / "elsewhere" / "real.bk", root_ / "here" / "mid.bk");
  // A relative target counts from the folder the link is in, so this one means here/mid.bk
  // wherever the test is run from.
  fs::create_symlink("mid.bk", root_ / "here" / "BACKUP.BK");
  ASSERT_EQ(files.WriteLines("BACKUP.BK", {"new"}), 0);
  // Renaming a temporary file onto BACKUP.BK itself would have put a plain file in the link's
  // place and left real.bk old.
  EXPECT_TRUE(fs::is_symlink(root_ / "here" / "BACKUP.BK"));
  EXPECT_TRUE(fs::is_symlink(root_ / "here" / "mid.bk"));
  EXPECT_EQ(Get(root_ / "elsewhere" / "real.bk"), "new\r\n");
  EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "real.bk.tmp~"));
  // A link whose target is missing makes the target.
  fs::create_symlink(root_ / "elsewhere" / "later.log", root_ / "here" / "BL1.LOG");
  ASSERT_EQ(files.WriteLines("BL1.LOG", {"made"}), 0);
  EXPECT_TRUE(fs::is_symlink(root_ / "here" / "BL1.LOG"));
  EXPECT_EQ(Get(root_ / "elsewhere" / "later.log"), "made\r\n");
  // A loop of links is a bad name and writes nothing.
  fs::create_symlink("LOOP2", root_ / "here" / "LOOP1");
  fs::create_symlink("LOOP1", root_ / "here" / "LOOP2");
  EXPECT_EQ(files.WriteLines("LOOP1", {"x"}), 64);
  EXPECT_TRUE(fs::is_symlink(root_ / "here" / "LOOP1"));
}

// D-40
TEST_F(FilesTest, AReadOnlyFileIsRefusedWithTheAccessErrorAndLeftAsItIs) {
  Files files = Make();
  const fs::path path = root_ / "config" / "CFIG108.ZOL";
  Put(path, "kept\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // Replacing a file by renaming needs write permission on its folder only, so the file's own mode
  // has to be looked at or the save would go through. No exception is made for root here, who
  // could write to the file regardless.
  EXPECT_EQ(files.WriteLines("\\CFIG108.ZOL", {"new"}), 52);
  EXPECT_EQ(Get(path), "kept\r\n");
  struct stat sb {};
  ASSERT_EQ(stat(path.c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 07777, 0444u);
  EXPECT_FALSE(fs::exists(root_ / "config" / "CFIG108.ZOL.tmp~"));
  // Through a link too.
  fs::create_symlink(path, root_ / "here" / "LINKED.ZOL");
  // The link is in a writable folder; it is the mode of the file it leads to that counts.
  EXPECT_EQ(files.WriteLines("LINKED.ZOL", {"new"}), 52);
  EXPECT_EQ(Get(path), "kept\r\n");
}

// D-40
TEST_F(FilesTest, AStaleTemporaryFileGoesWithTheNextSaveAndIsNeverListed) {
  Files files = Make();
  // A killed save left its temporary file, and one stands for a file never
  // saved again; another is a link a save must not write through.
  Put(root_ / "here" / "BK151430.BK.tmp~", "half a backup");
  Put(root_ / "here" / "TK151430.HST.tmp~", "half a track");
  Put(root_ / "here" / "victim", "untouched");
  // Opening this name for writing without removing it first would put the backup's content into
  // victim.
  fs::create_symlink(root_ / "here" / "victim", root_ / "here" / "BACKUP.BK.tmp~");
  EXPECT_EQ(files.List("*"), std::vector<std::string>{"victim"});
  // Temporary files stay hidden even from a pattern that names them.
  EXPECT_TRUE(files.List("*.tmp~").empty());
  EXPECT_TRUE(files.List("BK*").empty());
  ASSERT_EQ(files.WriteLines("BK151430.BK", {"whole"}), 0);
  ASSERT_EQ(files.WriteLines("BACKUP.BK", {"whole"}), 0);
  EXPECT_FALSE(fs::exists(root_ / "here" / "BK151430.BK.tmp~"));
  // symlink_status looks at the link itself, where a plain exists would follow it and answer for
  // victim.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "here" / "BACKUP.BK.tmp~")));
  EXPECT_EQ(Get(root_ / "here" / "victim"), "untouched");
  EXPECT_EQ(Get(root_ / "here" / "BK151430.BK"), "whole\r\n");
  EXPECT_EQ(files.List("BK*"), std::vector<std::string>{"BK151430.BK"});
}

TEST_F(FilesTest, ListsNamesByWildcardWithoutRegardToCase) {
  Files files = Make();
  for (const char* name : {"BK151430.BK", "backup.bk", "TK151430.HST", "BK.BKX", "notes.txt"})
    Put(root_ / "here" / name, "x");
  fs::create_directories(root_ / "here" / "DIR.BK");
  // Ordered by byte value, capitals first: ignoring case, backup.bk would come before BK151430.BK.
  // The folder DIR.BK fits the pattern but is left out, as only files are listed.
  EXPECT_EQ(files.List("*.BK"), (std::vector<std::string>{"BK151430.BK", "backup.bk"}));
  EXPECT_EQ(files.List("*.hst"), std::vector<std::string>{"TK151430.HST"});
  EXPECT_TRUE(files.List("*.none").empty());
}

TEST_F(FilesTest, NewestFirstGoesByTheTimeWrittenThenByName) {
  Files files = Make();
  // Written at the times given (seconds), whatever their names say.
  const std::vector<std::pair<std::string, time_t>> written = {
      {"BK300000.BK", 1000}, {"BK010000.BK", 3000}, {"BK020000.BK", 2000}, {"BK030000.BK", 2000}};
  for (const auto& [name, when] : written) {
    const fs::path path = root_ / "here" / name;
    Put(path, "x");
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // 3000 comes first and 1000 last; between the two at 2000 the higher name, BK030000.BK, goes
  // ahead.
  EXPECT_EQ(files.NewestFirst(files.List("*.BK")),
            (std::vector<std::string>{"BK010000.BK", "BK030000.BK", "BK020000.BK", "BK300000.BK"}));
}

// D-43
TEST(Wildcard, MatchesLikeDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // The whole name has to match, so BACKUP.BKX fails *.BK. Each ? stands for one character: six
  // are wanted after BK, and BK1514.BK has only four before its dot. A star may stand for nothing,
  // as the first does in T*K*.HST, and *.* asks for a real dot.
  const Case cases[] = {
      {"*.BK", "BACKUP.BK", true}, {"*.BK", "backup.bk", true}, {"*.BK", "BACKUP.BKX", false},
      {"BK??????.BK", "BK151430.BK", true}, {"BK??????.BK", "BK1514.BK", false}, {"*", "anything", true},
      {"*.*", "NOEXT", false}, {"T*K*.HST", "TK151430.HST", true}, {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace zolt

namespace zolt {
namespace {

// A program run from the build folder finds the maps in the source tree.
TEST(DataDirs, ABuildTreeRunFindsTheSourceTreesData) {
  const std::vector<std::string> dirs = Files::DataDirs();
  // Has to stop the test, since front() on an empty vector is undefined.
  ASSERT_FALSE(dirs.empty());
  // Both paths are brought to one form first, since the same folder may be spelled with .. or
  // through a link. It must come first in the list, ahead of any other data folder.
  EXPECT_EQ(std::filesystem::weakly_canonical(dirs.front()), std::filesystem::weakly_canonical(ZOLT_TEST_DATA_DIR));
  EXPECT_NE(Files::FindIn(dirs, "MAPLIST.map"), "");
  EXPECT_NE(Files::FindIn(dirs, "demo.scn"), "");
}

}  // namespace
}  // namespace zolt
