// Lines of a listing kept back against the same lines written at once: the text screen a host
// sees at every presentation and at the end, the polls and the keys left, compared between the two.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/crt.h"
#include "platform/hosts/scripted_host.h"

namespace vomber::test {

// What a host presents of the text screen (read at a presentation from the host's own view of
// the cells), or what a program reads.
struct TextShown {
  std::array<platform::TextCell, platform::kTextColumns * platform::kTextRows> cells{};
  int column = 0;
  int row = 0;
  friend bool operator==(const TextShown&, const TextShown&) = default;
};

inline TextShown Shown(const platform::TextScreen& s) {
  return {s.cells, s.cursorColumn, s.cursorRow};
}

// The first row where two screens differ, for the message.
inline std::string FirstDifference(const TextShown& a, const TextShown& b) {
  if (a.column != b.column || a.row != b.row)
    return "cursor " + std::to_string(a.column) + "," + std::to_string(a.row) + " against " +
           std::to_string(b.column) + "," + std::to_string(b.row);
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    if (a.cells[i] == b.cells[i]) continue;
    const int row = static_cast<int>(i) / platform::kTextColumns + 1;
    std::string ra, rb;
    for (int c = 0; c < platform::kTextColumns; ++c) {
      ra += static_cast<char>(a.cells[static_cast<std::size_t>((row - 1) * 80 + c)].ch);
      rb += static_cast<char>(b.cells[static_cast<std::size_t>((row - 1) * 80 + c)].ch);
    }
    return "row " + std::to_string(row) + ": \"" + ra + "\" against \"" + rb + "\"";
  }
  return "nothing";
}

// `arrange` sets up a case (data, window, keys, frames) and `run` runs it; first with every line
// written at once and the host asked every step, keeping each presentation, then with lines kept
// back and the host's quiet steps left out. Gives the number of presentations compared.
template <typename Arrange, typename Run>
std::uint64_t CompareListings(platform::ScriptedHost& host, const std::string& name,
                              Arrange arrange, Run run) {
  std::vector<TextShown> seen;
  host.ClearKeys();
  console::DeferLines(false);
  host.SetQuietSteps(false);
  arrange();
  host.SetPresentObserver([&] { seen.push_back(Shown(*host.Text())); });
  std::uint64_t polls = host.Polls();
  run();
  const std::uint64_t plainPolls = host.Polls() - polls;
  const std::size_t plainKeysLeft = host.KeysLeft();
  const TextShown end = Shown(console::Screen());  // as a program reads it

  host.ClearKeys();
  console::DeferLines(true);
  host.SetQuietSteps(true);
  arrange();
  std::size_t index = 0;
  int mismatches = 0;
  host.SetPresentObserver([&] {
    if (index < seen.size()) {
      const TextShown now = Shown(*host.Text());
      if (now != seen[index] && mismatches++ == 0)
        ADD_FAILURE() << name << ": presentation " << index << " differs, "
                      << FirstDifference(now, seen[index]);
    }
    ++index;
  });
  polls = host.Polls();
  run();
  host.SetPresentObserver(nullptr);
  EXPECT_EQ(index, seen.size()) << name;
  EXPECT_EQ(host.Polls() - polls, plainPolls) << name;
  EXPECT_EQ(host.KeysLeft(), plainKeysLeft) << name;
  const TextShown after = Shown(console::Screen());
  EXPECT_TRUE(after == end) << name << ": the end differs, " << FirstDifference(after, end);
  return index;
}

// The window a random listing run writes into, its frames due and its keys: pauses (SPACE, then
// a key that goes on, or the break key `pauseBreak` ends it in the pause), now and then a
// break-off at once, then the key for the end. `pick(n)` draws from 0..n-1.
template <typename Pick>
void ArrangeRandomWindowAndKeys(platform::ScriptedHost& host, unsigned seed, Pick pick, int steps,
                                int maxGap, const char* pauseBreak) {
  const int left = 1 + pick(30), top = 1 + pick(12);
  console::Window(left, top, pick(2) ? 80 : left + pick(81 - left), top + pick(26 - top));
  const int oneIn = pick(4) == 0 ? 0 : 1 + pick(60);
  if (oneIn == 0) host.SetFrameDueEvery(0); else host.SetFrameDueRandomly(seed, oneIn);
  for (int gap = pick(30), at = gap; at < steps; gap = 1 + pick(maxGap), at += gap) {
    const int what = pick(10);
    if (what == 0) {
      host.Type(pick(2) ? "\r" : "\x1b", gap);
      break;
    }
    host.Type(what == 1 ? pauseBreak : (what == 2 ? "q" : " x"), gap);
    if (what == 1) break;
  }
  host.Type("x", 1 << 30);
}

}  // namespace vomber::test
