// The energies of a vomber3 run for the status beside the screens, from the stored values.
#include "threebody/run_status.h"

#include <array>

#include "screens/run_energy.h"
#include "screens/run_status.h"
#include "screens/run_tempo.h"
#include "threebody/data_files.h"
#include "threebody/parameters.h"
#include "real6/extended.h"

namespace threebody {

namespace {

using Bodies = std::array<screens::EnergyBody, 3>;

// Works on a by-value copy and fills it by index, so element k must hold body k + 1. Masses and
// minimum distances are read from the parameter set at the time of the call, for the start data
// and the run state alike; the stop data hold neither.
Bodies WithMasses(Bodies b) {
  const ThreeBodyParameters& p = params;
  const Real6 m[3] = {p.m1, p.m2, p.m3};
  const Real6 rmin[3] = {p.rmin1, p.rmin2, p.rmin3};
  for (int k = 0; k < 3; ++k) {
    b[k].m = m[k].AsDouble();
    b[k].rmin = rmin[k].AsDouble();
  }
  return b;
}

// The two closing zeros are placeholders for mass and rmin, which WithMasses fills in; a body that
// skips that step would count as massless.
screens::EnergyBody Moving(Real6 x, Real6 y, Real6 vx, Real6 vy) {
  return {x.AsDouble(), y.AsDouble(), vx.AsDouble(), vy.AsDouble(), 0.0, 0.0};
}

// The length of out is not checked here: the caller must give room for three bodies.
std::size_t Into(const Bodies& bodies, std::span<screens::EnergyBody> out) {
  for (std::size_t k = 0; k < bodies.size(); ++k) out[k] = bodies[k];
  return bodies.size();
}

// Where the run draws each body: the stop data, or in the turning frame the places DrawStep
// worked out last.
void BodyPlaces(platform::BodyPlaces& places) {
  const ThreeBodyParameters& p = params;
  // A text listing has no picture, so places is left as it came.
  if (p.fgraf != 1) return;
  const StopData& s = p.stopdata;
  if (p.fksrel == 0) {
    screens::AddBodyPlace(places, s.x1, s.y1, p.col1, 1);
    screens::AddBodyPlace(places, s.x2, s.y2, p.col2, 2);
    screens::AddBodyPlace(places, s.x3, s.y3, p.col3, 3);
    return;
  }
  // Body 1 stays at xr1 on the x axis and body 2 lies r12 along it: xr1 = -0.5 with r12 = 1 puts
  // body 2 at 0.5.
  screens::AddBodyPlace(places, p.xr1, 0.0_ext, p.col1, 1);
  screens::AddBodyPlace(places, p.xr1 + p.r12, 0.0_ext, p.col2, 2);
  screens::AddBodyPlace(places, p.xrel3, p.yrel3, p.col3, 3);
}

// The data file and its tempo: the data as a save would write them now, so that an example
// changed on the screens is no longer the example.
platform::RunPlan RunPlan() {
  const ThreeBodyParameters& p = params;
  return screens::PlanOfRun(p.bibliotekPrefix.view(), p.filnavn.view(), FormatDataFile(p), p.tstart.AsDouble(),
                            p.tstop.AsDouble(), p.dt.AsDouble(), p.sinke);
}

}  // namespace

// Before the first run the stop data are zero, so three bodies at rest in the origin come out, yet
// with their real masses.
std::size_t RunStateBodies(std::span<screens::EnergyBody> out) {
  const StopData& s = params.stopdata;
  return Into(WithMasses({Moving(s.x1, s.y1, s.vx1, s.vy1), Moving(s.x2, s.y2, s.vx2, s.vy2),
                          Moving(s.x3, s.y3, s.vx3, s.vy3)}),
              out);
}

std::size_t StartDataBodies(std::span<screens::EnergyBody> out) {
  const ThreeBodyParameters& p = params;
  return Into(WithMasses({Moving(p.x1, p.y1, p.vx1, p.vy1), Moving(p.x2, p.y2, p.vx2, p.vy2),
                          Moving(p.x3, p.y3, p.vx3, p.vy3)}),
              out);
}

real6::Extended RunStateEnergy() {
  const StopData& s = params.stopdata;
  return screens::SystemEnergy(WithMasses({Moving(s.x1, s.y1, s.vx1, s.vy1),
                                           Moving(s.x2, s.y2, s.vx2, s.vy2),
                                           Moving(s.x3, s.y3, s.vx3, s.vy3)}),
                               params.G);
}

// Reads the start fields, not the stop data: RunSimulation calls BeginRunStatus before StartRun
// copies the start over the stop data, which until then still hold the previous run's end.
real6::Extended StartDataEnergy() {
  const ThreeBodyParameters& p = params;
  return screens::SystemEnergy(WithMasses({Moving(p.x1, p.y1, p.vx1, p.vy1),
                                           Moving(p.x2, p.y2, p.vx2, p.vy2),
                                           Moving(p.x3, p.y3, p.vx3, p.vy3)}),
                               p.G);
}

void BeginRunStatus() {
  // Static, so the table outlives this call; its functions read params afresh each time they are
  // called.
  static constexpr screens::RunStatusProgram kProgram{
      .startEnergy = StartDataEnergy,
      .runEnergy = RunStateEnergy,
      .startTime = [] { return params.tstart.AsDouble(); },
      .runTime = [] { return params.stopdata.t.AsDouble(); },
      .startBodies = StartDataBodies,
      .runBodies = RunStateBodies,
      .gravity = [] { return static_cast<real6::Extended>(params.G); },
      .bodyPlaces = BodyPlaces,
      .plan = RunPlan,
  };
  screens::BeginRunStatus(kProgram);
}

}  // namespace threebody
