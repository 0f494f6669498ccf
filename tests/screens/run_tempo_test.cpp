// Which tempo a shown run starts at: the shipped examples' own (by name and exact bytes, as the
// guide gives them), half a minute for any other data unless its sinke is slower, the command
// line's over that, and a tempo set by key for its file over everything.
#include "screens/run_tempo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/tempo.h"
#include "platform/hosts/tempo_choice.h"

namespace screens {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string FolderOf(std::string_view name) { return name.ends_with(".vb3") || name == "vb3.000" ? "vb3data" : "vbndata"; }

TEST(RunTempo, ChosenFromTheExampleTheRunsLengthTheCommandLineAndTheKeys) {
  const std::string kepler = ReadFile("vbndata/kepler.vbn");
  ASSERT_FALSE(kepler.empty());
  std::string edited = kepler;
  edited[edited.size() / 2] = edited[edited.size() / 2] == '1' ? '2' : '1';
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
    double tstart, tstop, dt;
    unsigned sinke;
    std::optional<double> given;              // --tempo
    std::map<std::string, double> remembered;  // the settings, by file
    bool keySet;                               // 0.2 set by key for the file in this start
    double tempo;
  };
  const std::string file = "vbndata\\kepler.vbn";
  const Case cases[] = {
      {"the shipped example", "kepler.vbn", kepler, 0, 1, 0.005, 0, {}, {}, false, 0.05},
      {"an edited copy: half a minute", "kepler.vbn", edited, 0, 1, 0.005, 0, {}, {}, false, 0.033},
      {"the example's bytes under another name", "mine.vbn", kepler, 0, 1, 0.005, 0, {}, {}, false, 0.033},
      {"a long run", "lang.vbn", "x", 100, 1000, 0.01, 0, {}, {}, false, 30},
      {"backwards", "bag.vbn", "x", 10, 0, -0.01, 0, {}, {}, false, 0.33},
      {"sinke slower than half a minute: free", "s.vbn", "x", 0, 1, 1e-4, 3, {}, {}, false, 0.0},
      {"sinke faster: half a minute", "s.vbn", "x", 0, 1, 1e-3, 3, {}, {}, false, 0.033},
      {"no span", "nul.vbn", "x", 5, 5, 0.01, 0, {}, {}, false, 0.0},
      {"beyond the fastest tempo: free", "stor.vbn", "x", 0, 1e6, 1, 0, {}, {}, false, 0.0},
      {"below the slowest: the slowest", "lille.vbn", "x", 0, 0.003, 1e-5, 0, {}, {}, false, 0.001},
      {"--tempo wins", "kepler.vbn", kepler, 0, 1, 0.005, 0, 2.0, {}, false, 2.0},
      {"--tempo fri wins", "kepler.vbn", kepler, 0, 1, 0.005, 0, 0.0, {}, false, 0.0},
      {"remembered for the file", "kepler.vbn", kepler, 0, 1, 0.005, 0, {}, {{file, 0.5}}, false, 0.5},
      {"remembered for another file", "kepler.vbn", kepler, 0, 1, 0.005, 0, {}, {{"vbndata\\sjm.vbn", 0.5}},
       false, 0.05},
      {"--tempo over the remembered", "kepler.vbn", kepler, 0, 1, 0.005, 0, 2.0, {{file, 0.5}}, false, 2.0},
      {"set by key in this start over all", "kepler.vbn", kepler, 0, 1, 0.005, 0, 2.0, {{file, 0.5}}, true, 0.2},
  };
  for (const Case& c : cases) {
    platform::TempoChoice choice(c.given, c.remembered);
    if (c.keySet) choice.SetByKey(file, 0.2);
    const platform::RunPlan plan = PlanOfRun("vbndata\\", c.name, c.bytes, c.tstart, c.tstop, c.dt, c.sinke);
    EXPECT_DOUBLE_EQ(choice.For(plan), c.tempo) << c.what;
    // A tempo set by key holds for its file only.
    choice.SetByKey("vbndata\\other.vbn", 7.0);
    EXPECT_DOUBLE_EQ(choice.For(plan), c.tempo) << c.what;
  }
}

TEST(RunTempo, TheExamplesTableIsTheShippedFilesAndTheGuidesTempos) {
  std::map<std::string, double> table;
  for (const ExampleTempo& example : ExampleTempos()) {
    const std::string bytes = ReadFile(FolderOf(example.name) + "/" + std::string(example.name));
    EXPECT_EQ(DataHash(bytes), example.hash) << example.name;
    table[std::string(example.name)] = example.tempo;
  }
  std::set<std::string> shipped;
  for (const char* folder : {"vbndata", "vb3data"})
    for (const auto& entry : std::filesystem::directory_iterator(folder)) shipped.insert(entry.path().filename());
  std::set<std::string> named;
  for (const auto& [name, tempo] : table) named.insert(name);
  EXPECT_EQ(named, shipped);
  // The guide's table: "| `kepler.vbn` | `vombern --tempo 0.05 kepler.vbn` | 21 s |", and the
  // examples paced by their sinke started without a tempo.
  std::istringstream guide(ReadFile("docs/guide.md"));
  std::map<std::string, double> guided;
  for (std::string line; std::getline(guide, line);) {
    if (!line.starts_with("| `")) continue;
    std::vector<std::string> quoted;  // the texts between backquotes
    for (std::size_t at = line.find('`'); at != std::string::npos;) {
      const std::size_t end = line.find('`', at + 1);
      if (end == std::string::npos) break;
      quoted.push_back(line.substr(at + 1, end - at - 1));
      at = line.find('`', end + 1);
    }
    if (quoted.size() < 2 || !quoted[1].starts_with("vomber")) continue;
    std::istringstream command(quoted[1]);
    std::vector<std::string> words;
    for (std::string word; command >> word;) words.push_back(word);
    if (words.back() != quoted[0]) continue;
    guided[quoted[0]] = words.size() == 4 && words[1] == "--tempo" ? std::stod(words[2]) : platform::kFreeTempo;
  }
  EXPECT_EQ(guided, table);
}

}  // namespace
}  // namespace screens
