// Saves with faults injected for real: a helper process saves under strace while its writes,
// syncs, links or renames fail, and while it is killed at each of its system calls in turn.
// Every time the file holds either the whole old or the whole new content.
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include <iostream>

#include "platform/files/files.h"
#include "tests/common/missing_tool.h"
#include "tests/platform/files_fixture.h"
#include "tests/platform/helper_picture.h"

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

// Calls that only move memory: their numbers vary from run to run with the allocator.
bool MemoryCall(const std::string& name) {
  return name == "mmap" || name == "munmap" || name == "brk" || name == "mprotect" ||
         name == "madvise" || name == "mremap";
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
    if (MemoryCall(call.name)) continue;  // a kill there is a kill before the next file call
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

// ---- Every output through the one writer ----------------------------------------------------
// Each output the programs write, as they write it, under a kill at every system call (SIGKILL
// before the call, SIGTERM after it), an error at every call and a file size limit at every
// size. The name holds the whole old or the whole new content in every case; nothing else is
// left behind, except after SIGKILL a complete hidden copy once it had its name and before the
// rename (no handler can run for SIGKILL).

const std::string kSmall = "t,x1,y1\n0,1,2\n" + std::string(40, '9') + "\n";

struct Output {
  const char* kind;
  const char* name;     // in the folder
  bool oldFile;         // an old file is there to be replaced
  std::string argument;
  std::string whole;    // the new content
};

const Output kOutputs[] = {
    {"save", "vbn.000", true, kSmall, kSmall},
    {"csv", "run.csv", true, kSmall, kSmall},
    {"png", "end.png", true, "4", PictureBytes(4)},
    {"new", "vbn0001.png", false, kSmall, kSmall},
};

class OutputFaultTest : public FaultTest {
 protected:
  std::string Target(const Output& o) const { return dir + "/" + o.name; }

  void Prepare(const Output& o) {
    for (const std::string& name : Entries(dir)) fs::remove_all(dir + "/" + name);
    if (o.oldFile) {
      WriteFile(Target(o), kOld);
      chmod(Target(o).c_str(), 0640);
    }
  }

  int Write(const Output& o, const std::vector<std::string>& options, const std::string& limit = {}) {
    std::vector<std::string> args = {"strace", "-qq", "-o", dir + ".trace"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {FILES_SAVE_HELPER, o.kind, Target(o), o.argument});
    if (!limit.empty()) args.push_back(limit);
    return RunProcess(args);
  }

  // The name holds the old or the whole new file with its mode; true for the new one. A hidden
  // complete copy beside it is allowed only where `leftover` says so, and removed.
  bool CheckOutcome(const Output& o, const std::string& what, bool leftover) {
    const bool there = fs::exists(Target(o));
    const std::string content = there ? ReadFile(Target(o)) : "";
    const bool whole = there && content == o.whole;
    if (o.oldFile) {
      EXPECT_TRUE(whole || content == kOld) << o.kind << " " << what;
      EXPECT_EQ(Mode(Target(o)), 0640u) << o.kind << " " << what;
    } else {
      EXPECT_TRUE(!there || whole) << o.kind << " " << what;
      if (there) {
        EXPECT_EQ(Mode(Target(o)), 0644u) << o.kind << " " << what;
      }
    }
    for (const std::string& name : Entries(dir)) {
      if (name == o.name) continue;
      EXPECT_TRUE(leftover) << o.kind << ": " << name << " left after " << what;
      EXPECT_EQ(ReadFile(dir + "/" + name), o.whole) << o.kind << " " << what;
      fs::remove(dir + "/" + name);
    }
    return whole;
  }

  std::vector<Call> CallsOf(const Output& o) {
    Prepare(o);
    EXPECT_EQ(Write(o, {}), 0) << o.kind;
    EXPECT_TRUE(CheckOutcome(o, "a plain write", false)) << o.kind;
    return CallsOfTheSave(ReadTrace(dir + ".trace"));
  }
};

TEST_F(OutputFaultTest, EveryOutputKilledAtEveryCallLeavesTheOldOrTheWholeNewFile) {
  for (const Output& o : kOutputs) {
    const std::vector<Call> calls = CallsOf(o);
    ASSERT_GT(calls.size(), 5u) << o.kind;
    int runs = 0, whole = 0;
    for (const char* signal : {"SIGKILL", "SIGTERM"}) {
      for (const Call& call : calls) {
        if (MemoryCall(call.name)) continue;  // a kill there is a kill before the next file call
        Prepare(o);
        const std::string at = call.name + " #" + std::to_string(call.occurrence);
        const int code = Write(o, {"-e", "inject=" + call.name + ":signal=" + signal + ":when=" +
                                             std::to_string(call.occurrence)});
        EXPECT_EQ(code, 128 + (std::string_view(signal) == "SIGKILL" ? SIGKILL : SIGTERM)) << o.kind << " " << at;
        // A caught signal removes the hidden copy; SIGKILL can leave one once it has its name.
        whole += CheckOutcome(o, std::string(signal) + " at " + at, std::string_view(signal) == "SIGKILL");
        ++runs;
      }
    }
    std::cout << o.kind << ": killed at each of " << runs / 2 << " file calls twice, " << runs
              << " runs, " << whole << " left the whole new file\n";
    EXPECT_GT(whole, 0) << o.kind;
    EXPECT_LT(whole, runs) << o.kind;
  }
}

TEST_F(OutputFaultTest, EveryOutputFailedAtEveryCallIsReportedAndLeavesNothing) {
  for (const Output& o : kOutputs) {
    const std::vector<Call> calls = CallsOf(o);
    int runs = 0, failed = 0, tried = 0;
    for (const Call& call : calls) {
      if (MemoryCall(call.name)) continue;
      ++tried;
      for (const char* error : {"EIO", "ENOSPC"}) {
        Prepare(o);
        const std::string at = call.name + " #" + std::to_string(call.occurrence) + " " + error;
        const int code = Write(o, {"-e", "inject=" + call.name + ":error=" + error + ":when=" +
                                             std::to_string(call.occurrence)});
        ASSERT_LT(code, 100) << o.kind << " " << at;
        const bool whole = CheckOutcome(o, at, false);
        const auto fault = static_cast<FileFault>(code);
        // Written, or saved with only the folder's sync failed; else the old file and the cause.
        EXPECT_EQ(whole, fault == FileFault::None || fault == FileFault::NotSynced) << o.kind << " " << at;
        failed += !whole;
        ++runs;
      }
    }
    std::cout << o.kind << ": EIO and ENOSPC at each of " << tried << " calls, " << runs << " runs, "
              << failed << " reported\n";
    EXPECT_GT(failed, 0) << o.kind;
  }
}

TEST_F(OutputFaultTest, EveryOutputOnAFullDiskAtEverySizeLeavesTheOldOrTheWholeNewFile) {
  for (const Output& o : kOutputs) {
    int runs = 0;
    for (std::size_t limit = 0; limit <= o.whole.size(); ++limit) {
      Prepare(o);
      std::vector<std::string> args = {FILES_SAVE_HELPER, o.kind, Target(o), o.argument, std::to_string(limit)};
      const auto fault = static_cast<FileFault>(RunProcess(args));
      const bool fits = limit >= o.whole.size();
      EXPECT_EQ(fault, fits ? FileFault::None : FileFault::TooLarge) << o.kind << " " << limit;
      EXPECT_EQ(CheckOutcome(o, "a limit of " + std::to_string(limit), false), fits) << o.kind;
      ++runs;
    }
    std::cout << o.kind << ": " << runs << " file size limits\n";
  }
}

// The first start's copies: killed at any call, the next start finishes them, and a file the
// user made meanwhile stays theirs.
TEST_F(OutputFaultTest, SeedingKilledAtEveryCallIsFinishedByTheNextStart) {
  const std::string seeds = dir + ".seeds";
  fs::create_directory(seeds);
  const std::vector<std::string> names = {"a.vbn", "b.vbn", "c.vbn"};
  for (const std::string& name : names) WriteFile(seeds + "/" + name, "shipped " + name + std::string(90, '.'));
  const std::string folder = dir + "/vomber/vbndata";
  const auto seed = [&](const std::vector<std::string>& options) {
    std::vector<std::string> args = {"strace", "-qq", "-o", dir + ".trace"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {FILES_SAVE_HELPER, "seed", folder, seeds});
    return RunProcess(args);
  };
  const auto clear = [&] {
    for (const std::string& name : Entries(dir)) fs::remove_all(dir + "/" + name);
  };
  clear();
  ASSERT_EQ(seed({}), 0);
  const std::vector<Call> calls = CallsOfTheSave(ReadTrace(dir + ".trace"));
  ASSERT_GT(calls.size(), 10u);
  // Once seeded, a later start leaves the folder as the user has it.
  fs::remove(folder + "/c.vbn");
  ASSERT_EQ(seed({}), 0);
  EXPECT_FALSE(fs::exists(folder + "/c.vbn")) << "a deleted example stays deleted";
  int runs = 0, partial = 0;
  for (const char* signal : {"SIGKILL", "SIGTERM"}) {
    for (const Call& call : calls) {
      clear();
      const std::string at = std::string(signal) + " at " + call.name + " #" + std::to_string(call.occurrence);
      seed({"-e", "inject=" + call.name + ":signal=" + signal + ":when=" + std::to_string(call.occurrence)});
      ++runs;
      // What is there is whole; the user then edits one file before the next start.
      std::set<std::string> present;
      if (fs::is_directory(folder)) present = Entries(folder);
      partial += present.size() < names.size();
      for (const std::string& name : present) {
        if (name.starts_with(".")) {
          EXPECT_STREQ(signal, "SIGKILL") << name << " left after " << at;
          fs::remove(folder + "/" + name);
          continue;
        }
        EXPECT_EQ(ReadFile(folder + "/" + name), ReadFile(seeds + "/" + name)) << at;
      }
      const bool userEdits = fs::is_directory(folder);
      if (userEdits) WriteFile(folder + "/b.vbn", "the user's own");
      ASSERT_EQ(RunProcess({FILES_SAVE_HELPER, "seed", folder, seeds}), 0) << at;
      EXPECT_EQ(Entries(folder), (std::set<std::string>{"a.vbn", "b.vbn", "c.vbn"})) << at;
      for (const char* name : {"a.vbn", "c.vbn"})
        EXPECT_EQ(ReadFile(folder + "/" + name), ReadFile(seeds + "/" + name)) << at;
      EXPECT_EQ(ReadFile(folder + "/b.vbn"), userEdits ? "the user's own" : ReadFile(seeds + "/b.vbn")) << at;
      EXPECT_EQ(Entries(dir + "/vomber"), std::set<std::string>{"vbndata"}) << "the seeding's mark stays after " << at;
    }
  }
  std::cout << "seed: killed at each of " << calls.size() << " calls twice, " << runs << " runs, "
            << partial << " left the folder partial or missing, all finished by the next start\n";
  EXPECT_GT(partial, 0);
  fs::remove_all(seeds);
}

}  // namespace
}  // namespace files_test
