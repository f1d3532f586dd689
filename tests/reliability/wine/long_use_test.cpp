// The window program used hard: thousands of Add, Save to list and Delete through the real
// window, the table filled to its 300 records and emptied again, with a model of the program's
// memory alongside. At exit the data file must be, byte for byte, the one the model predicts:
// the bytes after each text's terminator included, which hold what the slot held before.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "scenario.h"
#include "test_support.h"
#include "wine_support.h"

namespace {

const int kSlots = 300;
const int kTextSize = 256;
const int kTextOffset = 8;

// The program's table as its memory holds it: 300 images of 2568 bytes.
class TableModel {
 public:
  TableModel() : memory_(kSlots * RECORD_IMAGE_SIZE, '\0') {}

  // As the start-up load puts sound records of a file into the front of the table.
  void Load(const std::vector<Cd> &cds) {
    std::string file = CatalogueFileBytes(cds);
    memory_.replace(0, RECORD_IMAGE_SIZE * cds.size(), file.substr(FILE_HEADER_SIZE));
    count_ = static_cast<int>(cds.size());
  }

  // Save to list: used and notMine, then each edit field's text copied in with its terminator.
  void Append(const Cd &cd) {
    int slot = count_;
    PutInt(slot, 0, 1);
    PutInt(slot, 4, cd.notMine);
    for (int field = 0; field < TEXT_FIELD_COUNT; field++) PutText(slot, field, cd.texts[field]);
    count_++;
  }

  // Delete: the slot freed, then the compaction: every slot cleared whole, and the records in
  // use copied back to the front as strings, with nothing after their terminators.
  void Delete(int slot) {
    std::vector<std::string> kept;
    for (int i = 0; i < count_; i++) {
      if (i != slot) kept.push_back(Image(i));
    }
    memory_.assign(memory_.size(), '\0');
    for (size_t d = 0; d < kept.size(); d++) {
      memory_.replace(RECORD_IMAGE_SIZE * d, 8, kept[d].substr(0, 8));
      for (int field = 0; field < TEXT_FIELD_COUNT; field++) {
        std::string text = kept[d].substr(TextStart(field), kTextSize);
        PutText(static_cast<int>(d), field, text.substr(0, text.find('\0')));
      }
    }
    count_ = static_cast<int>(kept.size());
  }

  int count() const { return count_; }
  std::string Name(int slot) const {
    std::string text = Image(slot).substr(TextStart(FIELD_NAME), kTextSize);
    return text.substr(0, text.find('\0'));
  }
  int NotMine(int slot) const { return GetInt(slot, 4); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < count_; i++) names.push_back(Name(i));
    return names;
  }
  // The data file of an exit save: the header, then the images of the slots in use.
  std::string File() const {
    std::string file = CatalogueFileBytes({}).substr(0, 12);
    int32_t count = count_;
    file.append(reinterpret_cast<const char *>(&count), 4);
    return file + memory_.substr(0, RECORD_IMAGE_SIZE * count_);
  }

 private:
  static size_t TextStart(int field) { return kTextOffset + kTextSize * field; }
  char &Byte(int slot, size_t offset) { return memory_[RECORD_IMAGE_SIZE * slot + offset]; }
  std::string Image(int slot) const {
    return memory_.substr(RECORD_IMAGE_SIZE * slot, RECORD_IMAGE_SIZE);
  }
  void PutInt(int slot, size_t offset, int32_t value) {
    memory_.replace(RECORD_IMAGE_SIZE * slot + offset, 4, reinterpret_cast<const char *>(&value),
                    4);
  }
  int32_t GetInt(int slot, size_t offset) const {
    int32_t value;
    memcpy(&value, memory_.data() + RECORD_IMAGE_SIZE * slot + offset, 4);
    return value;
  }
  // The text, cut to 255 characters, and its terminator; the bytes after it stay.
  void PutText(int slot, int field, const std::string &text) {
    std::string stored = text.substr(0, kTextSize - 1) + '\0';
    memory_.replace(RECORD_IMAGE_SIZE * slot + TextStart(field), stored.size(), stored);
  }

  std::string memory_;
  int count_ = 0;
};

const WPARAM kRefreshTimer = 20;
const DWORD kRefreshIntervalMs = 200;
const DWORD kBusyTimeoutMs = 120000;
const int kBorrowerEdit = 6, kLenderEdit = 7, kDateBorrowedEdit = 8, kDateLentEdit = 9;

bool EditApplies(int edit, bool ticked) {
  if (edit == kBorrowerEdit || edit == kDateLentEdit) return ticked;
  if (edit == kLenderEdit || edit == kDateBorrowedEdit) return !ticked;
  return true;
}

// Texts of every length from empty to beyond the 255 that a record keeps.
std::string RandomText(std::mt19937 &random, int cycle, int edit) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";
  unsigned shape = random() % 20;
  size_t length = shape == 0 ? 0 : shape == 1 ? 255 + random() % 60 : random() % 40;
  std::string text = edit == 0 ? "cd" + std::to_string(cycle) + " " : "";
  while (text.size() < length) text += letters[random() % (sizeof letters - 1)];
  return text;
}

struct Tally {
  int adds = 0, deletes = 0, refusedWhenFull = 0, fullTimes = 0, emptyTimes = 0;
};

class LongUse {
 public:
  // After the table has been full once, the count wanders between low and high.
  LongUse(ProgramRun &run, TableModel &model, unsigned seed, int low, int high)
      : run_(run), model_(model), random_(seed), low_(low), high_(high) {}

  testing::AssertionResult Cycle(int cycle) {
    testing::AssertionResult added = AddOne(cycle);
    if (!added) return added;
    int deletions = growing_ ? (random_() % 5 == 0 ? 1 : 0) : (random_() % 4 == 0 ? 1 : 2);
    for (int i = 0; i < deletions && model_.count() > 0; i++) {
      testing::AssertionResult deleted = DeleteOne();
      if (!deleted) return deleted;
    }
    if (model_.count() == kSlots) {
      tally_.fullTimes++;
      filledOnce_ = true;
    }
    if (model_.count() == 0) tally_.emptyTimes++;
    int top = filledOnce_ ? high_ : kSlots;
    if (model_.count() >= top) growing_ = false;
    if (model_.count() <= low_) growing_ = true;
    return testing::AssertionSuccess();
  }

  testing::AssertionResult ListAgrees() {
    std::vector<std::string> lines = run_.ListLines();
    if (lines == model_.Names()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the list shows " << lines.size() << " lines, the model " << model_.count();
  }

  const Tally &tally() const { return tally_; }

 private:
  // One refresh, run to its end before the call returns: the program's own WM_TIMER of its
  // refresh timer, sent rather than awaited, so that thousands of cycles take minutes. The
  // real timer keeps ticking in between; every step below holds whichever tick comes first.
  testing::AssertionResult Tick() {
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutA(run_.window(), WM_TIMER, kRefreshTimer, 0, SMTO_NORMAL, kBusyTimeoutMs,
                            &ignored)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the program did not answer its refresh message";
  }

  // Clicks a button that the refresh just run has enabled, and waits for the command to end.
  // Save and Delete rebuild the list, which at 300 lines takes seconds on a loaded machine:
  // longer than the driver's usual patience, so this click waits as long as it must.
  testing::AssertionResult TickAndClick(int slot) {
    testing::AssertionResult ticked = Tick();
    if (!ticked) return ticked;
    HWND button = run_.control(slot);
    if (!IsWindowEnabled(button)) {
      return testing::AssertionFailure() << "button " << slot << " still off after a refresh";
    }
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, kBusyTimeoutMs, &ignored)) {
      return testing::AssertionFailure()
             << "the program did not finish a click within " << kBusyTimeoutMs << " ms";
    }
    return testing::AssertionSuccess();
  }

  // With the table full the buttons are off; the commands sent all the same change nothing.
  testing::AssertionResult RefuseWhenFull() {
    run_.Command(ID_ADD);
    run_.Command(ID_SAVE);
    tally_.refusedWhenFull++;
    if (run_.ListCount() != kSlots) {
      return testing::AssertionFailure() << "a CD was added to a full table";
    }
    return testing::AssertionSuccess();
  }

  testing::AssertionResult AddOne(int cycle) {
    if (model_.count() == kSlots) return RefuseWhenFull();
    testing::AssertionResult step = TickAndClick(SLOT_ADD);
    if (!step) return step;
    if (random_() % 3 == 0) {
      step = run_.Click(SLOT_MY_CD);
      if (!step) return step;
    }
    bool ticked = run_.Checked();
    // Mostly only the fields that apply; now and then all ten, and a refresh empties two.
    bool typeAll = random_() % 8 == 0;
    ScreenTexts typed;
    for (int edit = 0; edit < EDIT_COUNT; edit++) {
      typed[edit] = typeAll || EditApplies(edit, ticked) ? RandomText(random_, cycle, edit) : "";
      if (!typed[edit].empty()) run_.SetEditText(edit, typed[edit]);
    }
    // The refresh that enables Save also empties the two loan fields that do not apply.
    step = TickAndClick(SLOT_SAVE);
    if (!step) return step;
    model_.Append(CdSavedFrom(typed, ticked));
    tally_.adds++;
    return testing::AssertionSuccess();
  }

  // Delete takes the line that the last refresh read from the list box: the first line after
  // every change, or the one selected here.
  // A person's second Delete within the double-click time is the second half of a double
  // click, which deletes nothing more: the next Delete waits out that time, and a refresh or
  // two of the real timer's, whose messages carry the program's clock forward.
  testing::AssertionResult DeleteOne() {
    int line = random_() % 3 == 0 ? static_cast<int>(random_() % model_.count()) : 0;
    if (line != 0) run_.SelectLine(line);
    DWORD pause = GetDoubleClickTime() + 2 * kRefreshIntervalMs;
    WaitUntil([&] { return GetTickCount() - lastDelete_ > pause; }, pause + 100);
    testing::AssertionResult step = TickAndClick(SLOT_DELETE);
    lastDelete_ = GetTickCount();
    if (!step) return step;
    model_.Delete(line);
    tally_.deletes++;
    return testing::AssertionSuccess();
  }

  ProgramRun &run_;
  TableModel &model_;
  std::mt19937 random_;
  int low_, high_;
  bool growing_ = true;
  bool filledOnce_ = false;
  DWORD lastDelete_ = GetTickCount();
  Tally tally_;
};

// Every Save and Delete rebuilds the list box, which under Wine costs about a second for 300
// lines: the run fills the table once, then wanders between KORVALITH_LOAD_LOW and
// KORVALITH_LOAD_HIGH records (default 0 and 300).
TEST(ReliabilityLongUse, AddSaveDeleteCyclesEndWithTheModelsCatalogue) {
  const int cycles = EnvironmentNumber("KORVALITH_LOAD_CYCLES", 20);
  const int low = EnvironmentNumber("KORVALITH_LOAD_LOW", 0);
  const int high = EnvironmentNumber("KORVALITH_LOAD_HIGH", kSlots);
  ScratchFolder folder;
  // A table nearly full to begin with, so that even a short run reaches 300 records.
  std::vector<Cd> start = NumberedCds(296);
  WriteSettings(40, 30, "QZT.cdd");
  WriteCatalogue(start);
  TableModel model;
  model.Load(start);

  ProgramRun run;
  ASSERT_TRUE(run.Start());
  LongUse use(run, model, 5, low, high);
  for (int cycle = 1; cycle <= cycles; cycle++) {
    ASSERT_TRUE(use.Cycle(cycle)) << "cycle " << cycle;
    if (cycle % 50 == 0) {
      ASSERT_TRUE(use.ListAgrees()) << "after cycle " << cycle;
    }
    if (cycle % 500 == 0) {
      printf("cycle %d: %d CDs in the table\n", cycle, model.count());
      fflush(stdout);
    }
  }
  ASSERT_TRUE(use.ListAgrees()) << "at the end";
  ASSERT_TRUE(run.Close());

  EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), model.File()));
  EXPECT_TRUE(SettingsFileHolds(40, 30, "QZT.cdd"));
  // The one exit kept the catalogue it started with as its version, if it changed it.
  const std::string started = CatalogueFileBytes(start);
  if (model.File() == started) {
    EXPECT_EQ("QZT.cdd QZT.ini", ListCurrentFolder());
  } else {
    EXPECT_EQ("QZT.cdd QZT.cdd versions QZT.ini", ListCurrentFolder());
    std::vector<std::string> versions = FolderNames("QZT.cdd versions");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd versions\\" + versions[0]), started));
  }
  const Tally &tally = use.tally();
  printf(
      "%d Add/Save/Delete cycles: %d CDs saved to the list, %d deleted, the table full %d "
      "times (%d refused commands) and empty %d times; the data file at exit is the model's, "
      "byte for byte\n",
      cycles, tally.adds, tally.deletes, tally.fullTimes, tally.refusedWhenFull, tally.emptyTimes);
  EXPECT_GT(tally.fullTimes, 0) << "the run never filled the table";
}

}  // namespace
