// A run from the command line: see batch_run.h.
#include "screens/batch_run.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "console/file_list.h"
#include "platform/clock.h"
#include "platform/cp865.h"
#include "platform/streams.h"
#include "plot/png_dump.h"
#include "screens/run_energy.h"
#include "real6/extended.h"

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
  platform::OutputStream out;
  std::uint64_t every = 1;
  std::uint64_t lastRow = ~std::uint64_t{0};  // steps at the last row written
  real6::Extended e0 = 0.0_ext;
  std::string line;
};

struct Run {
  const BatchProgram* program = nullptr;
  Table* table = nullptr;
  Progress* progress = nullptr;
};
Run current;  // the run the ticks belong to (the step loop takes a plain function)

void WriteRow(std::uint64_t steps) {
  Table& table = *current.table;
  const BatchProgram& p = *current.program;
  table.line.clear();
  AppendNumber(table.line, static_cast<double>(p.runTime()));
  table.line += ',';
  p.csvValues(table.line);
  table.line += ',';
  AppendNumber(table.line, EnergyErrorOf(p.runEnergy(), table.e0).value);
  table.line += '\n';
  table.out.Write(table.line);
  table.lastRow = steps;
}

void Tick(std::uint64_t steps) {
  if (current.table != nullptr && steps % current.table->every == 0) WriteRow(steps);
  current.progress->Update(current.program->runTime(), steps);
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

void Complain(const BatchProgram& program, std::string_view message) {
  platform::WriteStderr(std::string(program.name) + ": " + std::string(message) + "\n");
}

std::string OutputFault(const std::string& path, platform::FileFault fault) {
  return path + ": " + Utf8(console::FileFaultReason(fault));
}

// ---- The outputs after the run ----------------------------------------------------------------

bool WriteSave(const BatchProgram& program, const std::string& path) {
  std::string bytes;
  if (!program.stopDataFile(bytes)) {
    Complain(program, path + ": " + Utf8("et tal er uden for omr\x86" "det"));
    return false;
  }
  const platform::FileFault fault = platform::SaveWholeFileAt(path, bytes);
  if (fault == platform::FileFault::NotSynced) {
    // In place and readable: saved, but the folder's entry may not be on the disk yet.
    Complain(program, path + ": " + Utf8("gemt, men m\x86ske ikke sikret p\x86 disk endnu"));
    return true;
  }
  if (fault != platform::FileFault::None) {
    Complain(program, OutputFault(path, fault));
    return false;
  }
  return true;
}

bool WritePicture(const BatchProgram& program, const std::string& path,
                  const platform::BatchHost& host) {
  if (!host.LastPicture() || !plot::WritePng(*host.LastPicture(), path)) {
    Complain(program, path + ": billedet kan ikke skrives");
    return false;
  }
  return true;
}

}  // namespace

void AppendNumber(std::string& line, double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  line.append(text, ec == std::errc{} ? end : text);
}

int RunBatch(const BatchProgram& program, const CommandLine& request, platform::BatchHost& host) {
  if (!request.png.empty() && !program.drawsPicture()) {
    Complain(program, "--png: datasættet kører som tekst (fgraf er ikke 1), der er intet billede");
    return kExitUsage;
  }
  Table table;
  const bool withTable = !request.csv.empty();
  if (withTable) {
    if (const platform::FileFault fault = table.out.Open(request.csv);
        fault != platform::FileFault::None) {
      Complain(program, OutputFault(request.csv, fault));
      return kExitUsage;
    }
    table.every = request.every;
    table.e0 = program.startEnergy();
    table.line = "t,";
    program.csvColumns(table.line);
    table.line += table.e0 != 0.0_ext ? ",dE/E0\n" : ",dE\n";
    table.out.Write(table.line);
  }
  Progress progress(platform::StderrIsTerminal(), program.startTime(), program.stopTime());
  current = {&program, withTable ? &table : nullptr, &progress};

  // The picture needs the run drawn; a table needs the steps one by one. Both come from the same
  // start data, so they agree to the bit.
  RunEnd end = RunEnd::Finished;
  if (!request.png.empty()) {
    program.runDrawn();
    end = program.lastRunEnd();
  }
  if (withTable || request.png.empty()) {
    std::uint64_t steps = 0;
    end = program.runSteps(withTable ? request.every : kStepsPerTick, Tick, steps);
    if (withTable && end != RunEnd::Bounds && table.lastRow != steps) WriteRow(steps);
  }
  progress.Clear();
  current = {};

  const int code = end == RunEnd::Finished ? kExitDone : kExitRunFault;
  if (end == RunEnd::Bounds) {
    Complain(program, Utf8(StopReason(end)));
    return code;  // the run never started: nothing to write
  }
  if (end != RunEnd::Finished) {
    std::string line = "stoppet ved t = ";
    AppendNumber(line, static_cast<double>(program.runTime()));
    Complain(program, line + ": " + Utf8(StopReason(end)));
  }
  bool written = true;
  if (!request.save.empty()) written = WriteSave(program, request.save) && written;
  if (!request.png.empty()) written = WritePicture(program, request.png, host) && written;
  if (withTable) {
    if (const platform::FileFault fault = table.out.Commit(); fault != platform::FileFault::None) {
      Complain(program, OutputFault(request.csv, fault));
      written = false;
    }
  }
  return written ? code : kExitUsage;
}

}  // namespace screens
