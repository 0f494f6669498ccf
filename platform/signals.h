// Signals of a terminal session: the ending signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) ask the
// host to restore the terminal and end with 0; a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) restores
// the terminal with async-signal-safe calls only before the signal takes its default course;
// SIGWINCH marks a resize. The terminal settings are saved before the takeover. Every ending
// removes the named temporaries of files not yet written whole.
#pragma once

#include <string_view>

namespace platform::signals {

// Installs the handlers (once per process) and ignores SIGPIPE, so that a print command that
// ends early cannot kill the program.
void Install();

// For a process without a terminal (a batch run): the ending signals remove the temporaries of
// unfinished files and then end the process as they would have; SIGPIPE is ignored, so that a
// closed pipe is a write fault like any other.
void InstallForBatch();

// Saves the settings of the terminal on `fd` as they are now; the crash path restores them.
void SaveTerminal(int fd);
// What the crash path writes after restoring the settings (leave the alternate screen, show the
// cursor, reset attributes). Kept in a fixed buffer; longer texts are cut.
void SetResetSequence(std::string_view bytes);
// While taken over, an ending signal is left to the host (which polls EndRequested); otherwise
// the process ends at once with 0. A second ending signal ends it at once in either case.
void SetTakenOver(bool takenOver);

bool EndRequested();
// True once after each SIGWINCH.
bool TakeResized();

// tcsetattr of the saved settings and write() of the reset sequence: safe inside a handler.
void RestoreTerminalAsyncSafe();

}  // namespace platform::signals
