// What the host shows of a vomber3 run beside the screens (see screens/run_status.h): the
// program's energies, and the run calls under the program's own names.
#pragma once

#include <cstddef>
#include <span>

#include "screens/run_energy.h"
#include "screens/run_status.h"
#include "real6/extended.h"

namespace threebody {

using screens::CurrentRunStatus;
using screens::EndRunStatus;
using screens::LastRunEnd;
using screens::RunEnd;
using screens::RunStateReady;
using screens::SetRunPhase;
using screens::SetRunStopped;

// At the run's start: the start energy, the phase Running, the source handed to the host.
void BeginRunStatus();

// The energy of the run state (the stop data with the masses and minimum distances) and of the start data.
real6::Extended RunStateEnergy();
real6::Extended StartDataEnergy();

// The bodies of the run state and of the start data as the energies read them; their count.
std::size_t RunStateBodies(std::span<screens::EnergyBody> out);
std::size_t StartDataBodies(std::span<screens::EnergyBody> out);

}  // namespace threebody
