// The information screen of vomber3: the information text, a new one typed, and the printout of
// the whole parameter set.
#pragma once

namespace threebody {

void ShowInfo();
void InfoMenu();
void PrintData();

}  // namespace threebody
