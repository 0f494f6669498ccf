// The architecture guide names what is there: every path it quotes exists, every name it quotes
// in a folder's namespace is in that folder's sources, and its layers name every folder that
// holds sources. A file moved or renamed without the guide fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/docs/doc_text.h"

namespace {

namespace fs = std::filesystem;

const char* const kGuide = "docs/architecture.md";

using doc_text::IsNamePart;
using doc_text::NamesWord;
using doc_text::Read;

// The guide without its drawings (the fenced blocks), and the inline code spans of that.
std::string Prose(const std::string& text) {
  std::string out;
  bool fenced = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (line.starts_with("```")) {
      fenced = !fenced;
    } else if (!fenced) {
      out += line + "\n";
    }
    at = end + 1;
  }
  return out;
}

std::vector<std::string> CodeSpans(const std::string& prose) {
  std::vector<std::string> spans;
  for (std::size_t at = prose.find('`'); at != std::string::npos; at = prose.find('`', at + 1)) {
    const std::size_t end = prose.find('`', at + 1);
    if (end == std::string::npos) break;
    const std::string span = prose.substr(at + 1, end - at - 1);
    if (span.find('\n') == std::string::npos) spans.push_back(span);
    at = end;
  }
  return spans;
}

// The repository's folders that hold sources (outside the build trees and hidden folders).
std::set<std::string> SourceFolders() {
  std::set<std::string> folders;
  for (const auto& top : fs::directory_iterator(".")) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || name == "build" || name.starts_with(".")) continue;
    for (const auto& entry : fs::recursive_directory_iterator(name)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
        folders.insert(name);
        break;
      }
    }
  }
  return folders;
}

// A quoted path is there as it is, as a stem of a .h or .cpp, or (with one '*') as a pattern.
bool PathExists(const std::string& path) {
  if (fs::exists(path) || fs::exists(path + ".h") || fs::exists(path + ".cpp")) return true;
  const std::size_t star = path.find('*');
  if (star == std::string::npos) return false;
  const fs::path pattern(path);
  const std::string leaf = pattern.filename().string();
  const std::string head = leaf.substr(0, leaf.find('*'));
  const std::string tail = leaf.substr(leaf.find('*') + 1);
  if (!fs::is_directory(pattern.parent_path())) return false;
  for (const auto& entry : fs::directory_iterator(pattern.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail))
      return true;
  }
  return false;
}

// Every source of a folder, as one text.
std::string FolderText(const std::string& folder) {
  std::string text;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) text += Read(entry.path()) + "\n";
  }
  return text;
}

class ArchitectureGuide : public ::testing::Test {
 protected:
  void SetUp() override {
    text = Read(kGuide);
    ASSERT_FALSE(text.empty()) << "run from the repository root";
    spans = CodeSpans(Prose(text));
    folders = SourceFolders();
  }
  std::string text;
  std::vector<std::string> spans;
  std::set<std::string> folders;
};

TEST_F(ArchitectureGuide, EveryPathItQuotesExists) {
  int checked = 0;
  for (std::string span : spans) {
    if (span.starts_with("./")) span = span.substr(2);
    if (span.find('/') == std::string::npos || span.find(' ') != std::string::npos) continue;
    const std::string top = span.substr(0, span.find('/'));
    if (top == "build" || !fs::is_directory(top)) continue;
    ++checked;
    EXPECT_TRUE(PathExists(span)) << kGuide << " quotes `" << span << "`";
  }
  EXPECT_GT(checked, 50);
}

TEST_F(ArchitectureGuide, EveryNameItQuotesInAFoldersNamespaceIsThere) {
  int checked = 0;
  for (const std::string& span : spans) {
    const std::size_t colons = span.find("::");
    if (colons == std::string::npos) continue;
    const std::string space = span.substr(0, colons);
    if (!folders.count(space)) continue;  // a class or a nested namespace, not a folder's
    std::string name = span.substr(colons + 2);
    std::size_t end = 0;
    while (end < name.size() && IsNamePart(name[end])) ++end;
    name.resize(end);
    if (name.empty()) continue;
    ++checked;
    EXPECT_TRUE(NamesWord(FolderText(space), name)) << kGuide << " quotes `" << span << "`";
  }
  EXPECT_GT(checked, 10);
}

// The drawing of the layers and the prose around it name every folder that holds sources.
TEST_F(ArchitectureGuide, TheLayersNameEveryFolderWithSources) {
  const std::size_t begin = text.find("## Layers");
  const std::size_t end = text.find("\n## ", begin + 1);
  ASSERT_NE(begin, std::string::npos);
  const std::string layers = text.substr(begin, end - begin);
  for (const std::string& folder : folders)
    EXPECT_NE(layers.find(folder + "/"), std::string::npos) << folder << "/ is missing from ## Layers";
}

}  // namespace
