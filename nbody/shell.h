// The shell of vombern: the graphics start check, the main menu and the exit confirmation.
#pragma once

namespace nbody {

// Starts the graphics device once; false (after the error line) when it cannot be started.
bool CheckGraphics();
// Runs the main menu until ESC.
void MainMenu();
// Asks whether to leave; true for an answer beginning with "j" or "J".
bool ConfirmExit();
// The whole program after the host is attached; the exit code.
int RunProgram();
// The same with the parameter set as the command line left it (defaults set, FILE loaded).
int RunProgramAsLoaded();

}  // namespace nbody
