// The one way every file of the programs is written (data-file saves, tables, pictures, the
// first start's copies): the whole new file under the final name, or the old file as it was,
// and nothing else left behind. A symlink is written through to its target, an existing file
// keeps its mode and a read-only one is refused, a new file gets 0666 less the umask, and the
// folder's entry is synced (NotSynced when only that failed). Pipes and character devices
// (stdout, /dev/null, a FIFO) are written as they are, there is nothing to replace.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace platform {

class FileWriter {
 public:
  enum class Name { Replace, NewOnly };  // NewOnly: Exists rather than replace any file

  FileWriter() = default;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();  // an uncommitted file is given up

  // A path of this system as it is (no look-up); "-" is stdout.
  FileFault Open(const std::string& path, Name name = Name::Replace);
  // Buffered; the first failure is kept, later writes are dropped.
  void Write(std::string_view bytes);
  // The first failure so far, after writing out what is buffered when flush is set.
  FileFault Fault(bool flush = false);
  // The file under its name, or the first failure with nothing left behind.
  FileFault Commit();
  // Gives the file up: nothing is left behind and the old file stays.
  void Abandon();

 private:
  FileFault Flush();
  FileFault Fail(FileFault fault);
  FileFault CommitNamed();

  int fd_ = -1;
  bool direct_ = false;        // stdout, a pipe or a device: written as it is
  bool closeDirect_ = false;   // a device we opened ourselves
  Name name_ = Name::Replace;
  std::string target_;         // the file that gets the name (a symlink followed)
  std::string temporary_;      // a named temporary beside it, when the unnamed way is missing
  int slot_ = -1;              // where the ending signals find the temporary
  bool haveOld_ = false;
  unsigned oldMode_ = 0, oldUid_ = 0, oldGid_ = 0;
  std::string buffer_;
  FileFault fault_ = FileFault::None;
  bool open_ = false;
};

// The whole file at once.
FileFault WriteWholeFile(const std::string& path, std::string_view bytes);
FileFault WriteNewFile(const std::string& path, std::string_view bytes);

// Whether FileWriter::Open(path) would find path writable, looked at without making anything:
// the folder of the file (a symlink followed) is there and writable, and an existing file is
// one the user may write ("-", a pipe and a device count as writable). For outputs checked
// before a long run, so that the run is not wasted on a name that cannot be written.
FileFault WritableFault(const std::string& path);

// Removes the named temporaries of writers not yet done; async-signal-safe, for the handlers of
// the signals that end the process.
void RemoveUnfinishedFilesAsyncSafe();

// Two paths that name one file: the existing file itself, else the same name in the same
// folder (symlinks followed in both cases).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace platform
