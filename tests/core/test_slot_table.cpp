// The fixed tables whose entries move by their order: read and stored by
// index as an array is, whatever moved before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/state.h"

namespace zolt {
namespace {

// The table's entries by index, as texts.
template <size_t N>
std::vector<std::string> Entries(const SlotTable<Record80, N>& table) {
  std::vector<std::string> out;
  for (size_t i = 0; i < N; ++i) out.push_back(table[i].Trimmed());
  return out;
}

TEST(SlotTable, MovesToTheEndAsAnArrayWouldAndStoresByIndex) {
  const struct {
    size_t index, last;
    std::vector<std::string> after;
  } cases[] = {
      {1, 4, {"a", "c", "d", "e", "b", "f"}},  // the oldest of 1..4 dropped to the end
      {2, 5, {"a", "b", "d", "e", "f", "c"}}, {0, 5, {"b", "c", "d", "e", "f", "a"}},
      {3, 3, {"a", "b", "c", "d", "e", "f"}},  // already at the end
      {4, 2, {"a", "b", "c", "d", "e", "f"}},  // nothing after it
  };
  for (const auto& c : cases) {
    SlotTable<Record80, 6> table;
    for (size_t i = 0; i < 6; ++i) table[i] = std::string(1, static_cast<char>('a' + i));
    table.MoveToEnd(c.index, c.last);
    EXPECT_EQ(Entries(table), c.after) << c.index << " to " << c.last;
    // Stored by index after the move, read back by index.
    table[c.last] = "new";
    EXPECT_EQ(table[c.last].Trimmed(), "new");
    for (size_t i = 0; i < 6; ++i) {
      if (i == c.last) continue;
      EXPECT_EQ(table[i].Trimmed(), c.after[i]);
    }
  }
}

TEST(SlotTable, ACopyIsItsOwnAndEqualityIsByIndex) {
  SlotTable<Record80, 4> a;
  for (size_t i = 0; i < 4; ++i) a[i] = std::to_string(i);
  SlotTable<Record80, 4> b = a;
  EXPECT_TRUE(a == b);
  b.MoveToEnd(0, 3);
  EXPECT_FALSE(a == b);
  EXPECT_EQ(Entries(a), (std::vector<std::string>{"0", "1", "2", "3"}));
  // The same entries by index, in other slots, are equal.
  SlotTable<Record80, 4> c;
  for (size_t i = 0; i < 4; ++i) c[i] = std::to_string((i + 1) % 4);
  EXPECT_TRUE(b == c);
  c[0] = "x";
  EXPECT_EQ(b[0].Trimmed(), "1");
}

// Entries 0-5 of a table with calls alike in their first columns, and a
// station heard twice (the first of the two is the one found).
TEST(SlotTable, FindsTheFirstEntryWithTheKeyUpToTheLast) {
  SlotTable<Record80, 8> table;
  const char* const entries[] = {"N0CALL    own",          "KB6AAA    301200 one",   "KB6AAA-1  301200 two",
                                 "W6ABCDEFG 301200 three", "KB6AAA    301201 again", "W6ABCDEFH 301200 five"};
  for (size_t i = 0; i < 6; ++i) table[i] = entries[i];
  const struct {
    std::string key;
    int last, found;
  } cases[] = {
      {"KB6AAA    ", 5, 1},   {"KB6AAA    ", 0, -1}, {"KB6AAA-1  ", 5, 2},  {"KB6AAA-1 ", 1, -1},
      {"W6ABCDEFG ", 5, 3},   {"W6ABCDEFH ", 5, 5},  {"W6ABCDEFH ", 4, -1}, {"W6ABCDEF  ", 5, -1},
      {"N0CALL    ", 5, 0},   {"N0CALL   ", 0, 0},   {"kb6aaa    ", 5, -1},  // case counts
      {"KB6AAA", 5, -1},                                                     // shorter than the key
      {"KB6AAA    ", -1, -1}, {"         ", 5, -1},  {"         ", 7, 6},    // the blank entries beyond
  };
  for (const auto& c : cases) EXPECT_EQ(table.Find(c.key, c.last), c.found) << "[" << c.key << "] to " << c.last;
  // The first of the two goes; the second is found in its place.
  table.MoveToEnd(1, 5);
  EXPECT_EQ(table.Find("KB6AAA    ", 5), 3);
  EXPECT_EQ(table.Find("KB6AAA    ", 2), -1);
  EXPECT_EQ(table.Find("W6ABCDEFH ", 5), 4);
}

// A table and a plain array of its entries go through the same changes, as
// the lists see them (stations added, heard again, dropped, deleted by the
// operator, the lists reloaded and cleared, sorted, copied), and every key
// is looked up after each change: the table finds what a scan of the array
// finds.
TEST(SlotTable, FindAgreesWithAScanAcrossAddMoveDeleteReloadAndClear) {
  constexpr size_t N = 12;
  SlotTable<Record80, N> table;
  std::vector<std::string> plain(N, std::string(80, ' '));
  uint32_t seed = 7;
  auto next = [&seed](uint32_t n) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed % n;
  };
  // Few calls, so that stations come back and are in the table twice.
  auto call = [](uint32_t k) {
    std::string c =
        "W6" + std::string(1, static_cast<char>('A' + k % 5)) + std::string(1, static_cast<char>('A' + k / 5));
    if (k % 4 == 1) c += "-9";
    c.resize(9, ' ');
    return c;
  };
  constexpr uint32_t kCalls = 20;
  auto store = [&](size_t i, const std::string& text) {
    table[i] = text;
    plain[i] = Record80(text).str();
  };
  auto scan = [&](const std::string& key, int last) {
    for (int i = 0; i <= last && i < static_cast<int>(N); ++i)
      if (plain[static_cast<size_t>(i)].compare(0, 9, key, 0, 9) == 0) return i;
    return -1;
  };
  auto check = [&](int step, const char* what) {
    for (uint32_t k = 0; k <= kCalls; ++k) {
      const std::string key = k == kCalls ? std::string(10, ' ') : call(k) + " ";
      for (const int last : {-1, 0, 3, static_cast<int>(N) / 2, static_cast<int>(N) - 1}) {
        ASSERT_EQ(table.Find(key, last), scan(key, last))
            << "step " << step << " (" << what << "), [" << key << "] to " << last;
      }
    }
  };
  SlotTable<Record80, N> other;  // a second table, copied over the first now and then
  for (int step = 0; step < 4000; ++step) {
    const auto i = static_cast<size_t>(next(N));
    const auto j = static_cast<size_t>(next(N));
    const std::string text = call(next(kCalls)) + " 30" + std::to_string(1000 + step) + " text";
    switch (next(10)) {
      case 0:
      case 1:  // stored over an entry
        store(i, text);
        check(step, "store");
        break;
      case 2: {  // heard again or dropped: to the end
        table.MoveToEnd(std::min(i, j), std::max(i, j));
        if (i != j)
          std::rotate(plain.begin() + static_cast<long>(std::min(i, j)),
                      plain.begin() + static_cast<long>(std::min(i, j)) + 1,
                      plain.begin() + static_cast<long>(std::max(i, j)) + 1);
        check(step, "move");
        break;
      }
      case 3:  // the operator deletes an entry: the rest move up by copies
        for (size_t k = i; k + 1 < N; ++k) store(k, table[k + 1].str());
        check(step, "delete");
        break;
      case 4: {  // a key changed in place, written twice through one reference
        Record80& record = table[i];
        record.SetCols(1, call(next(kCalls)));
        record.Join({text, ""});
        plain[i] = record.str();
        check(step, "in place");
        break;
      }
      case 5:  // sorted by swapping entries
        std::swap(table[i], table[j]);
        std::swap(plain[i], plain[j]);
        check(step, "swap");
        break;
      case 6:  // cleared: entries blank (those beyond the count keep what they held)
        for (size_t k = 1; k <= i; ++k) store(k, "");
        check(step, "clear");
        break;
      case 7:  // reloaded from another list
        for (size_t k = 0; k < N; ++k) store(k, other[(k + i) % N].str());
        check(step, "reload");
        break;
      case 8:  // the other table changes and is copied over this one now and then
        other[i] = text;
        other.MoveToEnd(j / 2, j);
        if (next(4) == 0) {
          table = other;
          for (size_t k = 0; k < N; ++k) plain[k] = other[k].str();
          check(step, "copy");
        }
        break;
      default: {  // looked at through the table, not changed
        const SlotTable<Record80, N>& view = table;
        ASSERT_EQ(view[i].str(), plain[i]);
        check(step, "read");
      }
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace zolt
