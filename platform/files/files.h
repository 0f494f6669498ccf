// The file system as the programs see it: data files named by the old path form (a directory,
// a backslash, a name; code page 865 bytes), read whole, saved without ever losing the old file,
// directories listed in a stable order, and what each fault tells the user.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FileFault {
  None,
  NotFound,          // no such file (also after the look-up that ignores case)
  NotRegularFile,    // a directory, FIFO, device, socket: refused without blocking
  NoPermission,      // not readable / not writable
  TooLarge,          // larger than any data file can be
  ReadFailed,        // an I/O error while reading
  ChangedWhileRead,  // another program kept changing the file while it was read
  DirectoryMissing,  // the directory of the file does not exist
  ReadOnly,          // read-only file system
  DiskFull,          // no space left (or quota)
  WriteFailed,       // an I/O error while writing or syncing
  RenameFailed,      // the finished file could not replace the old one
  Exists,            // a new file was asked for and the name is taken
  NotSynced,         // saved and in place, but the directory's sync failed: maybe not on disk yet
  PipeClosed,        // the reader of a pipe went away
};

// What each fault tells the user, in code page 865: one text a fault, wherever it is shown.
std::string_view FileFaultText(FileFault fault);

// The Linux path of an old-style path: backslashes (and slashes) separate the components, code
// page 865 becomes UTF-8, and each component that does not exist with its exact case is looked
// up ignoring case.
std::string ResolvePath(std::string_view oldPath);

struct FileContents {
  FileFault fault = FileFault::None;
  std::string bytes;
};

// Reads a whole regular file of at most maxBytes. When its size or change time differs after the
// read, it is read again, a few times at most; a file that keeps changing is ChangedWhileRead.
FileContents ReadWholeFile(std::string_view oldPath, std::size_t maxBytes = 1 << 20);
// The same for a path of this system as it is (a command line's file name), not looked up.
FileContents ReadWholeFileAt(const std::string& path, std::size_t maxBytes = 1 << 20);

// For tests: called after each read of ReadWholeFile (attempt 1, 2, ...) and before its second
// look at the file, so that a test can change the file just there. Empty: nothing is called.
void SetBetweenLooksHook(std::function<void(int attempt)> hook);

// The save fault that an error number of the system means.
FileFault WriteFaultOf(int error);

// A data file saved through the one writer (platform/files/writer.h) after the look-up: the
// whole new content under the name, or the old file as it was. SaveNewFile never replaces a
// file (Exists, also for a name differing only in case). NotSynced: in place, but the folder's
// sync failed.
FileFault SaveWholeFile(std::string_view oldPath, std::string_view bytes);
FileFault SaveNewFile(std::string_view oldPath, std::string_view bytes);

// The entries of a directory given as an old-style prefix ("vbndata\"): "." and ".." first, then
// every entry in a stable order (by name, ignoring case), as code page 865; names longer than 15
// characters are shortened visibly to 15. A missing directory gives an empty list.
std::vector<std::string> ListDirectory(std::string_view oldDirectoryPrefix);

}  // namespace platform
