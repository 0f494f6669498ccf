// The shell of vomber3: the graphics start check, the main menu and the exit confirmation.
#pragma once

namespace threebody {

// Starts the graphics device once; false (after the error line) when it cannot be started.
bool CheckGraphics();
// Runs the main menu until ESC.
void MainMenu();
// Asks whether to leave; true for an answer beginning with "j" or "J".
bool ConfirmExit();
// The defaults, then the data folder the program starts with (ChooseStartDataFolder).
void StartDefaults();
// The data folder of a start without a file: ./vb3data where the current folder has it, else the
// user's folder under the XDG data home (made and seeded with the examples on first start).
void ChooseStartDataFolder();
// The whole program after the host is attached; the exit code.
int RunProgram();
// The same with the parameter set as the command line left it (defaults set, FILE loaded).
int RunProgramAsLoaded();

}  // namespace threebody
