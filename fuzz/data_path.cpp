// Fuzz target: a data folder as typed at "Nyt bibliotek" and a file name, inside a sandbox of
// awkward entries (names that differ in case, code page 865 names, long names, a FIFO, symlink
// loops): the prefix is built as the screen builds it, listed, and the file resolved and read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <string_view>
#include <vector>

#include "console/pstring.h"
#include "fuzz/check.h"
#include "platform/files/files.h"

namespace {

void Put(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (write(fd, bytes.data(), bytes.size()) < 0) {
    // The sandbox is only less varied without it.
  }
  close(fd);
}

char sandbox[] = "/tmp/vomber-fuzz-XXXXXX";

void RemoveSandbox() {
  std::error_code ignored;
  std::filesystem::remove_all(sandbox, ignored);
}

// A folder of its own as the working directory, made once per process and removed at its end.
void EnterSandbox() {
  static bool made = false;
  if (made) return;
  made = true;
  FUZZ_CHECK(mkdtemp(sandbox) != nullptr);
  std::atexit(RemoveSandbox);
  FUZZ_CHECK(chdir(sandbox) == 0);
  mkdir("vbndata", 0755);
  mkdir("VBNDATA2", 0755);
  mkdir("vbndata/Under", 0755);
  mkdir("\xc3\xa6" "ble", 0755);  // "ae" + "ble", UTF-8 on disk
  Put("vbndata/VBN.000", "Basisdata\r14\r");
  Put("vbndata/vbn.000", "anden\r2\r");
  Put("vbndata/Solsys.VBN", "x\r1\r");
  Put("vbndata/" + std::string(40, 'L'), "lang");
  Put("vbndata/\xc3\xb8" "stlig.vbn", "oe");
  Put("vbndata/Under/fil", "");
  Put("VBNDATA2/a", "1");
  mkfifo("vbndata/fifo", 0644);
  if (symlink("loop", "vbndata/loop") != 0 || symlink("mangler", "vbndata/dangling") != 0 ||
      symlink("..", "vbndata/op") != 0) {
    // Without symlinks the sandbox is only less varied.
  }
}

}  // namespace

// The bytes up to the first carriage return are the folder as typed, the rest the file name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterSandbox();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cr = input.find('\r');
  console::PString<65> bibliotek;
  bibliotek = input.substr(0, cr);
  console::PString<15> filnavn;
  if (cr != std::string_view::npos) filnavn = input.substr(cr + 1);
  console::PString<66> prefix;
  prefix = bibliotek.view();
  prefix += '\\';

  const std::vector<std::string> names = platform::ListDirectory(prefix.view());
  if (!names.empty()) {
    FUZZ_CHECK(names.size() >= 2 && names[0] == "." && names[1] == "..");
    for (const std::string& name : names) FUZZ_CHECK(!name.empty() && name.size() <= 15);
  }

  std::string path(prefix.view());
  path += filnavn.view();
  constexpr std::size_t kMax = 1 << 16;
  const platform::FileContents file = platform::ReadWholeFile(path, kMax);
  if (file.fault == platform::FileFault::None) FUZZ_CHECK(file.bytes.size() <= kMax);
  else FUZZ_CHECK(file.bytes.empty());
  return 0;
}
