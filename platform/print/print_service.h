// The printer port and the picture key on the system's print service (CUPS through `lp` and
// `lpstat`, started without a shell and with fixed arguments; the client settings CUPS_SERVER,
// PRINTER and lpoptions apply as for any user command).
//
// A printout is one job: the bytes from its first write through the line end that follows a form
// feed, sent as UTF-8 to the default destination with a title and a layout in which every line
// fits A4 and Letter (print_layout.h). All the print commands of one job together get
// kPrintTimeLimit; a service that does not answer by then counts as a printer that is not there.
// What became of a job is told in a short note for the title.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

inline constexpr std::uint64_t kPrintTimeLimit = 5'000'000'000;  // ns for one job's commands

enum class DocumentKind { Text, Picture };

struct PrintOutcome {
  bool accepted = false;  // the print service took the job
  std::string note;       // what the title says of it (UTF-8)
};

// Sends one whole document to the default destination; a Picture is PNG bytes, printed to fit
// the page. `title` (UTF-8) names the job in the queue and in a PDF printer's file.
PrintOutcome PrintDocument(std::string_view bytes, DocumentKind kind, std::string_view title,
                           std::uint64_t deadlineNanos);

class PrintService {
 public:
  explicit PrintService(std::string program = "vomber") : title_(std::move(program)) {}

  // False: no default destination or no answer at a job's first write, or the job ending in
  // this write was refused or not answered.
  bool Write(std::string_view cp865);

  // Names the next job (UTF-8); without a name a job is called after the program.
  void NameJob(std::string title) { title_ = std::move(title); }

  // True when this write runs print commands (a job opens or ends in it), so that the caller
  // can say so first: the write may then take up to kPrintTimeLimit.
  bool CallsService(std::string_view cp865) const;

  // The note of the last job or failure, once.
  std::optional<std::string> TakeNote();

 private:
  bool Submit(std::size_t end);

  std::string job_;            // code page 865 bytes of the open job
  bool jobOpen_ = false;       // the destination was found for this job
  std::string destination_;    // where it goes
  std::string title_;          // its name
  std::uint64_t deadline_ = 0;  // its commands end by then
  std::optional<std::string> note_;
};

// Where the bytes of a job end: just after the first line end that follows a form feed, or npos.
std::size_t JobEnd(std::string_view bytes);

}  // namespace platform
