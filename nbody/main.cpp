// vombern: the N-body teaching program. The system host owns the terminal and restores it when
// it is destroyed, however the program ends.
#include "console/crt.h"
#include "nbody/shell.h"
#include "platform/system_host.h"
#include "plot/graph.h"

int main() {
  auto host = platform::CreateSystemHost("vombern");
  if (!host) return 1;
  console::Attach(*host);
  plot::Attach(*host);
  return nbody::RunProgram();
}
