/*
 * Checks a table that hands out 16-bit handles for records it owns. A handle packs a slot number,
 * counted from 1, into its low bits and a generation above them, so 0 can mean "no handle" and a
 * handle from before a slot was reused can be told from the current one. The tests fill or partly
 * fill a table, remove some records and add others, then look at which numbers come back and what
 * the old ones still reach.
 */
#include "host/win/handle_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace kolra::win {
namespace {

using Table = HandleTable<int>;

std::uint16_t add(Table& table, int value) {
  return table.add(std::make_unique<int>(value));
}

// Record i holds the value i, so a lookup through handles[i] shows at once whether it reached the
// right record.
std::vector<std::uint16_t> fill(Table& table) {
  std::vector<std::uint16_t> handles;
  for (std::size_t i = 0; i < Table::kCapacity; ++i)
    handles.push_back(add(table, static_cast<int>(i)));
  return handles;
}

TEST(HandleTableTest, EveryHandleOfAFullTableNamesItsOwnSlotAndRecord) {
  Table table;
  const std::vector<std::uint16_t> handles = fill(table);
  EXPECT_EQ(table.size(), Table::kCapacity);
  EXPECT_EQ(std::set<std::uint16_t>(handles.begin(), handles.end()).size(), handles.size());
  for (std::size_t i = 0; i < handles.size(); ++i) {
    // The slot is in the handle itself, so a lookup indexes once whatever the table holds.
    EXPECT_EQ(handles[i] & Table::kIndexMask, i + 1);
    ASSERT_NE(table.find(handles[i]), nullptr);
    EXPECT_EQ(*table.find(handles[i]), static_cast<int>(i));
  }
  EXPECT_EQ(add(table, -1), 0) << "a full table refuses instead of handing out a used handle";
}

TEST(HandleTableTest, HandlesNeverIssuedFindNothing) {
  Table table;
  // Slots 1 and 2 are now in use in generation 0. Setting the first bit above the index gives slot
  // 1 in generation 1, which must miss although the slot is occupied.
  const std::uint16_t first = add(table, 7);
  add(table, 8);
  const std::uint16_t foreign[] = {
      0,                                                            // null
      3,                                                            // a slot not yet used
      Table::kIndexMask,                                            // the last slot
      static_cast<std::uint16_t>(first | 1u << Table::kIndexBits),  // another generation
      0xFFFF,
  };
  for (std::uint16_t handle : foreign) {
    EXPECT_EQ(table.find(handle), nullptr) << handle;
    EXPECT_FALSE(table.remove(handle)) << handle;
  }
  EXPECT_EQ(table.size(), 2u);
}

TEST(HandleTableTest, ADeletedHandleStaysStaleWhenItsSlotIsReused) {
  Table table;
  // Filling the table first leaves the slot freed below as the one place the next add can go.
  std::vector<std::uint16_t> handles = fill(table);
  int* kept = table.find(handles[10]);
  const std::uint16_t stale = handles[5];
  ASSERT_TRUE(table.remove(stale));
  EXPECT_EQ(table.find(stale), nullptr);
  EXPECT_FALSE(table.remove(stale)) << "deleting twice is refused";

  const std::uint16_t reused = add(table, 99);
  ASSERT_NE(reused, 0) << "a freed slot is taken again once the table is full";
  EXPECT_EQ(reused & Table::kIndexMask, stale & Table::kIndexMask);
  EXPECT_NE(reused, stale);
  EXPECT_EQ(table.find(stale), nullptr) << "the old handle does not reach the new record";
  EXPECT_EQ(*table.find(reused), 99);
  EXPECT_EQ(table.find(handles[10]), kept) << "records stay where they are";
}

TEST(HandleTableTest, FreshSlotsComeFirstThenTheSlotFreedLongestAgo) {
  Table table;
  const std::uint16_t first = add(table, 1);
  add(table, 2);
  table.remove(first);
  // Before the table is full a deleted handle's number is not handed out again.
  EXPECT_EQ(add(table, 3), 3);

  Table full;
  const std::vector<std::uint16_t> handles = fill(full);
  // The order 7, 0, 3 is neither rising nor falling. Taking the lowest free slot would give 0, 3,
  // 7 and taking the latest freed would give 3, 0, 7, so either would fail here.
  for (std::size_t freed : {7u, 0u, 3u})
    full.remove(handles[freed]);
  for (std::size_t freed : {7u, 0u, 3u})
    EXPECT_EQ(add(full, 0) & Table::kIndexMask, handles[freed] & Table::kIndexMask)
        << "freed first, reused first";
}

TEST(HandleTableTest, OneSlotReusedOverAndOverGivesANewHandleEachGeneration) {
  Table table;
  std::vector<std::uint16_t> handles = fill(table);
  std::uint16_t handle = handles[0];
  std::set<std::uint16_t> seen{handle};
  // The handle from fill counts as the first generation, so kGenerations - 1 rounds use up the
  // rest without wrapping round to a number already seen.
  for (int round = 1; round < Table::kGenerations; ++round) {
    table.remove(handle);
    handle = add(table, round);
    EXPECT_TRUE(seen.insert(handle).second) << "round " << round;
  }
  EXPECT_EQ(table.size(), Table::kCapacity);
}

TEST(HandleTableTest, VisitsLiveRecordsInSlotOrder) {
  Table table;
  std::vector<std::uint16_t> handles;
  for (int value = 0; value < 5; ++value)
    handles.push_back(add(table, value));
  table.remove(handles[1]);
  table.remove(handles[3]);
  std::vector<int> seen;
  table.forEach([&](std::uint16_t handle, const int& value) {
    EXPECT_EQ(*table.find(handle), value);
    seen.push_back(value);
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 4}));
  // The live values are 0, 2 and 4, so the first above 1 is the 2 in the third slot. With no match
  // the result is 0, the null handle.
  EXPECT_EQ(table.findIf([](int value) { return value > 1; }), handles[2]);
  EXPECT_EQ(table.findIf([](int value) { return value > 4; }), 0);
  table.clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.find(handles[0]), nullptr);
}

}  // namespace
}  // namespace kolra::win
