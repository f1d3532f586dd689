// The in-memory table: clearing it and closing the gap a deleted record leaves.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"

namespace {

// A record of its own in every field, so that a text left behind or taken from a neighbour
// shows; notMine runs through 0, 1 and an unusual 7.
CdRecord NumberedRecord(int number) {
  const int notMineValues[3] = {0, 1, 7};
  return MakeRecord(1, notMineValues[number % 3], TextsFor("cd" + std::to_string(number)));
}

TEST(CatalogueClear, FreesAndEmptiesEverySlotAndLeavesTheCountAlone) {
  FillWithJunk();
  recordCount = 123;
  EXPECT_EQ(ClearCatalogue(&catalogue), 1);
  EXPECT_EQ(recordCount, 123);
  for (int i = 0; i < MAX_CDS; i++) EXPECT_EQ(FreeSlotProblem(i), "") << "slot " << i;
}

TEST(CatalogueCompact, MovesTheRecordsInUseToTheFrontInOrderAndWhole) {
  struct Case {
    const char *label;
    int filled;              // slots 0..filled-1 hold NumberedRecord(slot)
    std::vector<int> freed;  // then these get used = 0 (or another value than 1)
    int freedUsedValue;
  } cases[] = {
      {"record in the middle deleted", 3, {1}, 0},
      {"first record deleted", 3, {0}, 0},
      {"last used slot deleted", 3, {2}, 0},
      {"no gap", 3, {}, 0},
      {"several gaps", 8, {1, 2, 5, 7}, 0},
      {"every record deleted", 4, {0, 1, 2, 3}, 0},
      {"empty table", 0, {}, 0},
      {"full table, no gap", MAX_CDS, {}, 0},
      {"full table, slot 150 deleted", MAX_CDS, {150}, 0},
      {"full table, first and last deleted", MAX_CDS, {0, MAX_CDS - 1}, 0},
      {"used other than 1 counts as free", 4, {1}, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    FillWithJunk();
    ClearCatalogue(&catalogue);
    std::vector<CdRecord> expected;
    for (int i = 0; i < c.filled; i++) catalogue.slots[i] = NumberedRecord(i);
    for (int slot : c.freed) catalogue.slots[slot].used = c.freedUsedValue;
    for (int i = 0; i < c.filled; i++) {
      if (catalogue.slots[i].used == 1) expected.push_back(NumberedRecord(i));
    }
    recordCount = 4242;

    EXPECT_EQ(CompactCatalogue(&catalogue), 1);

    EXPECT_EQ(recordCount, 4242);
    for (size_t d = 0; d < expected.size(); d++) {
      ASSERT_EQ(ContentDifference(catalogue.slots[d], expected[d]), "") << "slot " << d;
    }
    for (int i = static_cast<int>(expected.size()); i < MAX_CDS; i++) {
      ASSERT_EQ(FreeSlotProblem(i), "") << "slot " << i;
    }
  }
}

TEST(CatalogueCompact, CopiesTextsAsStringsAndNeverPastTheirField) {
  struct Case {
    const char *label;
    std::string text;
    std::string expected;
  } cases[] = {
      {"255 characters come whole", std::string(255, 'x'), std::string(255, 'x')},
      {"empty text", "", ""},
      {"French text in the ANSI code page", "Musique \xe9t\xe9 \xe0 No\xebl",
       "Musique \xe9t\xe9 \xe0 No\xebl"},
      {"a text without terminator is cut to 255", std::string(256, 'y'), std::string(255, 'y')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ClearCatalogue(&catalogue);
    catalogue.slots[1] = MakeRecord(1, 0, SameText(c.text), 'z');
    recordCount = 1;

    CompactCatalogue(&catalogue);

    const CdRecord &moved = catalogue.slots[0];
    const char *texts[10] = {
        moved.name,     moved.description,  moved.capacity,   moved.brand,        moved.type,
        moved.contents, moved.borrowerName, moved.lenderName, moved.dateBorrowed, moved.dateLent};
    for (int i = 0; i < 10; i++) {
      ASSERT_NE(memchr(texts[i], '\0', CD_TEXT_MAX), nullptr) << "text " << i;
      EXPECT_EQ(std::string(texts[i]), c.expected) << "text " << i;
    }
    EXPECT_EQ(moved.used, 1);
    EXPECT_EQ(FreeSlotProblem(1), "");
  }
}

// A deleted CD's texts must not survive behind the shorter texts that move into its slot, nor
// in the slot that the compaction frees.
TEST(CatalogueCompact, LeavesNothingAfterATerminatorInAnySlot) {
  const std::string longText(200, 'L');
  struct Case {
    const char *label;
    std::vector<std::string> names;  // one record each; every text of a record is its name
    std::vector<int> deleted;
  } cases[] = {
      {"long record deleted, short one moves over it", {longText, "s"}, {0}},
      {"first of three deleted", {longText, longText + "2", "short"}, {0}},
      {"last record deleted", {"a", longText}, {1}},
      {"every record deleted", {longText, longText}, {0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    FillWithJunk();
    ClearCatalogue(&catalogue);
    for (size_t i = 0; i < c.names.size(); i++) {
      catalogue.slots[i] = MakeRecord(1, 0, SameText(c.names[i]));
    }
    for (int slot : c.deleted) catalogue.slots[slot].used = 0;

    CompactCatalogue(&catalogue);

    for (int i = 0; i < MAX_CDS; i++) {
      ASSERT_EQ(LeftoverProblem(catalogue.slots[i]), "") << "slot " << i;
    }
  }
}

// Texts written over by a shorter text, or records copied in by a caller, may leave bytes
// after the terminator in memory: the copies the compaction makes carry none of them.
TEST(CatalogueCompact, CopiesNoBytesFromAfterATerminator) {
  ClearCatalogue(&catalogue);
  catalogue.slots[1] = MakeRecord(1, 1, TextsFor("kept"), '\x5a');
  CompactCatalogue(&catalogue);
  EXPECT_EQ(LeftoverProblem(catalogue.slots[0]), "");
  EXPECT_EQ(ContentDifference(catalogue.slots[0], MakeRecord(1, 1, TextsFor("kept"))), "");
  EXPECT_EQ(LeftoverProblem(catalogue.slots[1]), "");
}

}  // namespace
