// The fixed tables whose entries move by their order: read and stored by
// index as an array is, whatever moved before.
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
}  // namespace zolt
