// The layers as the sources keep them: which folders' headers each folder may include, no include
// running up the layers, which platform headers do OS work (derived from their own includes) and
// who may include those, the terminal, window, X, browser and picture libraries each in its own
// files, a folder's private headers only its own, and the floating-point flags on every file
// that computes. One line a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the files under a path may include. The longest path that holds a file is its rule.
struct Rule {
  std::string path;       // a folder or a file, from the repository root
  std::string folders;    // folders whose headers it may include (their subfolders too), or headers
  std::string osHeaders;  // platform headers doing OS work that it may include; "*": any
  bool system = false;    // system headers (unistd.h, sys/..., <filesystem>, <fstream>, ...)
};

const Rule kRules[] = {
    {"real6", "real6", "", false},
    // The programs' font; its text picture is drawn from the display's plain cells.
    {"font", "font platform/display.h", "", false},
    // The console model; its data-file list reads the folder through the platform's files.
    {"console", "real6 console platform", "platform/files/files.h", false},
    {"plot", "real6 font console plot platform", "", false},
    {"screens", "real6 font console plot screens platform",
     "platform/files/files.h platform/files/streams.h platform/files/writer.h platform/clock.h "
     "platform/signals.h "
     "platform/files/data_home.h platform/process_environment.h",
     false},
    {"nbody", "real6 console plot screens nbody platform", "platform/files/files.h", false},
    {"threebody", "real6 console plot screens threebody platform", "platform/files/files.h", false},
    {"nbody/main.cpp", "console plot screens nbody platform", "platform/hosts/system_host.h", false},
    {"threebody/main.cpp", "console plot screens threebody platform", "platform/hosts/system_host.h", false},
    // No platform file includes a model (console/, plot/).
    {"platform", "platform", "*", true},
    // What the window draws beside the picture (body numbers, the status line, the text screen)
    // is in the programs' own font.
    {"platform/window", "platform font", "*", true},
    // The web page's host draws like the window (the text screen, the overlay).
    {"platform/web", "platform font", "*", true},
    // The programs' entry points in the browser build.
    {"web", "console plot screens nbody threebody platform", "*", true},
    {"tools", "real6 font console plot screens nbody threebody platform tools", "*", true},
    {"fuzz", "real6 console plot screens nbody threebody platform fuzz", "*", true},
    {"bench", "real6 console plot screens nbody threebody platform bench", "*", true},
    {"tests", "real6 font console plot screens nbody threebody platform tools tests", "*", true},
};

// The layers from the ground up: an include may go to its own floor or one below, never up.
const std::map<std::string, int> kFloors = {
    {"real6", 0},   {"font", 0},    {"platform", 0},  {"console", 1}, {"plot", 1},
    {"screens", 2}, {"nbody", 3},   {"threebody", 3}, {"web", 4},     {"tools", 4},
    {"fuzz", 4},    {"bench", 4},   {"tests", 4}};

// The libraries that only their own files (or folders) include; a name ending in '/' stands for
// every header under it.
const std::map<std::string, std::set<std::string>> kLibraryFiles = {
    {"curses.h", {"platform/terminal/terminal.cpp", "platform/terminal/terminfo.cpp"}},
    {"ncurses.h", {}},
    {"ncursesw/", {}},
    {"term.h", {"platform/terminal/terminfo.cpp"}},
    {"termios.h", {"platform/signals.cpp"}},
    // SDL's types and signatures for the table of functions opened at need; x_display.cpp
    // asks SDL for the X window.
    {"SDL.h", {"platform/window/private/sdl_library.h", "platform/window/x_display.cpp"}},
    {"SDL2/", {}},
    // The window's X error handlers; the end-to-end tests' own X client for the screenshots.
    {"X11/", {"platform/window/x_display.cpp", "tests/e2e/window_xvfb.h"}},
    // The page's host and the browser build's entry points.
    {"emscripten.h", {"platform/web", "web"}},
    {"emscripten/", {"platform/web", "web"}},
    {"png.h", {"plot/png_dump.cpp"}},
};

// The library an include names, or null.
const std::set<std::string>* LibraryFilesOf(const std::string& name) {
  for (const auto& [library, files] : kLibraryFiles)
    if (name == library || (library.ends_with('/') && name.starts_with(library))) return &files;
  return nullptr;
}

// The compiler's own headers that are no OS interface, and the C++ library's that are.
const std::set<std::string> kPureSystemHeaders = {"emmintrin.h", "xmmintrin.h", "immintrin.h",
                                                  "x86intrin.h", "wasm_simd128.h"};
const std::set<std::string> kOsLibraryHeaders = {"filesystem", "fstream",  "iostream", "csignal",
                                                 "thread",     "ctime",    "chrono"};

struct Include {
  std::string name;
  bool angle = false;
  int line = 0;
};

struct Source {
  std::string path;  // from the repository root
  std::vector<Include> includes;
};

// The header an #include line names, in <> or "" (false for any other line).
bool ParseInclude(const std::string& line, Include& inc) {
  std::size_t k = line.find_first_not_of(" \t");
  if (k == std::string::npos || line[k] != '#') return false;
  k = line.find_first_not_of(" \t", k + 1);
  if (k == std::string::npos || line.compare(k, 7, "include") != 0) return false;
  k = line.find_first_not_of(" \t", k + 7);
  if (k == std::string::npos || (line[k] != '<' && line[k] != '"')) return false;
  const std::size_t end = line.find(line[k] == '<' ? '>' : '"', k + 1);
  if (end == std::string::npos) return false;
  inc.angle = line[k] == '<';
  inc.name = line.substr(k + 1, end - k - 1);
  return true;
}

// Every source of the repository, outside the build trees and what tools put there (hidden
// folders, node's packages), so that a file in a new folder meets the rules too.
std::vector<Source> ReadSources() {
  std::vector<Source> sources;
  for (const auto& top : fs::directory_iterator(".")) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name == "build" || name.starts_with(".")) continue;
    for (auto entry = fs::recursive_directory_iterator(name); entry != fs::recursive_directory_iterator(); ++entry) {
      const std::string leaf = entry->path().filename().string();
      if (entry->is_directory() && (leaf == "node_modules" || leaf.starts_with("."))) {
        entry.disable_recursion_pending();
        continue;
      }
      const std::string ext = entry->path().extension().string();
      if (!entry->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      Source s{entry->path().generic_string(), {}};
      std::ifstream in(entry->path());
      std::string text;
      int number = 0;
      while (std::getline(in, text)) {
        ++number;
        Include inc;
        inc.line = number;
        if (ParseInclude(text, inc)) s.includes.push_back(inc);
      }
      sources.push_back(std::move(s));
    }
  }
  std::sort(sources.begin(), sources.end(),
            [](const Source& a, const Source& b) { return a.path < b.path; });
  return sources;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

bool Under(const std::string& path, const std::string& folder) {
  return path == folder || path.starts_with(folder + "/");
}

const Rule* RuleOf(const std::string& path) {
  const Rule* best = nullptr;
  for (const Rule& r : kRules)
    if (Under(path, r.path) && (!best || r.path.size() > best->path.size())) best = &r;
  return best;
}

bool IsSystemHeader(const Include& inc) {
  if (!inc.angle) return false;
  if (kOsLibraryHeaders.count(inc.name)) return true;
  return inc.name.ends_with(".h") && !kPureSystemHeaders.count(inc.name) &&
         !inc.name.starts_with("gtest/") && !inc.name.starts_with("gmock/") &&
         !inc.name.starts_with("benchmark/");
}

// The platform headers that do OS work: the header or its own source includes a system header
// or another such platform header.
std::set<std::string> OsDoingPlatformHeaders(const std::vector<Source>& sources) {
  std::map<std::string, const Source*> byPath;
  for (const Source& s : sources) byPath[s.path] = &s;
  std::set<std::string> doing;
  for (bool grew = true; grew;) {
    grew = false;
    for (const Source& h : sources) {
      if (!Under(h.path, "platform") || !h.path.ends_with(".h") || doing.count(h.path)) continue;
      std::vector<const Source*> parts{&h};
      const std::string cpp = h.path.substr(0, h.path.size() - 2) + ".cpp";
      if (byPath.count(cpp)) parts.push_back(byPath[cpp]);
      for (const Source* part : parts)
        for (const Include& inc : part->includes)
          if (IsSystemHeader(inc) || (!inc.angle && doing.count(inc.name))) {
            doing.insert(h.path);
            grew = true;
          }
    }
  }
  return doing;
}

class IncludeRules : public ::testing::Test {
 protected:
  void SetUp() override {
    sources = ReadSources();
    ASSERT_GT(sources.size(), 100u) << "run from the repository root";
    osDoing = OsDoingPlatformHeaders(sources);
  }
  std::vector<Source> sources;
  std::set<std::string> osDoing;
};

TEST_F(IncludeRules, EveryFolderIncludesOnlyWhatItsRuleAllows) {
  std::ostringstream listed;
  for (const std::string& h : osDoing) listed << " " << h;
  for (const Source& s : sources) {
    const Rule* rule = RuleOf(s.path);
    ASSERT_NE(rule, nullptr) << s.path << ": no rule (add a line to kRules)";
    const std::vector<std::string> folders = Words(rule->folders);
    const std::vector<std::string> osHeaders = Words(rule->osHeaders);
    for (const Include& inc : s.includes) {
      const std::string at = s.path + ":" + std::to_string(inc.line) + ": " + inc.name;
      if (inc.angle) {
        if (const std::set<std::string>* own = LibraryFilesOf(inc.name)) {
          EXPECT_TRUE(std::any_of(own->begin(), own->end(),
                                  [&](const std::string& f) { return Under(s.path, f); }))
              << at << ": only in its own files";
        } else if (IsSystemHeader(inc)) {
          EXPECT_TRUE(rule->system) << at << ": a system header outside platform/";
        }
        continue;
      }
      const bool project = fs::exists(inc.name);
      if (!project) {
        // Beside the file (a test folder's own fixtures).
        EXPECT_TRUE(fs::exists(fs::path(s.path).parent_path() / inc.name)) << at << ": not found";
        continue;
      }
      const std::string folder = fs::path(inc.name).parent_path().generic_string();
      EXPECT_TRUE(std::any_of(folders.begin(), folders.end(),
                              [&](const std::string& f) { return Under(folder, f) || inc.name == f; }))
          << at << ": " << rule->path << " may include " << rule->folders;
      if (osDoing.count(inc.name)) {
        EXPECT_TRUE(rule->osHeaders == "*" ||
                    std::find(osHeaders.begin(), osHeaders.end(), inc.name) != osHeaders.end())
            << at << ": a platform header doing OS work (they are:" << listed.str() << ")";
      }
      // A folder's private headers are its own and its tests'.
      if (const auto p = folder.find("/private"); p != std::string::npos) {
        const std::string owner = folder.substr(0, p);
        EXPECT_TRUE(Under(s.path, owner) || Under(s.path, "tests/" + owner)) << at << ": private";
      }
    }
  }
}

// The top folder of a path from the repository root.
std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

// No include goes to a higher floor than its own file's, whatever the table allows; nor does the
// table allow one. So no platform file includes a model, and the models include no program.
TEST_F(IncludeRules, NoIncludeRunsUpTheLayers) {
  for (const Rule& rule : kRules) {
    ASSERT_TRUE(kFloors.count(TopFolder(rule.path))) << rule.path << ": no floor";
    for (const std::string& allowed : Words(rule.folders)) {
      ASSERT_TRUE(kFloors.count(TopFolder(allowed))) << allowed << ": no floor";
      EXPECT_LE(kFloors.at(TopFolder(allowed)), kFloors.at(TopFolder(rule.path)))
          << rule.path << " may include " << allowed << ", a floor above it";
    }
  }
  for (const Source& s : sources) {
    if (!kFloors.count(TopFolder(s.path))) {
      ADD_FAILURE() << s.path << ": no floor (add its folder to kFloors)";
      continue;
    }
    for (const Include& inc : s.includes) {
      if (inc.angle || !fs::exists(inc.name) || !kFloors.count(TopFolder(inc.name))) continue;
      EXPECT_LE(kFloors.at(TopFolder(inc.name)), kFloors.at(TopFolder(s.path)))
          << s.path << ":" << inc.line << ": " << inc.name << " is a floor above";
    }
  }
}

// Every file and folder the rules name is there: a moved file takes its rule along.
TEST_F(IncludeRules, EveryPathTheRulesNameExists) {
  for (const Rule& rule : kRules) {
    EXPECT_TRUE(fs::exists(rule.path)) << rule.path;
    for (const std::string& h : Words(rule.osHeaders)) EXPECT_TRUE(h == "*" || fs::exists(h)) << h;
    for (const std::string& f : Words(rule.folders)) EXPECT_TRUE(fs::exists(f)) << f;
  }
  for (const auto& [library, files] : kLibraryFiles)
    for (const std::string& f : files) EXPECT_TRUE(fs::exists(f)) << library << ": " << f;
}

// The derivation sees what it must: the files, the streams and the clock do OS work, the key
// codes, the display state, the host interface and the scripted host none.
TEST_F(IncludeRules, PlatformHeadersDoingOsWorkAreFound) {
  for (const char* h : {"platform/files/files.h", "platform/files/streams.h", "platform/clock.h",
                        "platform/hosts/system_host.h", "platform/terminal/terminal.h", "platform/window/window.h",
                        "platform/print/print_service.h"})
    EXPECT_TRUE(osDoing.count(h)) << h;
  for (const char* h : {"platform/keys.h", "platform/display.h", "platform/host.h",
                        "platform/hosts/scripted_host.h", "platform/cp865.h", "platform/key_queue.h"})
    EXPECT_FALSE(osDoing.count(h)) << h;
}

// Every file that computes is compiled as the exact arithmetic needs (the flags come with the
// real6 target): the compile commands of the test build.
TEST(BuildFlags, EveryComputingFileIsCompiledWithoutContraction) {
  std::ifstream in(std::string(VOMBER_BINARY_DIR) + "/compile_commands.json");
  ASSERT_TRUE(in) << "no compile_commands.json in " << VOMBER_BINARY_DIR;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string value;
  // Each entry's "command" and "file" strings, their escapes left as they are.
  auto stringAfter = [&](const std::string& key, std::size_t& at) {
    const std::size_t k = text.find("\"" + key + "\": \"", at);
    if (k == std::string::npos) return false;
    std::size_t end = k + key.size() + 5;
    const std::size_t begin = end;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    value = text.substr(begin, end - begin);
    at = end;
    return true;
  };
  int checked = 0;
  for (std::size_t at = 0;;) {
    if (!stringAfter("command", at)) break;
    const std::string command = value;
    if (!stringAfter("file", at)) break;
    const std::string file = value;
    const std::string rel = fs::relative(file, VOMBER_SOURCE_DIR).generic_string();
    const bool computes = Under(rel, "real6") || Under(rel, "console") || Under(rel, "plot") ||
                          Under(rel, "screens") || Under(rel, "nbody") || Under(rel, "threebody");
    if (!computes) continue;
    ++checked;
    EXPECT_NE(command.find("-ffp-contract=off"), std::string::npos) << rel;
    EXPECT_NE(command.find("-fno-fast-math"), std::string::npos) << rel;
  }
  EXPECT_GT(checked, 40);
}

}  // namespace
