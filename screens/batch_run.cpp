// A run from the command line: see batch_run.h.
#include "screens/batch_run.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "console/file_list.h"
#include "platform/clock.h"
#include "platform/cp865.h"
#include "platform/files/streams.h"
#include "platform/files/writer.h"
#include "plot/png_dump.h"
#include "real6/real6.h"
#include "screens/printable.h"
#include "screens/run_energy.h"

namespace screens {

namespace {

// ---- Progress on a terminal's stderr --------------------------------------------------------

constexpr std::uint64_t kProgressPeriod = 250'000'000;  // ns: four updates a second at most
constexpr std::uint64_t kStepsPerTick = 1024;           // without a table, ticks this often

class Progress {
 public:
  Progress(bool shown, real6::Extended start, real6::Extended stop)
      : shown_(shown), start_(start), span_(stop - start), began_(platform::MonotonicNanos()) {}

  void Update(real6::Extended t, std::uint64_t steps) {
    if (!shown_) return;
    const std::uint64_t now = platform::MonotonicNanos();
    if (now - last_ < kProgressPeriod) return;
    last_ = now;
    const double share = span_ > 0 ? std::clamp(static_cast<double>((t - start_) / span_), 0.0, 1.0) : 1.0;
    const double seconds = static_cast<double>(now - began_) * 1e-9;
    const double rate = seconds > 0 ? static_cast<double>(steps) / seconds : 0.0;
    const double left = share > 0 ? seconds * (1.0 - share) / share : 0.0;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(share * kWidth);
    char line[160];
    std::snprintf(line, sizeof line, "\r[%-*.*s] %5.1f %%  %.3g skridt/s  %d:%02d tilbage ", kWidth,
                  filled, "##############################", share * 100.0, rate,
                  static_cast<int>(left) / 60, static_cast<int>(left) % 60);
    platform::WriteStderr(line);
    drawn_ = true;
  }

  void Clear() {
    if (drawn_) platform::WriteStderr("\r\x1b[K");
    drawn_ = false;
  }

 private:
  bool shown_;
  real6::Extended start_, span_;
  std::uint64_t began_, last_ = 0;
  bool drawn_ = false;
};

// ---- The CSV table ----------------------------------------------------------------------------

struct Table {
  platform::FileWriter out;
  std::uint64_t every = 1;
  std::uint64_t nextRow = 0;                  // steps at the next row
  std::uint64_t lastRow = ~std::uint64_t{0};  // steps at the last row written
  real6::Extended e0 = 0.0_ext;
  OrbitEnergies orbits;  // followed where one body alone has mass
  bool decimalComma = false;
  char separator = ',';
  platform::FileFault fault = platform::FileFault::None;  // the first failed write: no more rows
  std::string line;
};

struct Run {
  const BatchProgram* program = nullptr;
  Table* table = nullptr;
  Progress* progress = nullptr;
  bool endNeeded = false;  // another output needs the run's end, whatever becomes of the table
};
Run current;  // the run the ticks belong to (the step loop takes a plain function)

double EnergyErrorNow(const Table& table, const BatchProgram& p) {
  if (!table.orbits.Followed()) return EnergyErrorOf(p.runEnergy(), table.e0).value;
  std::array<EnergyBody, kMostEnergyBodies> bodies;
  const std::size_t n = p.runBodies(bodies);
  return table.orbits.Error(std::span<const EnergyBody>(bodies.data(), n), p.gravity());
}

// The table's energy column from the start data: the orbit energies where one body alone has
// mass, else the system's energy; its name says which.
std::string_view BeginEnergyColumn(Table& table, const BatchProgram& p) {
  table.e0 = p.startEnergy();
  std::array<EnergyBody, kMostEnergyBodies> bodies;
  const std::size_t n = p.startBodies && p.runBodies && p.gravity ? p.startBodies(bodies) : 0;
  if (n > 0 && table.orbits.Begin(std::span<const EnergyBody>(bodies.data(), n), p.gravity()))
    return kOrbitEnergyColumn;
  return table.e0 != 0.0_ext ? kRelativeEnergyColumn : kAbsoluteEnergyColumn;
}

void WriteRow(std::uint64_t steps) {
  Table& table = *current.table;
  const BatchProgram& p = *current.program;
  table.line.clear();
  AppendNumber(table.line, static_cast<double>(p.runTime()), table.decimalComma);
  table.line += table.separator;
  const std::size_t values = table.line.size();
  p.csvValues(table.line);
  if (table.decimalComma) {
    // The programs write their values with points and commas between them.
    for (std::size_t k = values; k < table.line.size(); ++k) {
      char& c = table.line[k];
      c = c == ',' ? ';' : c == '.' ? ',' : c;
    }
  }
  table.line += table.separator;
  AppendNumber(table.line, EnergyErrorNow(table, p), table.decimalComma);
  table.line += '\n';
  table.out.Write(table.line);
  table.lastRow = steps;
  table.fault = table.out.Fault();
  if (table.fault != platform::FileFault::None) table.out.Abandon();
}

bool TableWanted() {
  return current.table != nullptr && current.table->fault == platform::FileFault::None;
}

// The steps to the next tick: the next row, and the progress at least every kStepsPerTick.
std::uint64_t Tick(std::uint64_t steps) {
  std::uint64_t next = kStepsPerTick;
  if (TableWanted()) {
    Table& table = *current.table;
    if (steps == table.nextRow) {
      WriteRow(steps);
      table.nextRow += table.every;
    }
    // A table that cannot be written ends a run that nothing else needs.
    if (!TableWanted() && !current.endNeeded) return 0;
    if (TableWanted()) next = std::min(next, table.nextRow - steps);
  }
  current.progress->Update(current.program->runTime(), steps);
  return next;
}

std::string Utf8(std::string_view cp865) { return platform::Cp865ToUtf8(cp865); }

// Why a run stopped, without the key prompt of its message on the screen.
std::string_view StopReason(RunEnd end) {
  switch (end) {
    case RunEnd::Collision: return "to vomber i samme punkt";
    case RunEnd::Overflow: return "tal uden for omr\x86" "det";
    case RunEnd::Bounds: return "KS kan ikke tegnes: xmin, xmax, ymin eller fyx er uden for omr\x86" "det";
    default: return "afbrudt";
  }
}

// One line on stderr, with whatever came from outside shown safely.
void Complain(const BatchProgram& program, std::string_view message) {
  platform::WriteStderr(std::string(program.name) + ": " + Printable(message) + "\n");
}

// A write's outcome in one line where it is not plain success; false when the output is not
// there (a folder whose sync failed still holds it).
bool Reported(const BatchProgram& program, const std::string& path, platform::FileFault fault) {
  if (fault == platform::FileFault::None) return true;
  Complain(program, path + ": " + Utf8(platform::FileFaultText(fault)));
  return fault == platform::FileFault::NotSynced;
}

// ---- Before the run ---------------------------------------------------------------------------

// Two outputs in one file, or a table or picture over the data file read: one would be lost.
// The stop data may replace the data file they came from, as "Gem datafil" may.
std::string SameFileProblem(const CommandLine& request) {
  struct Output {
    std::string_view option;
    const std::string* path;
  };
  const Output outputs[] = {{"--save", &request.save}, {"--csv", &request.csv}, {"--png", &request.png}};
  for (std::size_t a = 0; a < std::size(outputs); ++a) {
    const std::string& first = *outputs[a].path;
    if (first.empty() || first == "-") continue;
    for (std::size_t b = a + 1; b < std::size(outputs); ++b) {
      const std::string& second = *outputs[b].path;
      if (!second.empty() && second != "-" && platform::SameFile(first, second))
        return "to uddata i samme fil: " + first + " (" + std::string(outputs[a].option) + ") og " +
               second + " (" + std::string(outputs[b].option) + ")";
    }
    if (a > 0 && !request.file.empty() && platform::SameFile(first, request.file))
      return std::string(outputs[a].option) + " " + first + " ville erstatte datafilen " + request.file;
  }
  return {};
}

// ---- The outputs after the run ----------------------------------------------------------------

bool WriteSave(const BatchProgram& program, const std::string& path) {
  std::string bytes;
  if (!program.stopDataFile(bytes)) {
    Complain(program, path + ": " + Utf8("et tal er uden for omr\x86" "det"));
    return false;
  }
  return Reported(program, path, platform::WriteWholeFile(path, bytes));
}

bool WritePicture(const BatchProgram& program, const std::string& path,
                  const platform::BatchHost& host) {
  std::string bytes;
  if (!host.LastPicture() || !plot::EncodePng(*host.LastPicture(), bytes)) {
    Complain(program, path + ": billedet kan ikke laves");
    return false;
  }
  return Reported(program, path, platform::WriteWholeFile(path, bytes));
}

}  // namespace

void AppendNumber(std::string& line, double value, bool decimalComma) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  const std::size_t from = line.size();
  line.append(text, ec == std::errc{} ? end : text);
  if (decimalComma) std::replace(line.begin() + static_cast<std::ptrdiff_t>(from), line.end(), '.', ',');
}

std::string StepProblem(real6::Extended tstart, real6::Extended tstop, real6::Extended dt) {
  // The run's loop: a step while t <= tstop - dt/10, then t = t + dt stored as a real.
  const real6::Extended lastStart = tstop - dt / 10.0_ext;
  if (!(tstart <= lastStart)) return {};
  std::string value;
  AppendNumber(value, static_cast<double>(dt));
  if (!(dt > 0.0_ext)) return "dt = " + value + ": t når aldrig tstop (dt skal være større end 0)";
  // The step that moves t least is where |t| is largest: at the start, or at the last t that
  // still takes a step, the largest real not above lastStart.
  double last = real6::Real6(lastStart).AsDouble();
  if (last > lastStart) {
    int exponent = 0;
    const double mantissa = std::frexp(last, &exponent);
    last -= std::ldexp(1.0, exponent - (std::fabs(mantissa) == 0.5 ? 41 : 40));
  }
  for (const real6::Extended t : {tstart, static_cast<real6::Extended>(last)}) {
    const real6::Real6 from(t);
    if (!(static_cast<real6::Extended>(real6::Real6(from + dt)) > from)) {
      std::string at;
      AppendNumber(at, from.AsDouble());
      return "dt = " + value + " er for lille til at flytte t ved t = " + at +
             ": t når aldrig tstop";
    }
  }
  return {};
}

int RunBatch(const BatchProgram& program, const CommandLine& request, platform::BatchHost& host) {
  if (!request.png.empty() && !program.drawsPicture()) {
    Complain(program, "--png: datasættet kører som tekst (fgraf er ikke 1), der er intet billede");
    return kExitUsage;
  }
  if (const std::string problem =
          StepProblem(program.startTime(), program.stopTime(), program.stepTime());
      !problem.empty()) {
    Complain(program, problem);
    return kExitUsage;
  }
  if (const std::string problem = SameFileProblem(request); !problem.empty()) {
    Complain(program, problem);
    return kExitUsage;
  }
  // Every output is looked at before the run, so that a long run is not lost on a name that
  // cannot be written; the table is opened at once.
  for (const std::string* path : {&request.save, &request.png}) {
    if (path->empty()) continue;
    if (const platform::FileFault fault = platform::WritableFault(*path); fault != platform::FileFault::None) {
      Reported(program, *path, fault);
      return kExitUsage;
    }
  }
  Table table;
  const bool withTable = !request.csv.empty();
  if (withTable) {
    if (const platform::FileFault fault = table.out.Open(request.csv);
        fault != platform::FileFault::None) {
      Reported(program, request.csv, fault);
      return kExitUsage;
    }
    table.every = request.every;
    table.decimalComma = request.decimalComma;
    table.separator = request.decimalComma ? ';' : ',';
    table.line = "t,";
    program.csvColumns(table.line);
    table.line += ',';
    table.line += BeginEnergyColumn(table, program);
    table.line += '\n';
    if (request.decimalComma) std::replace(table.line.begin(), table.line.end(), ',', ';');
    table.out.Write(table.line);
  }
  Progress progress(platform::StderrIsTerminal(), program.startTime(), program.stopTime());
  const bool drawn = !request.png.empty();
  current = {&program, withTable ? &table : nullptr, &progress, drawn || !request.save.empty()};

  // One run for every output: the picture needs the run drawn, and the host counts its steps
  // for the table's rows.
  RunEnd end = RunEnd::Finished;
  std::uint64_t steps = 0;
  if (drawn) {
    program.startState();
    host.SetStepTick(Tick, Tick(0));
    program.runDrawn();
    steps = host.Steps();
    host.SetStepTick(nullptr, 0);
    end = program.lastRunEnd();
  } else {
    end = program.runSteps(Tick, steps);
  }
  if (withTable && TableWanted() && end != RunEnd::Bounds && table.lastRow != steps) WriteRow(steps);
  progress.Clear();
  current = {};

  if (end == RunEnd::Bounds) {
    Complain(program, Utf8(StopReason(end)));
    return kExitRunFault;  // the run never started: nothing to write
  }
  const bool tableFailed = withTable && table.fault != platform::FileFault::None;
  // A run the table's failure ended has no stop line of its own: the table's line says why.
  const bool endedByTable = tableFailed && end == RunEnd::Broken;
  const int code = end == RunEnd::Finished ? kExitDone : kExitRunFault;
  if (end != RunEnd::Finished && !endedByTable) {
    std::string line = "stoppet ved t = ";
    AppendNumber(line, static_cast<double>(program.runTime()));
    Complain(program, line + ": " + Utf8(StopReason(end)));
  }
  bool written = true;
  if (!request.save.empty()) written = WriteSave(program, request.save) && written;
  if (drawn) written = WritePicture(program, request.png, host) && written;
  if (withTable)
    written = Reported(program, request.csv, tableFailed ? table.fault : table.out.Commit()) && written;
  return written ? code : kExitUsage;
}

}  // namespace screens
