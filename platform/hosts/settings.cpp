// The user's settings file: see settings.h.
#include "platform/hosts/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/writer.h"
#include "platform/files/path_names.h"
#include "platform/hosts/tempo.h"

namespace platform {

namespace {

// Keeps tempos per data file in a small text file of "name = value" lines. Reading passes the
// bytes through the size and type checks, splits them into lines and sorts each by its name; one
// line that makes no sense empties the whole result. Saving uses the same reader and the same test
// for tempo lines, but copies the lines it does not recognise and writes the file anew as a whole.
// Both directions share the rule that the last '=' ends the name.
constexpr std::size_t kMostBytes = 64 * 1024;  // a settings file is a few lines

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The setting a line sets ("tempo"), or empty for a blank line or a comment.
std::string_view NameOf(std::string_view line) {
  line = Trimmed(line);
  if (line.empty() || line.front() == '#') return {};
  // Without '=' find gives npos and the whole line is returned, so such a line is not taken for a
  // blank one and ReadSettings can reject it.
  return Trimmed(line.substr(0, line.find('=')));
}

// Whether line sets a tempo ("tempo = ..." or "tempo FILE = ..."), and for which file ("" for
// the first). The value never holds '=', so the file name is all up to the last one.
bool TempoLineFile(std::string_view line, std::string& file) {
  if (line.rfind('=') == std::string_view::npos) return false;
  // "tempo /a=b.vbn = 0.1" gives the name "tempo /a=b.vbn"; cutting at the first '=' would lose
  // "=b.vbn".
  const std::string_view name = Trimmed(Trimmed(line).substr(0, Trimmed(line).rfind('=')));
  if (name == "tempo") {
    file.clear();
    return true;
  }
  // The blank after the word is required, so that "tempos = 1" stays an unknown setting; the 6
  // below skips the word and that blank.
  if (!name.starts_with("tempo ") && !name.starts_with("tempo\t")) return false;
  file = std::string(Trimmed(name.substr(6)));
  return !file.empty();
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The file's bytes; nothing with why when it is there but cannot be read, empty when missing.
std::optional<std::string> Contents(const std::string& path, std::string& why) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return std::string();
  if (!std::filesystem::is_regular_file(status)) {
    why = "er ikke en almindelig fil";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  // One byte more than allowed is asked for: a file of exactly 65536 bytes passes, while reading
  // 65537 shows that it is too large without reading the rest.
  std::string bytes(kMostBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets eof and fail, which is normal here, so only bad() counts
  // as a read error.
  if (in.bad() || !in.is_open()) {
    why = "kan ikke læses";
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kMostBytes) {
    why = "er for stor";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::string SettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative or empty value is passed over and $HOME is tried instead.
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    base = std::string(home) + "/.config";
  } else {
    return {};
  }
  return base + "/vomber/settings";
}

Settings ReadSettings(const std::string& path, std::string& note) {
  Settings settings;
  std::string why;
  const std::optional<std::string> bytes = Contents(path, why);
  if (!bytes) {
    note = path + " " + why + "; filen springes over";
    return settings;
  }
  for (const std::string& line : Lines(*bytes)) {
    const std::string_view name = NameOf(line);
    if (name.empty()) continue;
    std::string file;
    const bool tempoLine = TempoLineFile(line, file);
    if (tempoLine) {
      const std::string_view value = Trimmed(std::string_view(line).substr(line.rfind('=') + 1));
      if (const std::optional<double> tempo = ParseTempo(value)) {
        // When a file has several lines, the last one wins.
        settings.tempos[file] = *tempo;
        continue;
      }
    }
    // Reached with a tempo whose value does not parse, or a line without '='. An unknown name with
    // '=' passes without a note.
    if (tempoLine || line.find('=') == std::string::npos) {
      note = path + ": linjen '" + std::string(Trimmed(line)) + "' forstås ikke; filen springes over";
      // A fresh Settings, so tempos already taken from earlier lines are dropped too.
      return Settings{};
    }
  }
  return settings;
}

bool SaveTempoSetting(const std::string& path, const std::string& dataFile, double tempo, std::string& why) {
  // A line break in the name would split the entry into two lines at the next reading.
  if (dataFile.find_first_of("\r\n") != std::string::npos) {
    why = "filens navn kan ikke gemmes";
    return false;
  }
  std::string note;
  std::string bytes;
  if (const std::optional<std::string> old = Contents(path, note)) bytes = *old;
  // The other lines as they are; this file's tempo last, the oldest others beyond the most.
  std::vector<std::string> others;
  // Indexes into others, in rising order, of the tempo lines kept for other files.
  std::vector<std::size_t> tempoLines;
  for (const std::string& old : Lines(bytes)) {
    std::string file;
    const bool tempoLine = TempoLineFile(old, file);
    // Drops every earlier line for this file, duplicates and unparsable values included, so that
    // just the new one remains.
    if (tempoLine && file == dataFile) continue;
    if (tempoLine) tempoLines.push_back(others.size());
    others.push_back(old);
  }
  // Leaves room for the line added below: with 200 other tempos, 200 + 1 - 200 = 1 is dropped, and
  // 199 plus the new one make 200.
  const std::size_t drop = tempoLines.size() >= kMostFileTempos ? tempoLines.size() + 1 - kMostFileTempos : 0;
  std::string out;
  for (std::size_t i = 0, dropped = 0; i < others.size(); ++i) {
    if (dropped < drop && tempoLines[dropped] == i) {
      ++dropped;
      continue;
    }
    out += others[i] + "\n";
  }
  out += (dataFile.empty() ? "tempo" : "tempo " + dataFile) + " = " + TempoValueText(tempo) + "\n";
  std::error_code made;
  std::filesystem::create_directories(DirectoryOf(path), made);
  const FileFault fault = WriteWholeFile(path, out);
  // NotSynced counts as saved. A failure to make the folder is reported only if the write fails as
  // well.
  if (fault == FileFault::None || fault == FileFault::NotSynced) return true;
  why = made ? made.message() : "kan ikke gemmes";
  return false;
}

}  // namespace platform
