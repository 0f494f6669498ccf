// The file system access: reads that refuse what is not a regular file without blocking, the
// look-up that ignores case, the directory list's order and shortening, and saves that keep the
// content, the permissions and symlinks, and leave the old file untouched on every fault; new
// files that never take a name already there.
#include "platform/files/files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/files_fixture.h"

namespace files_test {
namespace {

using platform::FileFault;
using platform::ListDirectory;
using platform::ReadWholeFile;
using platform::ResolvePath;
using platform::SaveNewFile;
using platform::SaveWholeFile;

// ---- Reading ----------------------------------------------------------------------------------

TEST_F(FilesTest, ReadRefusesWhatIsNotARegularFile) {
  // Five bytes, tried below with limits of 5 and 4: a file exactly as long as the limit is still
  // read, one byte more gives TooLarge.
  WriteFile(dir + "/five", "12345");
  fs::create_directory(dir + "/sub");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);  // nobody writes: a blocking open would hang
  struct Case {
    std::string path;
    std::size_t maxBytes;
    FileFault fault;
  };
  // The last case uses the regular file five as if it were a directory; that counts as NotFound,
  // the same as a name that is simply absent.
  const Case cases[] = {
      {dir + "/five", 5, FileFault::None},
      {dir + "/five", 4, FileFault::TooLarge},
      {dir + "/sub", 100, FileFault::NotRegularFile},
      {dir + "/fifo", 100, FileFault::NotRegularFile},
      {"/dev/null", 100, FileFault::NotRegularFile},
      {dir + "/missing", 100, FileFault::NotFound},
      {dir + "/five/x", 100, FileFault::NotFound},
  };
  for (const Case& c : cases) {
    // OldPath turns each slash into a backslash, so /dev/null goes in as \dev\null and every case
    // passes through the path look-up before the file itself is judged.
    const platform::FileContents contents = ReadWholeFile(OldPath(c.path), c.maxBytes);
    EXPECT_EQ(contents.fault, c.fault) << c.path;
    // A fault has to come with empty bytes, so a caller can't take part of a file for its content.
    EXPECT_EQ(contents.bytes, c.fault == FileFault::None ? "12345" : "") << c.path;
  }
}

// Another program rewrites the file (truncated, then written anew, as an editor saves) between
// the read and the second look at it: the file is read again, and one that never holds still is
// refused, never taken torn.
TEST_F(FilesTest, AFileChangedWhileReadIsReadAgainOrRefused) {
  const std::string path = dir + "/vbn.000";
  struct Case {
    const char* what;
    int changes;  // the reads after which the file is rewritten
    FileFault fault;
    const char* bytes;
    // The number of the last attempt the hook saw, which is how many times the file was read.
    int reads;
  };
  // With changes = 3, reads 1, 2 and 3 are each followed by a rewrite and read 4 holds still, so
  // the result is what attempt 3 wrote. With 100 the fourth read is disturbed too, and the reader
  // gives up there: four reads are the bound.
  for (const Case& c : {Case{"still", 0, FileFault::None, "old content", 1},
                        Case{"changed once", 1, FileFault::None, "new content 1", 2},
                        Case{"changed thrice", 3, FileFault::None, "new content 3", 4},
                        Case{"never still", 100, FileFault::ChangedWhileRead, "", 4}}) {
    // Each round starts from the same content, because the round before may have left its
    // rewritten text in the file.
    WriteFile(path, "old content");
    int reads = 0;
    // The hook is called after a read and before the second look, with the attempt counted from 1.
    // Once attempt passes c.changes it leaves the file alone and that read can be accepted.
    platform::SetBetweenLooksHook([&](int attempt) {
      reads = attempt;
      if (attempt > c.changes) return;
      WriteFile(path, "");  // the torn moment: a read here would see nothing or half
      WriteFile(path, "new content " + std::to_string(attempt));
    });
    const platform::FileContents contents = ReadWholeFile(OldPath(path));
    // The hook holds references to this round's locals, so it must be taken out before they end; a
    // later read would otherwise call it with dead references.
    platform::SetBetweenLooksHook(nullptr);
    EXPECT_EQ(contents.fault, c.fault) << c.what;
    EXPECT_EQ(contents.bytes, c.bytes) << c.what;
    EXPECT_EQ(reads, c.reads) << c.what;
  }
}

// Rewritten to the same size, only the change time tells.
TEST_F(FilesTest, ARewriteOfTheSameSizeIsSeenToo) {
  const std::string path = dir + "/vbn.000";
  WriteFile(path, "aaaa");
  // Only the first attempt is disturbed and both texts are four bytes long. A reader that compared
  // sizes alone would accept the first read and return aaaa.
  platform::SetBetweenLooksHook([&](int attempt) {
    if (attempt == 1) WriteFile(path, "bbbb");
  });
  const platform::FileContents contents = ReadWholeFile(OldPath(path));
  platform::SetBetweenLooksHook(nullptr);
  EXPECT_EQ(contents.fault, FileFault::None);
  EXPECT_EQ(contents.bytes, "bbbb");
}

TEST_F(FilesTest, NamesAreFoundIgnoringCase) {
  fs::create_directory(dir + "/VbnData");
  WriteFile(dir + "/VbnData/VBN.000", "upper");
  // The literal is split because B is a hex digit: written in one piece, the escape \x86 would run
  // on and swallow it. The same goes for the code page names below.
  WriteFile(dir + "/VbnData/\xC3\x86" "BLE.DAT", "ae");  // U+00C6 in UTF-8 on disk
  EXPECT_EQ(ReadWholeFile(OldPath(dir) + "\\vbndata\\vbn.000").bytes, "upper");
  EXPECT_EQ(ReadWholeFile(OldPath(dir) + "\\VBNDATA\\Vbn.000").bytes, "upper");
  // Code page 865: 0x92 is the capital, 0x91 the small letter ae.
  EXPECT_EQ(ReadWholeFile(OldPath(dir) + "\\vbndata\\\x92" "BLE.DAT").bytes, "ae");
  EXPECT_EQ(ReadWholeFile(OldPath(dir) + "\\vbndata\\\x91" "ble.dat").bytes, "ae");
  // Slashes separate as well.
  EXPECT_EQ(ReadWholeFile(dir + "/vbndata/vbn.000").bytes, "upper");

  // The exact name wins over one that differs only in case.
  WriteFile(dir + "/VbnData/vbn.000", "lower");
  EXPECT_EQ(ReadWholeFile(OldPath(dir) + "\\vbndata\\vbn.000").bytes, "lower");
  EXPECT_EQ(ReadWholeFile(OldPath(dir) + "\\vbndata\\VBN.000").bytes, "upper");
  // Vbn.000 matches neither file exactly and both when case is ignored. The answer is pinned to
  // VBN.000, the first of the two in byte order.
  EXPECT_EQ(ResolvePath(OldPath(dir) + "\\vbndata\\Vbn.000"), dir + "/VbnData/VBN.000");

  // What exists in no case stays as typed.
  EXPECT_EQ(ResolvePath("nosuchdir\\File.X"), "nosuchdir/File.X");
  // A trailing separator survives as a slash. Both of these paths are relative, so the working
  // directory must not hold such a name in another case.
  EXPECT_EQ(ResolvePath("vbndata\\"), "vbndata/");
}

// ---- Listing ----------------------------------------------------------------------------------

TEST_F(FilesTest, ListingIsSortedIgnoringCaseWithLongNamesShortened) {
  for (const char* name : {"b", "a", "C.txt", "A", "averyveryverylongname.txt", "exactly15chars.", "\xC3\xB8.dat"})
    WriteFile(dir + "/" + name, "");
  fs::create_directory(dir + "/D");
  // Names are cut to 15 characters: 14 of the long one plus a tilde, while the name of exactly 15
  // stays whole. A comes before a although case is ignored otherwise, and the UTF-8 name is listed
  // in code page 865, where its first letter is 0x9B and sorts last.
  const std::vector<std::string> expected = {".", "..", "A", "a", "averyveryveryl~", "b", "C.txt", "D",
                                             "exactly15chars.", "\x9B.dat"};
  EXPECT_EQ(ListDirectory(OldPath(dir) + "\\"), expected);
  EXPECT_EQ(ListDirectory(OldPath(dir)), expected);

  // Created only now, since it would otherwise appear in the list expected above.
  fs::create_directory(dir + "/Empty");
  // An empty directory still lists the two dot entries, so a wholly empty result means that the
  // directory could not be listed.
  EXPECT_EQ(ListDirectory(OldPath(dir) + "\\empty\\"), (std::vector<std::string>{".", ".."}));
  EXPECT_TRUE(ListDirectory(OldPath(dir) + "\\missing\\").empty());
  EXPECT_TRUE(ListDirectory(OldPath(dir) + "\\b\\").empty());  // a file is no directory
}

// ---- Saving -----------------------------------------------------------------------------------

std::string AllBytes() {
  // All 256 byte values, then CR, 0x1A, CR: 259 bytes. The NUL at the start, the line ends and the
  // old end-of-file sign would each show a save that treats the data as text.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes + "\r\x1A\r";
}

TEST_F(FilesTest, SaveWritesTheBytesExactlyAndKeepsPermissions) {
  const std::string path = dir + "/vbn.000";
  // The umask belongs to the whole process, so it is put back right after the save, before other
  // files are made. 027 takes write from the group and everything from others.
  const mode_t oldMask = umask(027);
  EXPECT_EQ(SaveWholeFile(OldPath(path), AllBytes()), FileFault::None);
  umask(oldMask);
  EXPECT_EQ(ReadFile(path), AllBytes());
  EXPECT_EQ(Mode(path), 0640u);  // new: 0666 less the umask

  // An unusual mode, with nothing for the group but read for others, so finding it again after the
  // save shows that it was carried over from the old file and not made from the umask.
  chmod(path.c_str(), 0604);
  EXPECT_EQ(SaveWholeFile(OldPath(path), "new"), FileFault::None);
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(Mode(path), 0604u);
  EXPECT_EQ(SaveWholeFile(OldPath(path), ""), FileFault::None);
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"vbn.000"});  // no temporary left
}

TEST_F(FilesTest, SaveReplacesTheFileOfAnotherCase) {
  WriteFile(dir + "/VBN.000", "old");
  EXPECT_EQ(SaveWholeFile(OldPath(dir) + "\\vbn.000", "new"), FileFault::None);
  // A second file vbn.000 beside the old one would win later look-ups of that exact name and leave
  // VBN.000 behind with stale data.
  EXPECT_EQ(Entries(dir), std::set<std::string>{"VBN.000"});
  EXPECT_EQ(ReadFile(dir + "/VBN.000"), "new");
}

TEST_F(FilesTest, SaveGoesThroughSymlinks) {
  fs::create_directory(dir + "/real");
  fs::create_directory(dir + "/data");
  WriteFile(dir + "/real/target", "old");
  chmod((dir + "/real/target").c_str(), 0600);
  // Relative link targets count from the directory of the link, here dir/data, not from the
  // working directory. The second link points to a file that does not exist yet in a directory
  // that does.
  fs::create_symlink("../real/target", dir + "/data/link");
  fs::create_symlink("../real/later", dir + "/data/dangling");

  EXPECT_EQ(SaveWholeFile(OldPath(dir) + "\\data\\link", "new"), FileFault::None);
  // Renaming a new file onto the link's own path would turn the link into a regular file and leave
  // the target old.
  EXPECT_TRUE(fs::is_symlink(dir + "/data/link"));
  EXPECT_EQ(ReadFile(dir + "/real/target"), "new");
  EXPECT_EQ(Mode(dir + "/real/target"), 0600u);

  EXPECT_EQ(SaveWholeFile(OldPath(dir) + "\\data\\dangling", "born"), FileFault::None);
  EXPECT_TRUE(fs::is_symlink(dir + "/data/dangling"));
  EXPECT_EQ(ReadFile(dir + "/real/later"), "born");
  // Both directories are checked, since a temporary file could be left beside the target or beside
  // the link.
  EXPECT_EQ(Entries(dir + "/real"), (std::set<std::string>{"later", "target"}));
  EXPECT_EQ(Entries(dir + "/data"), (std::set<std::string>{"dangling", "link"}));
}

TEST_F(FilesTest, SaveRefusesAMissingDirectoryAndWhatIsNoFile) {
  EXPECT_EQ(SaveWholeFile(OldPath(dir) + "\\missing\\vbn.000", "x"), FileFault::DirectoryMissing);
  WriteFile(dir + "/plain", "old");
  // A regular file in the place of the directory gives the same fault as a directory that is
  // absent.
  EXPECT_EQ(SaveWholeFile(OldPath(dir) + "\\plain\\vbn.000", "x"), FileFault::DirectoryMissing);
  fs::create_directory(dir + "/sub");
  EXPECT_EQ(SaveWholeFile(OldPath(dir) + "\\sub", "x"), FileFault::NotRegularFile);
  // The pipe has no reader, so a plain open for writing would block and hang the test.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
  EXPECT_EQ(SaveWholeFile(OldPath(dir) + "\\fifo", "x"), FileFault::NotRegularFile);
  EXPECT_EQ(ReadFile(dir + "/plain"), "old");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"fifo", "plain", "sub"}));
}

// Saves as an unprivileged user (root passes every permission check), in a child process.
FileFault SaveAsOtherUser(const std::string& oldPath, const std::string& bytes) {
  // Giving up root can't be undone once all three user ids are changed, so it happens in a child.
  // The fault travels back as the exit code, and _exit keeps the child from running the parent's
  // exit handlers.
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(200);
    _exit(static_cast<int>(SaveWholeFile(oldPath, bytes)));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Codes from 100 up, such as the 200 for a failed change of user, and a death by signal become
  // WriteFailed, so they can't pass for the NoPermission that the tests expect.
  return WIFEXITED(status) && WEXITSTATUS(status) < 100 ? static_cast<FileFault>(WEXITSTATUS(status))
                                                         : FileFault::WriteFailed;
}

TEST_F(FilesTest, ProtectedDirectoriesAndFilesStayUntouched) {
  fs::create_directory(dir + "/locked");
  WriteFile(dir + "/locked/vbn.000", "old");
  // The file itself is writable by everyone, so the refusal can only come from the directory. The
  // directory is locked last, after the file is in it; TearDown gives the owner the rights back in
  // order to delete it.
  chmod((dir + "/locked/vbn.000").c_str(), 0666);
  chmod((dir + "/locked").c_str(), 0555);
  EXPECT_EQ(SaveAsOtherUser(OldPath(dir) + "\\locked\\vbn.000", "new"), FileFault::NoPermission);
  EXPECT_EQ(SaveAsOtherUser(OldPath(dir) + "\\locked\\new.000", "new"), FileFault::NoPermission);
  EXPECT_EQ(ReadFile(dir + "/locked/vbn.000"), "old");
  EXPECT_EQ(Entries(dir + "/locked"), std::set<std::string>{"vbn.000"});

  // A read-only file in a writable directory: replacing it would be possible, but it is protected.
  fs::create_directory(dir + "/open");
  // Set by chmod because the mode of a newly created directory is reduced by the umask.
  chmod((dir + "/open").c_str(), 0777);
  WriteFile(dir + "/open/vbn.000", "old");
  chmod((dir + "/open/vbn.000").c_str(), 0444);
  EXPECT_EQ(SaveAsOtherUser(OldPath(dir) + "\\open\\vbn.000", "new"), FileFault::NoPermission);
  EXPECT_EQ(ReadFile(dir + "/open/vbn.000"), "old");
  EXPECT_EQ(Entries(dir + "/open"), std::set<std::string>{"vbn.000"});
}

TEST_F(FilesTest, AFullDiskLeavesTheOldFile) {
  if (!MountTmpfs("small", "size=64k,mode=0755"))
    GTEST_SKIP() << "mounting a tmpfs is not permitted here; the write fault is injected by strace instead";
  const std::string path = dir + "/small/vbn.000";
  // Written before the filler, while there is still room for it.
  WriteFile(path, "old data");
  {
    std::ofstream filler(dir + "/small/filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Up to 64 blocks of 4096 bytes are 256 KiB, four times the size of the mount, so the stream
    // fails and ends the loop early. The enclosing block closes the file before the save is tried.
    for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), block.size());
  }
  EXPECT_EQ(SaveWholeFile(OldPath(path), std::string(16384, 'n')), FileFault::DiskFull);
  EXPECT_EQ(ReadFile(path), "old data");
  EXPECT_EQ(Entries(dir + "/small"), (std::set<std::string>{"filler", "vbn.000"}));

  // The same save now succeeds, which shows that only the lack of room stopped it.
  fs::remove(dir + "/small/filler");
  EXPECT_EQ(SaveWholeFile(OldPath(path), std::string(16384, 'n')), FileFault::None);
  EXPECT_EQ(ReadFile(path), std::string(16384, 'n'));
}

TEST_F(FilesTest, AReadOnlyMountLeavesTheOldFile) {
  if (!MountTmpfs("ro", "size=64k,mode=0755"))
    GTEST_SKIP() << "mounting a tmpfs is not permitted here; the fault is injected by strace instead";
  const std::string point = dir + "/ro";
  WriteFile(point + "/vbn.000", "old data");
  // The file has to be there before the mount turns read-only. MS_REMOUNT changes the existing
  // mount and keeps its content; a fresh mount would cover it with an empty one.
  ASSERT_EQ(mount("tmpfs", point.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  EXPECT_EQ(SaveWholeFile(OldPath(point) + "\\vbn.000", "new"), FileFault::ReadOnly);
  EXPECT_EQ(SaveWholeFile(OldPath(point) + "\\other.000", "new"), FileFault::ReadOnly);
  EXPECT_EQ(ReadFile(point + "/vbn.000"), "old data");
  EXPECT_EQ(Entries(point), std::set<std::string>{"vbn.000"});
}

}  // namespace
}  // namespace files_test

namespace files_test {
namespace {

// ---- New files --------------------------------------------------------------------------------

TEST_F(FilesTest, ANewFileNeverTakesANameThatIsThere) {
  EXPECT_EQ(SaveNewFile(OldPath(dir) + "\\vbn0001.png", "picture"), FileFault::None);
  EXPECT_EQ(ReadFile(dir + "/vbn0001.png"), "picture");
  WriteFile(dir + "/VBN0002.PNG", "old");
  // The link's target does not exist, yet the name counts as taken. SaveWholeFile would create the
  // target through such a link; SaveNewFile must not, which the check for elsewhere confirms.
  fs::create_symlink("elsewhere", dir + "/vbn0003.png");
  fs::create_directory(dir + "/vbn0004.png");
  // The second name differs from the file on disk only in case, and that is enough to refuse it.
  for (const char* name : {"vbn0001.png", "vbn0002.png", "vbn0003.png", "vbn0004.png"})
    EXPECT_EQ(SaveNewFile(OldPath(dir) + "\\" + name, "new"), FileFault::Exists) << name;
  EXPECT_EQ(ReadFile(dir + "/vbn0001.png"), "picture");
  EXPECT_EQ(ReadFile(dir + "/VBN0002.PNG"), "old");
  EXPECT_FALSE(fs::exists(dir + "/elsewhere"));
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"VBN0002.PNG", "vbn0001.png", "vbn0003.png", "vbn0004.png"}));
  EXPECT_EQ(SaveNewFile(OldPath(dir) + "\\missing\\vbn0001.png", "x"), FileFault::DirectoryMissing);
}

TEST_F(FilesTest, ANewFileOnAFullDiskLeavesNothing) {
  if (!MountTmpfs("small", "size=64k,mode=0755")) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  {
    std::ofstream filler(dir + "/small/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), block.size());
  }
  EXPECT_EQ(SaveNewFile(OldPath(dir) + "\\small\\vbn0001.png", std::string(16384, 'p')), FileFault::DiskFull);
  // There is no old file to keep here, so a half-written picture must be gone under its final name
  // as well as under a temporary one.
  EXPECT_EQ(Entries(dir + "/small"), std::set<std::string>{"filler"});
}

}  // namespace
}  // namespace files_test
