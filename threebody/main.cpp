// vomber3: the three-body teaching program. The system host owns the terminal and restores it
// when it is destroyed, however the program ends.
#include "console/crt.h"
#include "platform/system_host.h"
#include "plot/graph.h"
#include "threebody/shell.h"

int main() {
  auto host = platform::CreateSystemHost("vomber3");
  if (!host) return 1;
  console::Attach(*host);
  plot::Attach(*host);
  return threebody::RunProgram();
}
