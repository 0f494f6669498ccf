// What the host shows of a run beside the screens: the phase the run code sets, the run's time
// and the error of its energy against the start. The same for both programs; each hands over how
// its energy and time are read. Asked only when the host presents, never per step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/host.h"
#include "real6/real6.h"
#include "screens/run_energy.h"
#include "screens/run_messages.h"
#include "real6/extended.h"

namespace screens {

// How a program's run is read: energies and times from its stored values.
struct RunStatusProgram {
  real6::Extended (*startEnergy)();  // of the start data
  real6::Extended (*runEnergy)();    // of the run state
  double (*startTime)();         // tstart
  double (*runTime)();           // the run state's time
  // The bodies of the start data and of the run state (their count), and G: for the orbit
  // energies where one body alone has mass. Null: the energy error as it is.
  std::size_t (*startBodies)(std::span<EnergyBody> out) = nullptr;
  std::size_t (*runBodies)(std::span<EnergyBody> out) = nullptr;
  real6::Extended (*gravity)() = nullptr;
  // The bodies' current places in the picture (plot::WorldPicturePlace of the stored values);
  // asked only while the graphics mode shows. Null: none.
  void (*bodyPlaces)(platform::BodyPlaces& places) = nullptr;
  // What the run's tempo is chosen by (run_tempo.h), asked once at its start. Null: none.
  platform::RunPlan (*plan)() = nullptr;
};

// Adds a body at world point (x, y) when it falls inside the frame.
void AddBodyPlace(platform::BodyPlaces& places, real6::Real6 x, real6::Real6 y, std::uint8_t colour,
                  int number);

// The most bodies a program hands over.
inline constexpr std::size_t kMostStatusBodies = 21;

// At the run's start: the start energy, the phase Running, the plan and the source handed to
// the host. The
// run state is not yet the run's until RunStateReady.
void BeginRunStatus(const RunStatusProgram& program);
void RunStateReady();
void SetRunPhase(platform::RunPhase phase);
// The run stops early: by key (Broken), or on a fault or a frame it cannot draw, whose message
// then waits under the phase Stopped.
void SetRunStopped(RunEnd why);
// The run is back at the menu: the host asks no more.
void EndRunStatus();

RunEnd LastRunEnd();

// The status source itself, and the source of the bodies' places (none outside the picture).
platform::RunStatus CurrentRunStatus();
platform::BodyPlaces CurrentBodyPlaces();

}  // namespace screens
