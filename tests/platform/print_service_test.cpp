// The printer on a real print service: a private cupsd with a raw queue whose device is a
// listener on a loopback port, and PDF queues on A4 and Letter paper. A job is whole (its form
// feed line with the line end), arrives as UTF-8 with CR LF, is titled, and what became of it is
// told; a service that hangs is given up on within the time limit; 80-column lines never wrap.
#include "platform/print/print_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/hosts/system_host.h"
#include "platform/print/print_command.h"
#include "tests/common/missing_tool.h"
#include "tests/common/private_cups.h"

namespace {

using namespace std::chrono_literals;
using testcups::Command;

// A printout as the information screen writes it: a line end first, one write per line, the
// form feed on a line of its own.
std::vector<std::string> PrintoutWrites(const std::vector<std::string>& lines) {
  std::vector<std::string> writes = {"\r\n"};
  for (const std::string& line : lines) writes.push_back(line + "\r\n");
  writes.push_back("\f\r\n");
  return writes;
}

bool WriteAll(platform::PrintService& printer, const std::vector<std::string>& writes) {
  bool ok = true;
  for (const std::string& w : writes) ok = printer.Write(w) && ok;
  return ok;
}

double SecondsSince(std::uint64_t start) {
  return static_cast<double>(platform::MonotonicNanos() - start) / 1e9;
}

class PrintService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cups_ = new testcups::PrivateCups;
    if (!cups_->Start()) {
      delete cups_;
      cups_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete cups_;
    cups_ = nullptr;
  }

  void SetUp() override {
    if (!cups_) SKIP_FOR_MISSING_TOOL() << "cupsd (package cups) could not be started here with its own configuration";
    ASSERT_TRUE(listener_.Start());
    ASSERT_TRUE(testcups::Admin({"lpadmin", "-p", "vomber", "-E", "-v", listener_.Uri()}));
  }
  void TearDown() override {
    if (!cups_) return;
    Command({"cancel", "-a", "-x"});
    for (const char* queue : {"vomber", "pdfa4", "pdfletter"}) Command({"lpadmin", "-x", queue});
  }

  static inline testcups::PrivateCups* cups_ = nullptr;
  testcups::Listener listener_;
};

TEST_F(PrintService, NoDefaultDestinationIsNotConnected) {
  platform::PrintService printer;
  EXPECT_FALSE(printer.Write("\r\n"));
  EXPECT_EQ(printer.TakeNote().value_or(""), "ingen standardprinter valgt (lpoptions -d navn)");
  EXPECT_FALSE(printer.Write("\f\r\n"));  // the job never opened
}

TEST_F(PrintService, AJobEndsWithTheLineEndAfterItsFormFeed) {
  ASSERT_TRUE(testcups::Admin({"lpadmin", "-d", "vomber"}));
  platform::PrintService printer;
  EXPECT_TRUE(printer.Write("Linie 1 \x91\x9B\x86 \x92\x9D\x8F"));
  EXPECT_TRUE(printer.Write("\r\n"));
  EXPECT_TRUE(printer.Write("Linie 2\r\n"));
  EXPECT_TRUE(printer.Write("\f"));
  EXPECT_TRUE(listener_.Jobs().empty());  // the form feed's line is not over yet
  EXPECT_TRUE(printer.Write("\r\n"));
  const std::string page1 = "Linie 1 æøå ÆØÅ\r\nLinie 2\r\n\f\r\n";
  // A job that ends inside a write is sent there; the rest begins the next one.
  EXPECT_TRUE(printer.Write("Side 2\r\n\f\r\nSide 3"));
  EXPECT_TRUE(printer.Write("\r\n\f\r\n"));
  EXPECT_EQ(listener_.WaitForJobs(3), (std::vector<std::string>{page1, "Side 2\r\n\f\r\n", "Side 3\r\n\f\r\n"}));
}

TEST_F(PrintService, TwoPrintoutsInOneRunAreIdenticalJobs) {
  ASSERT_TRUE(testcups::Admin({"lpadmin", "-d", "vomber"}));
  const auto writes = PrintoutWrites({"                          *** Data for N Vomber ***", "", "",
                                      "  Bibliotek: vbndata", "  Filnavn: vbn.000", "  Basisdata"});
  platform::PrintService printer;
  ASSERT_TRUE(WriteAll(printer, writes));
  ASSERT_TRUE(WriteAll(printer, writes));
  const auto jobs = listener_.WaitForJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], jobs[1]);
  EXPECT_TRUE(jobs[0].starts_with("\r\n                          *** Data")) << jobs[0];
  EXPECT_TRUE(jobs[0].ends_with("Basisdata\r\n\f\r\n")) << jobs[0];
}

// What the title says of a job, by the state of the destination; a held job keeps its title in
// the queue.
TEST_F(PrintService, NotesTellWhereTheJobWentOrWhyNot) {
  struct Case {
    const char* what;
    std::vector<std::string> setup;
    bool accepted;
    std::string notePrefix;
  };
  const std::vector<Case> cases = {
      {"accepting", {}, true, "udskrift sendt til vomber (job vomber-"},
      {"disabled", {"cupsdisable", "vomber"}, true, "udskrift venter i køen: printeren vomber er standset (job vomber-"},
      {"rejecting", {"cupsreject", "vomber"}, false, "udskrift afvist: printeren vomber tager ikke imod job"},
  };
  ASSERT_TRUE(testcups::Admin({"lpadmin", "-d", "vomber"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.setup.empty()) {
      ASSERT_TRUE(testcups::Admin(c.setup));
    }
    platform::PrintService printer("vombern");
    printer.NameJob("vombern - vbn.000");
    EXPECT_EQ(WriteAll(printer, PrintoutWrites({"Data"})), c.accepted);
    const std::string note = printer.TakeNote().value_or("");
    EXPECT_TRUE(note.starts_with(c.notePrefix)) << note;
    if (c.what == std::string("disabled")) {
      std::string queue;
      Command({"lpq", "-P", "vomber"}, &queue);
      EXPECT_NE(queue.find("vombern - vbn.000"), std::string::npos) << queue;
    }
    Command({"cancel", "-a", "-x"});
    Command({"cupsenable", "vomber"});
    Command({"cupsaccept", "vomber"});
  }
}

// A printer that cannot be reached (its port refuses): the first job goes into the queue; once
// the print service says why it does not get through, the next job is said to wait for it.
TEST_F(PrintService, AJobForAnUnreachablePrinterIsSaidToWait) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&addr), len), 0);
  getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
  close(probe);  // nothing listens there now
  const std::string uri = "socket://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  ASSERT_TRUE(cups_->AddRawQueue("vomber", uri));
  platform::PrintService printer;
  ASSERT_TRUE(WriteAll(printer, PrintoutWrites({"Data"})));
  const std::string first = printer.TakeNote().value_or("");
  EXPECT_TRUE(first.starts_with("udskrift sendt til vomber (job vomber-") ||
              first.starts_with("udskrift venter i køen: printeren vomber kan ikke nås (job vomber-"))
      << first;
  ASSERT_TRUE(testcups::WaitUntil([] {
    std::string state;
    Command({"lpstat", "-l", "-p", "vomber"}, &state);
    return state.find("unavailable") != std::string::npos || state.find("not exist") != std::string::npos;
  }));
  ASSERT_TRUE(WriteAll(printer, PrintoutWrites({"Data"})));
  const std::string second = printer.TakeNote().value_or("");
  EXPECT_TRUE(second.starts_with("udskrift venter i køen: printeren vomber kan ikke nås (job vomber-")) << second;
}

TEST_F(PrintService, ARefusedJobFailsTheWriteThatEndsIt) {
  ASSERT_TRUE(testcups::Admin({"lpadmin", "-d", "vomber"}));
  ASSERT_TRUE(testcups::Admin({"cupsreject", "vomber"}));
  platform::PrintService printer;
  EXPECT_TRUE(printer.Write("Data\r\n"));  // a default destination exists
  EXPECT_FALSE(printer.Write("\f\r\n"));   // but it does not accept the job
  ASSERT_TRUE(testcups::Admin({"cupsaccept", "vomber"}));
  const std::string again = "Igen\r\n\f\r\n";
  EXPECT_TRUE(printer.Write(again));
  EXPECT_EQ(listener_.WaitForJobs(1), std::vector<std::string>{again});
}

// A print service stopped by a signal answers nothing; the write that waits for it gives up
// within the limit, the note says so, and once it runs again the next printout goes through.
TEST_F(PrintService, AStoppedServiceIsGivenUpOnWithinTheLimit) {
  ASSERT_TRUE(testcups::Admin({"lpadmin", "-d", "vomber"}));
  ASSERT_EQ(kill(cups_->Pid(), SIGSTOP), 0);
  platform::PrintService printer;
  const std::uint64_t start = platform::MonotonicNanos();
  const bool ok = printer.Write("\r\n");
  const double waited = SecondsSince(start);
  kill(cups_->Pid(), SIGCONT);
  EXPECT_FALSE(ok);
  EXPECT_GE(waited, 4.9);
  EXPECT_EQ(printer.TakeNote().value_or(""), "printtjenesten svarer ikke (ventede 5 s)");
  ASSERT_TRUE(testcups::WaitUntil([] { return Command({"lpstat", "-r"}) == 0; }));
  platform::PrintService again;
  const std::uint64_t sent = platform::MonotonicNanos();
  EXPECT_TRUE(WriteAll(again, PrintoutWrites({"Igen"})));
  // The limit, and what a printout the service answers takes on this machine as it is now.
  EXPECT_LT(waited, 7.0 + SecondsSince(sent));
  EXPECT_EQ(listener_.WaitForJobs(1), std::vector<std::string>{"\r\nIgen\r\n\f\r\n"});
}

// An `lp` that never ends, and one that leaves a child of its own behind holding the pipes: the
// job's write fails within the limit either way.
TEST_F(PrintService, AHungClientIsKilledAtTheLimit) {
  ASSERT_TRUE(testcups::Admin({"lpadmin", "-d", "vomber"}));
  for (const char* script : {"exec sleep 600", "sleep 600; echo never"}) {
    SCOPED_TRACE(script);
    testcups::FakeCommands fake;
    fake.Add("lp", script);
    platform::PrintService printer;
    const std::uint64_t opened = platform::MonotonicNanos();
    ASSERT_TRUE(printer.Write("\r\nData\r\n"));  // asks the service for its printer
    const double asked = SecondsSince(opened);
    const std::uint64_t start = platform::MonotonicNanos();
    EXPECT_FALSE(printer.Write("\f\r\n"));
    const double waited = SecondsSince(start);
    // The limit, and what a question the service answers takes on this machine as it is now.
    EXPECT_LT(waited, 7.0 + asked);
    EXPECT_EQ(printer.TakeNote().value_or(""), "printtjenesten svarer ikke (ventede 5 s)");
  }
}

TEST_F(PrintService, SystemHostPrintsThroughIt) {
  ASSERT_TRUE(testcups::Admin({"lpadmin", "-d", "vomber"}));
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* in = std::fopen("/dev/null", "r");
  auto host = platform::CreateSystemHostOn(out, in, "xterm");
  host->NamePrinterJob("vombern - vbn.000");
  EXPECT_TRUE(host->PrinterWrite("V\x91rdier\r\n\f\r\n"));
  EXPECT_EQ(listener_.WaitForJobs(1), std::vector<std::string>{"V\u00e6rdier\r\n\f\r\n"});
  host.reset();
  std::fclose(out);
  std::fclose(in);
}

// The longest lines a printout has (80 columns, and 88 and 92 with number fields of talfelt 28
// and 30, and wider) stay whole lines on the page, on A4 and Letter, and the line end after the
// last form feed lays out no empty sheet.
TEST_F(PrintService, EveryLineFitsOnA4AndLetter) {
  if (Command({"pdftotext", "-v"}) < 0 || Command({"pdfinfo", "-v"}) < 0) {
    SKIP_FOR_MISSING_TOOL() << "pdftotext and pdfinfo (package poppler-utils) are needed";
  }
  for (const int columns : {80, 88, 92, 132})
  for (const char* media : {"A4", "Letter"}) {
    SCOPED_TRACE(std::string(media) + ", " + std::to_string(columns) + " columns");
    std::string ruler;
    for (int i = 1; i <= columns; ++i) ruler += static_cast<char>('0' + i % 10);
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) lines.push_back(i % 2 ? ruler : "\x91\x9B\x86" + ruler.substr(3));
    const auto writes = PrintoutWrites(lines);
    const std::string queue = std::string("pdf") + (media == std::string("A4") ? "a4" : "letter");
    if (!cups_->AddPdfQueue(queue, media)) {
      SKIP_FOR_MISSING_TOOL() << "the generic PDF printer (package cups-filters) is needed";
    }
    platform::PrintService printer;
    ASSERT_TRUE(WriteAll(printer, writes));
    ASSERT_TRUE(cups_->WaitIdle(queue));
    const std::string pdf = cups_->PdfOf(queue);
    std::string text;
    ASSERT_EQ(Command({"pdftotext", "-layout", pdf, "-"}, &text), 0);
    int textLines = 0;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start)) {
      const std::string line = text.substr(start, end - start);
      if (line.find_first_not_of(" \f") != std::string::npos) ++textLines;
    }
    EXPECT_EQ(textLines, 40) << "a line wrapped";
    std::string info;
    ASSERT_EQ(Command({"pdfinfo", pdf}, &info), 0);
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  }
}

// Without the print service's commands at all the printer is not there, and the note says which
// package brings them.
TEST(PrintServiceClient, MissingCommandsAreNamed) {
  testcups::FakeCommands empty;
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  setenv("PATH", empty.Dir().c_str(), 1);
  platform::PrintService printer;
  const bool ok = printer.Write("\r\n");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(printer.TakeNote().value_or(""), "lpstat kunne ikke startes (pakken cups-client)");
}

// The command runner: all of a large input is fed, both outputs are kept, the exit status comes
// back, and a command past its deadline is killed.
TEST(PrintCommand, FeedsReadsAndKillsAtTheDeadline) {
  const std::string big(1 << 20, 'x');
  const std::uint64_t catStart = platform::MonotonicNanos();
  {
    const char* const argv[] = {"cat", nullptr};
    const auto r = platform::RunCommandUntil(argv, big, platform::MonotonicNanos() + 20'000'000'000);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.size(), big.size());
    EXPECT_FALSE(r.timedOut);
  }
  const double fed = SecondsSince(catStart);  // the machine's time for a command fed the input
  {
    const char* const argv[] = {"sh", "-c", "echo out; echo err >&2; exit 3", nullptr};
    const auto r = platform::RunCommandUntil(argv, {}, platform::MonotonicNanos() + 20'000'000'000);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
  }
  {
    // The big input is never read: the deadline ends the wait to write it as well.
    const char* const argv[] = {"sleep", "600", nullptr};
    const std::uint64_t start = platform::MonotonicNanos();
    const auto r = platform::RunCommandUntil(argv, big, start + 300'000'000);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.status, -1);
    EXPECT_LT(SecondsSince(start), 5.0 + fed);
  }
  {
    const char* const argv[] = {"no-such-command-here", nullptr};
    const auto r = platform::RunCommandUntil(argv, {}, platform::MonotonicNanos() + 20'000'000'000);
    EXPECT_EQ(r.status, -1);
    EXPECT_FALSE(r.timedOut);
  }
}

}  // namespace
