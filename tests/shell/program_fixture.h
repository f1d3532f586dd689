// Runs the real program start-up in the test's own process, in a fresh current folder, so the
// tests can read what only the program's thread can see and call its window procedure directly.
#ifndef KORVALITH_PROGRAM_FIXTURE_H
#define KORVALITH_PROGRAM_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "test_support.h"

// A message box seen while a call ran, as the user would have seen it; or the standard Save As
// dialog, whose caption is its title.
struct ShownBox {
  std::string caption;
  std::string text;  // for the Save As dialog, the name that its file name field proposes
  HWND owner;
  HICON icon;
  bool fileDialog;
};

// What a test does as the n-th box shows, before it is answered (another program making a
// file meanwhile, say).
typedef std::function<void(size_t number, const ShownBox &box)> BoxEvent;

// While alive, every message box this thread shows is recorded and answered: the n-th box with
// answers[n] (a button id such as IDRETRY or IDCANCEL), with OK once the answers run out. Each
// Save As dialog answered IDOK gets the next of chosenFiles as the file's name first. The boxes
// are modal: a thread timer, which runs inside the box's own message loop, finds them.
class BoxWatcher {
 public:
  explicit BoxWatcher(const std::vector<int> &answers = std::vector<int>(),
                      const std::vector<std::string> &chosenFiles = {},
                      const BoxEvent &onBox = BoxEvent());
  ~BoxWatcher();
  BoxWatcher(const BoxWatcher &) = delete;
  BoxWatcher &operator=(const BoxWatcher &) = delete;
  const std::vector<ShownBox> &boxes() const;

 private:
  UINT_PTR timer_;
};

// A record in use whose ten texts are `name` followed by the field's own suffix ("-name",
// "-description", ...), so that the list and the fields show which record is where.
CdRecord NamedRecord(const std::string &name, int notMine);
std::string TextOf(HWND window);
// The eleven lines of the settings file that the exit save writes, with these PosX and PosY
// lines (each ended by CR LF) and this DataCD.
std::string SettingsText(const std::string &position, const std::string &dataFile);
std::vector<std::string> ListLines();

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program's start-up up to its message loop; the boxes it showed go to startBoxes.
  void StartProgramHere();
  // Destroys the main window as the default handling of WM_CLOSE does; returns the boxes shown,
  // answered as a BoxWatcher with these answers answers them.
  std::vector<ShownBox> CloseProgram(const std::vector<int> &answers = std::vector<int>(),
                                     const std::vector<std::string> &chosenFiles = {},
                                     const BoxEvent &onBox = BoxEvent());
  // Table rows that each run the program in a folder of their own end with this: the program's
  // state is made new again.
  void NextRow();
  // One tick of the refresh timer.
  void Tick();
  LRESULT Command(int id);
  // Puts these records in the catalogue and the list, as a load would.
  void PutRecords(const std::vector<CdRecord> &records);

  ScratchFolder folder_;
  std::vector<ShownBox> startBoxes_;
};

#endif
