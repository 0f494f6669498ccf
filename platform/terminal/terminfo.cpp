// The terminfo look-ups, apart from the rest: term.h defines a macro for every capability name.
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <term.h>

namespace platform {

bool ProbeTerminfo(int fd, int& colours) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return false;
  colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  cur_term = nullptr;
  return true;
}

TitleSequences TerminfoTitle() {
  TitleSequences title;
  const std::string toStatus = TerminfoString("tsl");
  const std::string fromStatus = TerminfoString("fsl");
  if (!toStatus.empty() && !fromStatus.empty()) {
    const char* start = tiparm(toStatus.c_str(), 0);
    title.start = start ? start : toStatus;
    title.end = fromStatus;
  } else if (tigetflag(const_cast<char*>("XT")) == 1) {
    title.start = "\x1b]2;";
    title.end = "\x07";
  }
  // An operating-system command sets the title: an xterm-like terminal, which keeps a stack of
  // titles (others ignore the push and pop as unknown control sequences).
  title.stack = title.start.starts_with("\x1b]");
  return title;
}

std::string TerminfoString(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  return s && s != reinterpret_cast<const char*>(-1) ? std::string(s) : std::string();
}

}  // namespace platform
