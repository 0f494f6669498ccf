// The print service client: the default destination and its state from `lpstat`, the job to
// `lp` with its title and layout, and the notes that tell what became of it.
#include "platform/print/print_service.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/cp865.h"
#include "platform/print/print_command.h"
#include "platform/print/print_layout.h"

namespace platform {
namespace {

const std::string kTimedOut = "printtjenesten svarer ikke (ventede 5 s)";
static_assert(kPrintTimeLimit == 5'000'000'000, "the note names the time limit");

struct Destination {
  std::string name;  // empty: none
  std::string note;  // why not
};

std::string FirstLine(const std::string& text) {
  const std::size_t end = text.find('\n');
  return text.substr(0, end);
}

Destination DefaultDestination(std::uint64_t deadline) {
  const char* const argv[] = {"lpstat", "-d", nullptr};
  const CommandResult r = RunUntranslatedUntil(argv, {}, deadline);
  if (r.timedOut) return {{}, kTimedOut};
  constexpr std::string_view kPrefix = "system default destination: ";
  const std::size_t at = r.out.find(kPrefix);
  if (r.status == 0 && at != std::string::npos) {
    std::string name = FirstLine(r.out.substr(at + kPrefix.size()));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
    if (!name.empty()) return {name, {}};
  }
  if (r.status < 0 && r.err.empty() && r.out.empty()) return {{}, "lpstat kunne ikke startes (pakken cups-client)"};
  // No default: either none was chosen, or there is no print service to ask.
  const char* const running[] = {"lpstat", "-r", nullptr};
  const CommandResult s = RunUntranslatedUntil(running, {}, deadline);
  if (s.timedOut) return {{}, kTimedOut};
  if (s.out.find("not running") != std::string::npos) return {{}, "printtjenesten kører ikke"};
  return {{}, "ingen standardprinter valgt (lpoptions -d navn)"};
}

struct DestinationState {
  bool known = false;     // lpstat knew it as a printer
  bool disabled = false;  // jobs wait in its queue
  bool raw = false;       // the bytes go to the device as they are (no driver lays them out)
  bool timedOut = false;
  std::string message;    // what it says of itself ("The printer may not exist ...")
};

DestinationState StateOf(const std::string& name, std::uint64_t deadline) {
  const char* const argv[] = {"lpstat", "-l", "-p", name.c_str(), nullptr};
  const CommandResult r = RunUntranslatedUntil(argv, {}, deadline);
  DestinationState state;
  state.timedOut = r.timedOut;
  if (r.status != 0 || !r.out.starts_with("printer ")) return state;
  state.known = true;
  state.disabled = FirstLine(r.out).find(" disabled") != std::string::npos;
  state.raw = r.out.find("\tInterface:") == std::string::npos;
  const std::string first = FirstLine(r.out);
  // The printer's message, when it has one, is the line after the first, before the details.
  const std::string second = FirstLine(r.out.substr(std::min(r.out.size(), first.size() + 1)));
  if (second.starts_with("\t") && !second.starts_with("\tForm mounted:")) state.message = second.substr(1);
  return state;
}

// The messages the print service's device programs give while the printer cannot be reached.
bool Unreachable(const std::string& message) {
  for (const char* words : {"not exist", "unavailable", "not responding", "Unable to connect",
                            "Waiting for printer to become available", "not connected"}) {
    if (message.find(words) != std::string::npos) return true;
  }
  return false;
}

std::string JobId(const std::string& lpOut) {
  constexpr std::string_view kPrefix = "request id is ";
  const std::size_t at = lpOut.find(kPrefix);
  if (at == std::string::npos) return {};
  std::string id = FirstLine(lpOut.substr(at + kPrefix.size()));
  const std::size_t space = id.find(' ');
  if (space != std::string::npos) id.resize(space);
  return id;
}

// The title as one line of printable text.
std::string CleanTitle(std::string_view title) {
  std::string clean;
  for (const char c : title) clean += static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
  return clean;
}

// A text job ends in the line end after its last form feed. A driver that lays out text makes an
// empty sheet of that line end, so such a destination gets the job without it; a raw one gets
// every byte.
std::string_view ForLayout(std::string_view text) {
  if (text.ends_with("\f\r\n")) text.remove_suffix(2);
  return text;
}

PrintOutcome SubmitTo(const std::string& destination, std::string_view bytes, DocumentKind kind,
                      std::string_view title, std::uint64_t deadline) {
  const std::string what = kind == DocumentKind::Text ? "udskrift" : "billede";
  const DestinationState state = StateOf(destination, deadline);
  if (state.timedOut) return {false, kTimedOut};
  const std::string name = CleanTitle(title);
  std::vector<const char*> argv = {"lp", "-d", destination.c_str(), "-t", name.c_str()};
  const std::vector<std::string> layout = kind == DocumentKind::Text ? TextLayoutOptions(bytes) : std::vector<std::string>{};
  if (kind == DocumentKind::Text) {
    for (const std::string& o : layout) argv.push_back(o.c_str());
    if (state.known && !state.raw) bytes = ForLayout(bytes);
  } else {
    argv.insert(argv.end(), {"-o", "fit-to-page"});
  }
  argv.push_back(nullptr);
  const CommandResult r = RunUntranslatedUntil(argv.data(), bytes, deadline);
  if (r.timedOut) return {false, kTimedOut};
  if (r.status != 0) {
    if (r.err.find("not accepting") != std::string::npos) {
      return {false, what + " afvist: printeren " + destination + " tager ikke imod job"};
    }
    if (r.status < 0 && r.err.empty()) return {false, "lp kunne ikke startes (pakken cups-client)"};
    const std::string reason = FirstLine(r.err);
    return {false, what + " afvist af printtjenesten" + (reason.empty() ? "" : ": " + reason)};
  }
  const std::string id = JobId(r.out);
  const std::string job = id.empty() ? std::string() : " (job " + id + ")";
  // The state once the job is in the queue: a printer stopped, or saying that it cannot be
  // reached (known once an earlier job tried).
  DestinationState now = StateOf(destination, deadline);
  if (!now.known) now = state;
  if (now.disabled) return {true, what + " venter i k\u00f8en: printeren " + destination + " er standset" + job};
  if (Unreachable(now.message)) {
    return {true, what + " venter i k\u00f8en: printeren " + destination + " kan ikke n\u00e5s" + job + ": " + now.message};
  }
  return {true, what + " sendt til " + destination + job};
}

}  // namespace

std::size_t JobEnd(std::string_view bytes) {
  const std::size_t ff = bytes.find('\f');
  if (ff == std::string_view::npos) return std::string_view::npos;
  const std::size_t lf = bytes.find('\n', ff);
  return lf == std::string_view::npos ? lf : lf + 1;
}

PrintOutcome PrintDocument(std::string_view bytes, DocumentKind kind, std::string_view title,
                           std::uint64_t deadlineNanos) {
  const Destination d = DefaultDestination(deadlineNanos);
  if (d.name.empty()) return {false, d.note};
  return SubmitTo(d.name, bytes, kind, title, deadlineNanos);
}

bool PrintService::CallsService(std::string_view bytes) const {
  if (!jobOpen_) return true;
  return JobEnd(job_ + std::string(bytes)) != std::string::npos;
}

std::optional<std::string> PrintService::TakeNote() {
  std::optional<std::string> note = std::move(note_);
  note_.reset();
  return note;
}

bool PrintService::Write(std::string_view bytes) {
  if (!jobOpen_) {
    // Every job asks again: a printer may have been chosen or come back since the last one.
    deadline_ = MonotonicNanos() + kPrintTimeLimit;
    Destination d = DefaultDestination(deadline_);
    if (d.name.empty()) {
      note_ = std::move(d.note);
      return false;
    }
    jobOpen_ = true;
    destination_ = std::move(d.name);
  }
  job_.append(bytes);
  bool accepted = true;
  for (std::size_t end = JobEnd(job_); end != std::string::npos; end = JobEnd(job_)) {
    accepted = Submit(end) && accepted;
    // What follows begins the next job, to the same destination.
    deadline_ = MonotonicNanos() + kPrintTimeLimit;
  }
  jobOpen_ = !job_.empty();
  return accepted;
}

bool PrintService::Submit(std::size_t end) {
  const std::string text = Cp865ToUtf8(std::string_view(job_).substr(0, end));
  job_.erase(0, end);
  PrintOutcome outcome = SubmitTo(destination_, text, DocumentKind::Text, title_, deadline_);
  note_ = std::move(outcome.note);
  return outcome.accepted;
}

}  // namespace platform
