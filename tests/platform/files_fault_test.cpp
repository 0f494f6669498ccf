// Saves with faults injected for real: a helper process saves under strace while its writes,
// syncs, links or renames fail, and while it is killed at each of its system calls in turn.
// Every time the file holds either the whole old or the whole new content.
#include <fstream>
#include <map>
#include <sstream>

#include "platform/files.h"
#include "tests/common/missing_tool.h"
#include "tests/platform/files_fixture.h"

namespace files_test {
namespace {

using platform::FileFault;

const std::string kOld = "old content\r14\r";
const std::string kNew = std::string(5000, 'n') + "\r";

class FaultTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    if (RunProcess({"strace", "-qq", "-o", "/dev/null", "/bin/true"}) != 0)
      SKIP_FOR_MISSING_TOOL() << "strace cannot trace here (missing, or ptrace not permitted)";
    path = dir + "/vbn.000";
    WriteFile(path, kOld);
    chmod(path.c_str(), 0640);
  }

  // The helper's save under strace with the given options; its exit code (128 + signal if killed).
  int SaveUnderStrace(const std::vector<std::string>& options, const std::string& trace = "/dev/null") {
    std::vector<std::string> args = {"strace", "-qq", "-o", trace};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {FILES_SAVE_HELPER, OldPath(path), kNew});
    return RunProcess(args);
  }
  // The same save as a new file (SaveNewFile) of the given name in the folder.
  int SaveNewUnderStrace(const std::vector<std::string>& options, const std::string& name) {
    std::vector<std::string> args = {"strace", "-qq", "-o", "/dev/null"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {FILES_SAVE_HELPER, OldPath(dir + "/" + name), kNew, "new"});
    return RunProcess(args);
  }

  void ExpectOldFileUntouched() {
    EXPECT_EQ(ReadFile(path), kOld);
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"vbn.000"});
  }

  std::string path;
};

// One system call of a trace, numbered per call name as strace counts its injections.
struct Call {
  std::string name;
  int occurrence = 0;
};

struct Trace {
  std::vector<std::string> lines;
  // A call of this name whose line holds the text.
  bool Has(std::string_view name, std::string_view text) const {
    for (const std::string& line : lines)
      if (line.starts_with(std::string(name) + "(") && line.find(text) != std::string::npos) return true;
    return false;
  }
};

Trace ReadTrace(const std::string& file) {
  Trace trace;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("+++") && !line.starts_with("---")) trace.lines.push_back(line);
  return trace;
}

// The calls between the helper's two sched_yield marks.
std::vector<Call> CallsOfTheSave(const Trace& trace) {
  std::vector<Call> calls;
  std::map<std::string, int> seen;
  int marks = 0;
  for (const std::string& line : trace.lines) {
    const std::string name = line.substr(0, line.find('('));
    const int occurrence = ++seen[name];
    if (name == "sched_yield") {
      ++marks;
    } else if (marks == 1) {
      calls.push_back({name, occurrence});
    }
  }
  return calls;
}

TEST_F(FaultTest, AFailingWriteLeavesTheOldFile) {
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=write:error=ENOSPC"}), static_cast<int>(FileFault::DiskFull));
  ExpectOldFileUntouched();
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=write:error=EIO"}), static_cast<int>(FileFault::WriteFailed));
  ExpectOldFileUntouched();
  // A short write first, then the failure: still nothing half-written.
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=write:error=EDQUOT:when=1"}), static_cast<int>(FileFault::DiskFull));
  ExpectOldFileUntouched();
}

TEST_F(FaultTest, AFailingSyncLeavesTheOldFile) {
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=fsync:error=EIO:when=1"}), static_cast<int>(FileFault::WriteFailed));
  ExpectOldFileUntouched();
}

// The directory's sync comes after the new file took the name: saved, but perhaps not on the
// disk yet, which is what the user is told.
TEST_F(FaultTest, AFailingDirectorySyncIsSavedButNotSynced) {
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=fsync:error=EIO:when=2"}), static_cast<int>(FileFault::NotSynced));
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_EQ(Mode(path), 0640u);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"vbn.000"});
}

// A new file (a picture) likewise: in place with its whole content, the folder's sync failed.
TEST_F(FaultTest, ANewFileWhoseDirectorySyncFailsIsSavedButNotSynced) {
  EXPECT_EQ(SaveNewUnderStrace({"-e", "inject=fsync:error=EIO:when=2"}, "vbn0001.png"),
            static_cast<int>(FileFault::NotSynced));
  EXPECT_EQ(ReadFile(dir + "/vbn0001.png"), kNew);
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"vbn.000", "vbn0001.png"}));
}

TEST_F(FaultTest, AFailingRenameLeavesTheOldFileAndNoTemporary) {
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=rename,renameat,renameat2:error=EIO"}),
            static_cast<int>(FileFault::RenameFailed));
  ExpectOldFileUntouched();
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=rename,renameat,renameat2:error=ENOSPC"}),
            static_cast<int>(FileFault::DiskFull));
  ExpectOldFileUntouched();
}

TEST_F(FaultTest, WithoutLinkingTheNamedTemporaryIsUsed) {
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=linkat:error=EPERM"}), 0);
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_EQ(Mode(path), 0640u);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"vbn.000"});
}

TEST_F(FaultTest, WithoutUnnamedFilesTheNamedTemporaryIsUsed) {
  const std::string traceFile = dir + ".trace";
  ASSERT_EQ(SaveUnderStrace({}, traceFile), 0);
  int occurrence = 0;
  for (const std::string& line : ReadTrace(traceFile).lines) {
    if (!line.starts_with("openat(")) continue;
    ++occurrence;
    if (line.find("O_TMPFILE") != std::string::npos) break;
  }
  WriteFile(path, kOld);
  EXPECT_EQ(SaveUnderStrace({"-e", "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(occurrence)},
                            traceFile),
            0);
  EXPECT_TRUE(ReadTrace(traceFile).Has("openat", "O_EXCL"));
  EXPECT_EQ(ReadFile(path), kNew);
  EXPECT_EQ(Mode(path), 0640u);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"vbn.000"});
  fs::remove(traceFile);
}

TEST_F(FaultTest, ASaveKilledAtAnyCallLeavesTheWholeOldOrTheWholeNewFile) {
  const std::string traceFile = dir + ".trace";  // beside the directory, so it lists only the file
  ASSERT_EQ(SaveUnderStrace({}, traceFile), 0);
  const std::vector<Call> calls = CallsOfTheSave(ReadTrace(traceFile));
  ASSERT_GT(calls.size(), 5u);
  ASSERT_LT(calls.size(), 400u);

  int oldSeen = 0;
  int newSeen = 0;
  for (const Call& call : calls) {
    WriteFile(path, kOld);
    chmod(path.c_str(), 0640);
    const std::string inject = "inject=" + call.name + ":signal=SIGKILL:when=" + std::to_string(call.occurrence);
    EXPECT_EQ(SaveUnderStrace({"-e", inject}, traceFile), 128 + SIGKILL) << call.name << " #" << call.occurrence;
    const Trace killed = ReadTrace(traceFile);
    const bool renamed = killed.Has("rename", ") = 0") || killed.Has("renameat", ") = 0") ||
                         killed.Has("renameat2", ") = 0");
    const std::string content = ReadFile(path);
    EXPECT_EQ(content, renamed ? kNew : kOld) << "killed at " << call.name << " #" << call.occurrence;
    EXPECT_EQ(Mode(path), 0640u) << call.name << " #" << call.occurrence;
    (content == kNew ? newSeen : oldSeen)++;
    // A temporary can only be left once the complete new content got its name.
    const std::set<std::string> entries = Entries(dir);
    if (entries.size() > 1) {
      EXPECT_TRUE(killed.Has("linkat", ") = 0") || killed.Has("openat", "O_EXCL"))
          << "temporary left after a kill at " << call.name << " #" << call.occurrence;
      EXPECT_FALSE(renamed);
      for (const std::string& name : entries)
        if (name != "vbn.000") fs::remove(dir + "/" + name);
    }
  }
  fs::remove(traceFile);
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
}

}  // namespace
}  // namespace files_test
