// The documents as a reader meets them: each guide names every main-menu key of its program and
// every data field, every shipped example and every picture it shows; the Danish guides read
// well in a terminal pager; the man pages format without a warning.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/docs/doc_text.h"

namespace {

namespace fs = std::filesystem;

using doc_text::NamesWord;
using doc_text::Read;

// One table of programs drives the menu, example and start-line tests, so a new key, field or
// document is added there and the loops pick it up. The tests read the documents as plain text and
// look for exact byte sequences. Paths are relative, so they must run from the repository's root.
// The later tests check layout, encoding, man page formatting and wording on document lists of
// their own.
struct Program {
  std::string name;
  // The Danish guide must stay first: other tests take it with front() and look up every shipped
  // example in it.
  std::vector<std::string> documents;  // the program's guide, man page, the English guide
  std::vector<std::string> keys;       // main-menu keys
  // Not paired with keys by index; each list is searched for on its own.
  std::vector<std::string> items;      // the menu's own words for them
  std::vector<std::string> fields;     // every field a data file or screen holds
  std::string dataFolder;
};

// The rows are filled by position, and four of the members share one type, so swapping two lists
// still compiles and only shows up as failing tests. The table is built on the first call and the
// reference stays good for the rest of the run.
const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {"vombern",
       {"docs/VOMBERN.DOC", "docs/vombern.1", "docs/guide.md"},
       {"ESC", "1", "2", "3", "4", "5", "6"},
       {"Forlad programmet", "Simulering", "Data 1", "Data 2", "Information og udskrift",
        "Datafiler", "Rafle med vomber"},
       {"x",       "y",       "vx",      "vy",      "m",       "rmin",    "N",
        "fmrk",    "fgraf",   "tstart",  "tstop",   "dt",      "xmin",    "xmax",
        "ymin",    "fyx",     "talfelt", "taldec",  "sinke",   "xrafmin", "xrafmax",
        "vrafmin", "vrafmax", "mrafmin", "mrafmax", "info",    "bibliotek", "filnavn"},
       "vbndata"},
      {"vomber3",
       {"docs/VOMBER3.DOC", "docs/vomber3.1", "docs/guide.md"},
       {"ESC", "1", "2", "3", "4", "5"},
       {"Forlad programmet", "Simulering", "Data1", "Data2", "Information og udskrift",
        "Datafiler"},
       {"x1",    "y1",     "x2",    "y2",      "x3",     "y3",     "vx1",    "vy1",
        "vx2",   "vy2",    "vx3",   "vy3",     "m1",     "m2",     "m3",     "rmin1",
        "rmin2", "rmin3",  "fmrk1", "fmrk2",   "fmrk3",  "fksrel", "fgraf",  "tstart",
        "tstop", "dt",     "xmin",  "xmax",    "ymin",   "xr1",    "fyx",    "talfelt",
        "taldec", "sinke", "info",  "bibliotek", "filnavn"},
       "vb3data"},
  };
  return programs;
}

// A key as each kind of document writes it: "<1>" in the guides, ".B 1" in a man page.
bool NamesKey(const std::string& document, const std::string& text, const std::string& key) {
  // The key must be alone on its macro line: ".B 1" followed by more words does not count.
  if (document.ends_with(".1")) return text.find("\n.B " + key + "\n") != std::string::npos;
  return text.find("<" + key + ">") != std::string::npos;
}

TEST(Documents, EachGuideNamesEveryMenuKeyAndDataField) {
  for (const Program& program : Programs()) {
    for (const std::string& document : program.documents) {
      SCOPED_TRACE(document);
      const std::string text = Read(document);
      ASSERT_FALSE(text.empty());
      for (const std::string& key : program.keys)
        EXPECT_TRUE(NamesKey(document, text, key)) << program.name << " key " << key;
      // Spelling counts to the space: one program's menu has "Data 1", the other's "Data1".
      for (const std::string& item : program.items)
        EXPECT_NE(text.find(item), std::string::npos) << program.name << " item " << item;
      // Short names such as "x" need a word match, since a plain find would already be satisfied
      // by "xmin".
      for (const std::string& field : program.fields)
        EXPECT_TRUE(NamesWord(text, field)) << program.name << " field " << field;
    }
  }
}

TEST(Documents, EveryShippedExampleIsDescribedWithItsSource) {
  const std::string examples = Read("docs/examples.md");
  for (const Program& program : Programs()) {
    const std::string guide = Read(program.documents.front());
    // Each entry directly in the folder counts, so adding a data file makes this fail until both
    // documents name it, in examples.md between backquotes.
    for (const auto& entry : fs::directory_iterator(program.dataFolder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(guide.find(name), std::string::npos) << name << " in " << program.documents[0];
      EXPECT_NE(examples.find("`" + name + "`"), std::string::npos) << name << " in examples.md";
    }
  }
}

TEST(Documents, GuidePicturesExist) {
  const std::string guide = Read("docs/guide.md");
  int pictures = 0;
  for (auto at = guide.find("](pictures/"); at != std::string::npos;
       at = guide.find("](pictures/", at + 1)) {
    // Skips the two characters "](" and stops before the closing parenthesis. In
    // "![a](pictures/b.png)" at is 3 and the parenthesis is at 19, so 14 characters from 5 give
    // "pictures/b.png".
    const std::string path = guide.substr(at + 2, guide.find(')', at) - at - 2);
    ++pictures;
    EXPECT_TRUE(fs::exists("docs/" + path)) << path;
  }
  // Without this a guide that lost all its picture links would pass, as the loop would check
  // nothing.
  EXPECT_GT(pictures, 0);
  // The two markers on adjacent lines mean that nothing stands between them.
  EXPECT_EQ(guide.find("<!-- terminal-run begin -->\n<!-- terminal-run end -->"),
            std::string::npos)
      << "the captured terminal run is missing; run scripts/make-guide-pictures";
}

// Code points of one line, or -1 when it is not valid UTF-8.
int Columns(const std::string& line) {
  int columns = 0;
  for (std::size_t i = 0; i < line.size(); ++columns) {
    const auto c = static_cast<unsigned char>(line[i]);
    // The lead byte's top bits give the sequence length: 0xC3 >> 5 is 6, so "æ" (C3 A6) takes two
    // bytes and counts as one column. A continuation byte in lead position gives 0.
    const int length = c < 0x80          ? 1
                       : (c >> 5) == 6   ? 2
                       : (c >> 4) == 14  ? 3
                       : (c >> 3) == 30  ? 4
                                         : 0;
    // A length of 0 would never advance i, and a sequence cut off by the line's end would be read
    // past it.
    if (length == 0 || i + length > line.size()) return -1;
    for (int k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(line[i + k]) >> 6) != 2) return -1;
    i += length;
  }
  return columns;
}

TEST(Documents, DanishGuidesReadInATerminalPager) {
  for (const char* document : {"docs/ORVELIN.DOC", "docs/VOMBERN.DOC", "docs/VOMBER3.DOC"}) {
    const std::string text = Read(document);
    ASSERT_FALSE(text.empty()) << document;
    // A tab or carriage return is one code point here but moves the cursor differently in a
    // terminal, so the column limit below holds only without them.
    EXPECT_EQ(text.find('\r'), std::string::npos) << document;
    EXPECT_EQ(text.find('\t'), std::string::npos) << document;
    // The literal is two bytes in UTF-8, so a guide saved in a single-byte encoding does not
    // match.
    EXPECT_NE(text.find("æ"), std::string::npos) << document << " in UTF-8 Danish";
    int number = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      ++number;
      const int columns = Columns(text.substr(start, end - start));
      // An empty line gives 0 and passes; only -1 fails.
      EXPECT_GE(columns, 0) << document << ":" << number << " is not UTF-8";
      EXPECT_LE(columns, 79) << document << ":" << number;
    }
  }
}

TEST(Documents, ManPagesFormatWithoutAWarning) {
  for (const char* page : {"docs/vombern.1", "docs/vomber3.1"}) {
    // -z drops the formatted page and 2>&1 sends the warnings into the pipe, so whatever is read
    // is a complaint.
    const std::string command = std::string("groff -man -ww -z ") + page + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // This is a wait status, not a bare exit code: a shell that cannot find groff exits with 127,
    // which arrives as a nonzero value.
    EXPECT_EQ(pclose(pipe), 0) << page;
    EXPECT_EQ(output, "") << page;
  }
}

// What a reader of the guides must find: the tempo and its keys, both decimal signs, what the
// energy figure means; and the Danish words as Danish schools write them.
TEST(Documents, GuidesSayTheTempoTheDecimalSignsAndTheEnergyFigure) {
  struct Case {
    std::vector<std::string> documents;  // between them they must say it
    std::string text;
  };
  // A phrase must stand unbroken on one line of its document, as a line break inside it defeats
  // the search.
  const std::vector<Case> cases = {
      {{"docs/ORVELIN.DOC"}, "--tempo"},
      {{"docs/ORVELIN.DOC"}, "PgUp"},
      {{"docs/ORVELIN.DOC"}, "0,5 giver præcis det samme tal"},
      {{"docs/ORVELIN.DOC"}, "Δε/ε₀"},
      {{"docs/ORVELIN.DOC"}, "ΔE/E₀"},
      {{"docs/ORVELIN.DOC"}, "/usr/share/doc/vomber/"},
      {{"docs/guide.md"}, "--tempo"},
      {{"docs/guide.md"}, "`0,5`"},
      {{"docs/guide.md"}, "Δε/ε₀"},
      {{"docs/vombern.1", "docs/vomber3.1"}, "tempo"},
  };
  for (const Case& c : cases) {
    // Each listed document must hold the text itself; one of them having it is not enough.
    for (const std::string& document : c.documents)
      EXPECT_NE(Read(document).find(c.text), std::string::npos) << document << ": " << c.text;
  }
  // Every example the Danish guides describe says how it is started.
  for (const Program& program : Programs()) {
    const std::string guide = Read(program.documents.front());
    for (const auto& entry : fs::directory_iterator(program.dataFolder)) {
      const std::string name = entry.path().filename().string();
      // An entry starts its line with the file name and at least three spaces, which tells it from
      // a mention in running text.
      const auto at = guide.find("\n" + name + "   ");
      ASSERT_NE(at, std::string::npos) << name;
      const auto next = guide.find("\n  Start: ", at);
      // Both searches must land on the same newline, the one ending the entry's first line, so "
      // Start: " has to open the very next line.
      EXPECT_EQ(next, guide.find('\n', at + 1)) << name << " has no Start: line first";
    }
  }
}

TEST(Documents, DanishGuidesWriteDanish) {
  // Matched as case-sensitive substrings, so longer words containing one of these fail too.
  const char* wrong[] = {"massene", "afviser", "fmrkk", "rmink", " AU", "AU/år", "AU'"};
  for (const char* document : {"docs/ORVELIN.DOC", "docs/VOMBERN.DOC", "docs/VOMBER3.DOC"}) {
    const std::string text = Read(document);
    for (const char* word : wrong) EXPECT_EQ(text.find(word), std::string::npos) << document << ": " << word;
  }
  for (const char* example : {"vb3data/pythagor.vb3", "vbndata/kepler.vbn"}) {
    // Only the first 65 bytes are searched, so the rest of the data file cannot fail the test; a
    // shorter file is taken whole.
    const std::string info = Read(example).substr(0, 65);
    EXPECT_EQ(info.find("massene"), std::string::npos) << example;
    EXPECT_EQ(info.find(" AU"), std::string::npos) << example;
  }
}

}  // namespace
