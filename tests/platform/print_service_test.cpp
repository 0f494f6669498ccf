// The printer on a real print service: a private cupsd with a raw queue whose device is a
// listener on a loopback port. The bytes must arrive as UTF-8 with CR LF and the form feed; no
// default destination and a refused job must fail the write.
#include "platform/print_service.h"
#include "platform/system_host.h"
#include "tests/common/missing_tool.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

int Command(std::initializer_list<const char*> args) {
  std::vector<const char*> argv(args);
  argv.push_back(nullptr);
  return platform::RunPrintCommand(argv.data(), {}, nullptr);
}

// Accepts the print service's connections and keeps what they bring.
class Listener {
 public:
  bool Start() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 4) != 0) return false;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Loop(); });
    return true;
  }
  ~Listener() {
    stop_ = true;
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }
  std::string Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Waits until `size` bytes have arrived, or 10 s passed.
  std::string WaitFor(std::size_t size) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (Received().size() < size && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    return Received();
  }

 private:
  void Loop() {
    while (!stop_) {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[4096];
      ssize_t n = 0;
      while ((n = read(c, buf, sizeof buf)) > 0) {
        std::lock_guard lock(mutex_);
        received_.append(buf, static_cast<std::size_t>(n));
      }
      close(c);
    }
  }
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::string received_;
};

class PrintService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    signal(SIGPIPE, SIG_IGN);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    char tmpl[] = "/tmp/vomber-cups-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    namespace fs = std::filesystem;
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* sub : {"spool", "tmp", "cache", "state", "ppd"}) fs::create_directory(dir_ + "/" + sub);
    std::ofstream(dir_ + "/cupsd.conf") << "Listen " << dir_ << "/cups.sock\nLogLevel warn\nWebInterface No\n"
                                        << "Browsing Off\nDefaultAuthType None\n"
                                        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(dir_ + "/cups-files.conf")
        << "ServerRoot " << dir_ << "\nRequestRoot " << dir_ << "/spool\nTempDir " << dir_ << "/tmp\n"
        << "CacheDir " << dir_ << "/cache\nStateDir " << dir_ << "/state\nErrorLog " << dir_ << "/error_log\n"
        << "AccessLog " << dir_ << "/access_log\nPageLog " << dir_ << "/page_log\nPrintcap " << dir_
        << "/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    const std::string conf = dir_ + "/cupsd.conf";
    const std::string files = dir_ + "/cups-files.conf";
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&cupsd_, "cupsd", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      cupsd_ = 0;
      return;
    }
    setenv("CUPS_SERVER", (dir_ + "/cups.sock").c_str(), 1);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (Command({"lpstat", "-r"}) != 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
    running_ = Command({"lpstat", "-r"}) == 0;
  }

  static void TearDownTestSuite() {
    if (cupsd_ > 0) {
      kill(cupsd_, SIGTERM);
      waitpid(cupsd_, nullptr, 0);
    }
    unsetenv("CUPS_SERVER");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  void SetUp() override {
    if (!running_) SKIP_FOR_MISSING_TOOL() << "cupsd (package cups) could not be started here with a private configuration";
    ASSERT_TRUE(listener_.Start());
    const std::string uri = "socket://127.0.0.1:" + std::to_string(listener_.Port());
    ASSERT_EQ(Command({"lpadmin", "-p", "vomber", "-E", "-v", uri.c_str()}), 0);
  }
  void TearDown() override {
    if (running_) Command({"lpadmin", "-x", "vomber"});
  }

  static inline std::string dir_;
  static inline pid_t cupsd_ = 0;
  static inline bool running_ = false;
  Listener listener_;
};

TEST_F(PrintService, NoDefaultDestinationIsNotConnected) {
  platform::PrintService printer;
  EXPECT_FALSE(printer.Write("Data\r\n"));
  EXPECT_FALSE(printer.Write("\f"));  // the job never opened
}

TEST_F(PrintService, PagesArriveAsUtf8WithCrLfAndFormFeed) {
  ASSERT_EQ(Command({"lpadmin", "-d", "vomber"}), 0);
  platform::PrintService printer;
  EXPECT_TRUE(printer.Write("Linie 1 \x91\x9B\x86 \x92\x9D\x8F"));
  EXPECT_TRUE(printer.Write("\r\n"));
  EXPECT_TRUE(printer.Write("Linie 2\r\n"));
  const std::string page1 = "Linie 1 æøå ÆØÅ\r\nLinie 2\r\n\f";
  EXPECT_TRUE(printer.Write("\f"));
  EXPECT_EQ(listener_.WaitFor(page1.size()), page1);
  // A form feed inside a write ends the job there; the rest begins the next one.
  EXPECT_TRUE(printer.Write("Side 2\r\n\fSide 3"));
  EXPECT_TRUE(printer.Write("\r\n\f"));
  const std::string all = page1 + "Side 2\r\n\f" + "Side 3\r\n\f";
  EXPECT_EQ(listener_.WaitFor(all.size()), all);
}

TEST_F(PrintService, RefusedJobFailsTheWriteThatEndsIt) {
  ASSERT_EQ(Command({"lpadmin", "-d", "vomber"}), 0);
  ASSERT_EQ(Command({"cupsreject", "vomber"}), 0);
  platform::PrintService printer;
  EXPECT_TRUE(printer.Write("Data\r\n"));  // a default destination exists
  EXPECT_FALSE(printer.Write("\f"));       // but it does not accept the job
  ASSERT_EQ(Command({"cupsaccept", "vomber"}), 0);
  const std::string again = "Igen\r\n\f";
  EXPECT_TRUE(printer.Write(again));
  EXPECT_EQ(listener_.WaitFor(again.size()), again);
}

TEST_F(PrintService, SystemHostPrintsThroughIt) {
  ASSERT_EQ(Command({"lpadmin", "-d", "vomber"}), 0);
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* in = std::fopen("/dev/null", "r");
  auto host = platform::CreateSystemHostOn(out, in, "xterm");
  const std::string page = "V\x91rdier\r\n\f";
  EXPECT_TRUE(host->PrinterWrite(page));
  EXPECT_EQ(listener_.WaitFor(page.size() + 1), "V\u00e6rdier\r\n\f");
  host.reset();
  std::fclose(out);
  std::fclose(in);
}

}  // namespace
