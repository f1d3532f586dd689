// The list box of CD names, on a real LISTBOX: line i must show slot i.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "catalogue_list.h"

namespace {

// A hidden, unsorted list box like the program's own, which sends no notifications.
class CatalogueListBox : public testing::Test {
 protected:
  void SetUp() override {
    // WS_POPUP lets the box exist without a parent window. With no LBS_SORT among the styles,
    // lines stay in the order they are added, which the order checks below rely on.
    cdListBox = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | WS_VSCROLL | WS_BORDER, 0, 0, 234, 255,
                                NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(cdListBox, static_cast<HWND>(NULL))
        << "cannot create a list box, error " << GetLastError();
  }
  // Google Test runs this even when SetUp failed; DestroyWindow then gets NULL and merely returns
  // an error.
  void TearDown() override {
    DestroyWindow(cdListBox);
    cdListBox = NULL;
  }

  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    int count = static_cast<int>(SendMessageA(cdListBox, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
      char text[CD_TEXT_MAX + 1] = "";
      // LB_GETTEXT takes no buffer size, so the length is checked first. LB_GETTEXTLEN leaves out
      // the terminating null, for which the buffer has its one extra byte.
      if (SendMessageA(cdListBox, LB_GETTEXTLEN, i, 0) > CD_TEXT_MAX) return {"<line too long>"};
      SendMessageA(cdListBox, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    return lines;
  }
  static int Selection() { return static_cast<int>(SendMessageA(cdListBox, LB_GETCURSEL, 0, 0)); }
};

// The first text is the bare name, which the list shows; the others come from TextsFor, so
// Named("three") has the description "three description".
CdRecord Named(const std::string &name, int used = 1) {
  RecordTextValues texts = TextsFor(name);
  texts[0] = name;
  return MakeRecord(used, 0, texts);
}

TEST_F(CatalogueListBox, ShowsTheNameOfEveryRecordInUseInSlotOrder) {
  std::vector<std::string> fullNames;
  std::vector<CdRecord> fullTable;
  for (int i = 0; i < MAX_CDS; i++) {
    // In alphabetical order "cd 10" would come before "cd 2", so this row also fails if the lines
    // get sorted.
    fullNames.push_back("cd " + std::to_string(i));
    fullTable.push_back(Named(fullNames.back()));
  }
  struct Case {
    const char *label;
    std::vector<CdRecord> slots;
    std::vector<std::string> lines;
  } cases[] = {
      {"three records, not in alphabetical order",
       {Named("Zebra"), Named("alpha"), Named("Midi")},
       {"Zebra", "alpha", "Midi"}},
      {"empty table", {}, {}},
      {"an empty name still takes its line", {Named("a"), Named(""), Named("c")}, {"a", "", "c"}},
      {"two records of the same name", {Named("Jazz"), Named("Jazz")}, {"Jazz", "Jazz"}},
      {"French name in the ANSI code page",
       {Named("\xc9t\xe9 \xe0 No\xebl")},
       {"\xc9t\xe9 \xe0 No\xebl"}},
      {"free slots and used other than 1 give no line",
       {Named("kept"), Named("freed", 0), Named("odd", 7), Named("last")},
       {"kept", "last"}},
      {"full table", fullTable, fullNames},
  };
  // One list box for every row: each fill must also drop the lines of the one before.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    StoreRecords(c.slots);

    EXPECT_EQ(FillCatalogueList(&catalogue), 1);

    EXPECT_EQ(Lines(), c.lines);
    // A fill leaves the first line selected; an empty box has no selection, which LB_GETCURSEL
    // reports as LB_ERR.
    EXPECT_EQ(Selection(), c.lines.empty() ? LB_ERR : 0);
  }
}

TEST_F(CatalogueListBox, LooksAtEverySlotNotOnlyTheCountedOnes) {
  ClearCatalogue(&catalogue);
  catalogue.slots[0] = Named("first");
  catalogue.slots[150] = Named("middle");
  catalogue.slots[MAX_CDS - 1] = Named("last");
  // The count is deliberately too low: a fill that stopped after recordCount slots would show only
  // "first".
  recordCount = 1;
  FillCatalogueList(&catalogue);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "middle", "last"}));
}

TEST_F(CatalogueListBox, AfterADeletionTheRemainingNamesKeepTheirOrder) {
  StoreRecords({Named("one"), Named("two"), Named("three"), Named("four")});
  FillCatalogueList(&catalogue);
  SendMessageA(cdListBox, LB_SETCURSEL, 2, 0);

  catalogue.slots[1].used = 0;
  recordCount--;
  CompactCatalogue(&catalogue);
  FillCatalogueList(&catalogue);

  EXPECT_EQ(Lines(), (std::vector<std::string>{"one", "three", "four"}));
  EXPECT_EQ(Selection(), 0);
  EXPECT_STREQ(catalogue.slots[1].description, "three description");
}

}  // namespace
