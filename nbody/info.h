// The information screen of vombern: the information text that travels with the data, and the
// printout of the whole parameter set.
#pragma once

namespace nbody {

void ShowInfo();
void InfoMenu();
// Writes the printout; a printer that fails is reported in the lower window.
void PrintData();

}  // namespace nbody
