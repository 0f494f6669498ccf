// The tempo a run's data asks for: see run_tempo.h.
#include "screens/run_tempo.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/hosts/tempo.h"
#include "screens/data_file_format.h"

namespace screens {

namespace {

// The tempos of docs/guide.md's table of examples (a test holds the two together, and the
// hashes to the files in vbndata/ and vb3data/).
constexpr std::array<ExampleTempo, 15> kExamples = {{
    {"vbn.000", 0xa60d1ef75cdfed45, 20},
    {"solsys.vbn", 0x0f3695310b130f5b, 5},
    {"ottetal.vbn", 0x32c27d0ba51538d7, 0.5},
    {"sjm.vbn", 0x297e953c2ccadf57, 0.05},
    {"kepler.vbn", 0x6c487c84b01fa3ae, 0.05},
    {"baner.vbn", 0x464be46c8e03b8cb, 0.1},
    {"slynge.vbn", 0xb3ee855688922d78, 0.2},
    {"trojan.vbn", 0x790a0fa4a3f5b8bc, 20},
    {"kepler16.vbn", 0x75bc03a6a3fac3cd, 0.1},
    {"vb3.000", 0x67b7bf15facc5a61, 20},
    {"maane.vb3", 0xde900974cc111d3b, platform::kFreeTempo},
    {"ottetal.vb3", 0x85ab3a3b3d36957c, platform::kFreeTempo},
    {"trekant.vb3", 0x6f64931a7e7f9102, platform::kFreeTempo},
    {"pythagor.vb3", 0x3cd6e124fe927734, 0.5},
    {"lagrange.vb3", 0x085f64cbfeb749af, 5},
}};

// Two significant digits, so that the title reads "tempo 0.033 år/s", not seventeen.
double TwoDigits(double x) {
  // The exponent of the second significant digit: for 0.0333 the logarithm is about -1.48, its
  // floor -2, so e is -3 and m becomes 33. The argument must be above zero.
  const int e = static_cast<int>(std::floor(std::log10(x))) - 1;
  const double m = std::round(x / std::pow(10.0, e));
  // A negative power of ten has no exact double, so 33 is divided by 1000 rather than multiplied
  // by 0.001, which gives the double nearest to 0.033.
  return e < 0 ? m / std::pow(10.0, -e) : m * std::pow(10.0, e);
}

}  // namespace

std::span<const ExampleTempo> ExampleTempos() { return kExamples; }

std::uint64_t DataHash(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    // Without the cast, a byte above 0x7f could be sign-extended where char is signed and change
    // the upper bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

double DataTempo(std::string_view name, std::string_view bytes, double tstart, double tstop, double dt,
                 unsigned sinke) {
  const std::uint64_t hash = DataHash(bytes);
  for (const ExampleTempo& example : kExamples)
    if (example.name == name && example.hash == hash) return example.tempo;
  const double span = std::fabs(tstop - tstart);
  // Written as a negation so that a NaN span ends here as well as a zero one; TwoDigits could take
  // the logarithm of neither.
  if (!(span > 0.0) || !std::isfinite(span)) return platform::kFreeTempo;
  // A dt of zero makes this infinite, and the next test then passes over sinke and leaves the
  // choice to the span.
  const double steps = span / std::fabs(dt);
  // With 1000 steps and a sinke of 40 ms the pauses alone last 40 seconds, so the run is left
  // free.
  if (std::isfinite(steps) && steps * sinke / 1000.0 >= kWatchSeconds) return platform::kFreeTempo;
  const double tempo = TwoDigits(span / kWatchSeconds);
  // The two limits are not treated alike: above the fastest the run goes free, below the slowest
  // it is raised to that limit and so takes less than the half minute.
  if (tempo > platform::kFastestTempo) return platform::kFreeTempo;
  return tempo < platform::kSlowestTempo ? platform::kSlowestTempo : tempo;
}

platform::RunPlan PlanOfRun(std::string_view prefix, std::string_view name, std::string_view bytes, double tstart,
                            double tstop, double dt, unsigned sinke) {
  return {DataFilePath(prefix, name), DataTempo(name, bytes, tstart, tstop, dt, sinke)};
}

}  // namespace screens
