// The documents' text for their tests: a file read whole, and whether it names a word.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace doc_text {

inline std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline bool IsNamePart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the text holds the name as a word of its own (not inside a longer name).
inline bool NamesWord(const std::string& text, const std::string& name) {
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool before = at == 0 || !IsNamePart(text[at - 1]);
    const auto end = at + name.size();
    const bool after = end == text.size() || !IsNamePart(text[end]);
    if (before && after) return true;
  }
  return false;
}

}  // namespace doc_text
