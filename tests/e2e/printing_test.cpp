// vombern and vomber3 printing in a real terminal against a print service of the test's own (a private cupsd
// whose raw queue hands each job's bytes to the test): two printouts in one run are identical
// jobs; a print service stopped by a signal gives the printer message within the time limit, the
// message stays until a key pressed after it, and the program goes on printing once the service
// is back; Shift+F12 prints the picture shown, the same PNG that F12 saves.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/common/missing_tool.h"
#include "tests/common/private_cups.h"
#include "tests/e2e/tmux_driver.h"

namespace {

using namespace std::chrono_literals;
using e2e::TmuxSession;

constexpr const char* kInfoMenu = "<2>     Ny information om data";
constexpr const char* kPrinterMessage = "Printer er ikke tilsluttet, tast <ENTER>";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cups_.Start()) SKIP_FOR_MISSING_TOOL() << "cupsd (package cups) could not be started here";
    ASSERT_TRUE(listener_.Start());
    ASSERT_TRUE(cups_.AddRawQueue("vomber", listener_.Uri()));
    char name[] = "/tmp/vombern-print-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    work_ = name;
    std::filesystem::create_directory(work_ + "/vbndata");
    std::filesystem::create_directory(work_ + "/vb3data");
    Start(VOMBERN_PATH, "<6>    Rafle med vomber");
  }
  void Start(const char* program, const std::string& menu) {
    session_.reset();
    e2e::TmuxOptions options;
    options.workdir = work_;
    options.Env("CUPS_SERVER", cups_.Socket());
    session_.emplace(std::vector<std::string>{program}, options);
    ASSERT_TRUE(session_->Started());
    ASSERT_TRUE(session_->WaitFor(menu));
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  // Polls the terminal's title; the titles seen on the way tell what went wrong.
  bool WaitTitle(const std::string& prefix, std::chrono::milliseconds timeout = 20s) {
    std::string seen;
    const bool shown = testcups::WaitUntil([&] {
      const std::string title = session_->PaneTitle();
      if (!seen.ends_with(title + "\n")) seen += title + "\n";
      return title.starts_with(prefix);
    }, timeout);
    EXPECT_TRUE(shown) << "titles seen:\n" << seen << "wanted: " << prefix;
    return shown;
  }

  void OpenInfo() {
    session_->Type("4");
    ASSERT_TRUE(session_->WaitFor(kInfoMenu));
  }

  testcups::PrivateCups cups_;
  testcups::Listener listener_;
  std::string work_;
  std::optional<TmuxSession> session_;
};

// Both programs, each printing twice in one run: the four jobs come whole and in pairs alike.
TEST_F(Printing, TwoPrintoutsInOneRunAreIdenticalJobs) {
  struct Case {
    const char* program;
    std::string name;
    std::string menu;
    std::string first;
    std::string last;
  };
  const Case cases[] = {
      {VOMBERN_PATH, "vombern", "<6>    Rafle med vomber", "*** Data for N Vomber ***",
       "     mrafmin  =      0.000     mrafmax  =      1.000"},
      {VOMBER3_PATH, "vomber3", "<3>    Data2: Flag, KS, m.m.", "*** Data for 3 Vomber ***",
       "       sinke  =     20"},
  };
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.program, c.menu);
    OpenInfo();
    for (int i = 0; i < 2; ++i) {
      session_->Type("1");
      ASSERT_TRUE(WaitTitle(c.name + " \u2013 udskrift sendt til vomber (job vomber-" + std::to_string(++job) + ")"));
      ASSERT_TRUE(session_->WaitFor(kInfoMenu));
    }
    const auto jobs = listener_.WaitForJobs(static_cast<std::size_t>(job));
    ASSERT_EQ(jobs.size(), static_cast<std::size_t>(job));
    const std::string& a = jobs[static_cast<std::size_t>(job - 2)];
    EXPECT_EQ(a, jobs[static_cast<std::size_t>(job - 1)]);
    EXPECT_TRUE(a.starts_with("\r\n                          " + c.first + "\r\n\r\n\r\n")) << a.substr(0, 80);
    EXPECT_TRUE(a.ends_with(c.last + "\r\n\f\r\n")) << a.substr(a.size() - 80);
    session_->Key("Enter");
    e2e::ExitWithYes(*session_);
  }
}

// The service is stopped (SIGSTOP) while the information screen waits; keys typed during the
// wait do not close the message. F12 saving a picture proves that the program has read the keys
// waiting after the message showed, and the message still stands.
TEST_F(Printing, AHungServiceIsReportedWithinTheLimitAndTheProgramStaysUsable) {
  OpenInfo();
  ASSERT_EQ(kill(cups_.Pid(), SIGSTOP), 0);
  const auto start = std::chrono::steady_clock::now();
  session_->Type("1");
  ASSERT_TRUE(WaitTitle("vombern \u2013 udskriver"));
  session_->Type("x");
  session_->Key("Enter");
  ASSERT_TRUE(session_->WaitFor(kPrinterMessage, 60s)) << session_->Capture();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(WaitTitle("vombern \u2013 printtjenesten svarer ikke (ventede 5 s)"));
  session_->Key("F12");
  ASSERT_TRUE(WaitTitle("vombern \u2013 gemt " + std::filesystem::canonical(work_ + "/vbndata").string() + "/vbn0001.png"));
  EXPECT_NE(session_->Capture().find(kPrinterMessage), std::string::npos) << session_->Capture();
  ASSERT_EQ(kill(cups_.Pid(), SIGCONT), 0);
  session_->Type("y");
  ASSERT_TRUE(session_->WaitGone(kPrinterMessage));
  ASSERT_TRUE(session_->WaitFor(kInfoMenu));
  const auto sent = std::chrono::steady_clock::now();
  session_->Type("1");
  ASSERT_TRUE(WaitTitle("vombern \u2013 udskrift sendt til vomber"));
  // The limit, and what a print the service answers takes on this machine as it is now.
  const auto answered = std::chrono::steady_clock::now() - sent;
  EXPECT_LT(waited, 7s + answered) << "the limit is 5 s";
  const auto jobs = listener_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].ends_with("\f\r\n"));
  session_->Key("Enter");
  e2e::ExitWithYes(*session_);
}

// Shift+F12 at the main menu prints the text screen as a picture: the bytes that reach the
// queue are the PNG that F12 saves of the same screen.
TEST_F(Printing, ShiftF12PrintsThePictureThatF12Saves) {
  session_->Key("F12");
  ASSERT_TRUE(WaitTitle("vombern \u2013 gemt " + std::filesystem::canonical(work_ + "/vbndata").string() + "/vbn0001.png"));
  session_->Key("S-F12");
  ASSERT_TRUE(WaitTitle("vombern \u2013 billede sendt til vomber (job vomber-1)"));
  const auto jobs = listener_.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const std::string saved = ReadAll(work_ + "/vbndata/vbn0001.png");
  ASSERT_TRUE(saved.starts_with("\x89PNG"));
  EXPECT_TRUE(jobs[0] == saved) << "the printed picture differs from the saved one";
  e2e::ExitWithYes(*session_);
}

}  // namespace
