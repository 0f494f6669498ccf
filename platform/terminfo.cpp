// The terminfo look-ups, apart from the rest: term.h defines a macro for every capability name.
#include "platform/terminal.h"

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

std::string TerminfoString(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  return s && s != reinterpret_cast<const char*>(-1) ? std::string(s) : std::string();
}

}  // namespace platform
