// A catalogue edited by korvalith-cdd's editing commands, opened by the real program: each CD
// shows in the window's fields with the texts that the commands gave it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cdd_run.h"
#include "scenario.h"
#include "test_support.h"

namespace {

// Builds an expected or starting CD from UTF-8 literals, converted to code page 1252. The loop
// runs over the CD's own text slots, so the list must hold at least that many entries, in slot
// order: ten here, with "" for an empty field.
Cd MakeCd(int notMine, const std::vector<std::string> &utf8Texts) {
  Cd cd;
  cd.notMine = notMine;
  for (size_t i = 0; i < cd.texts.size(); i++) cd.texts[i] = Cp1252(utf8Texts[i]);
  return cd;
}

TEST(E2eEditedCatalogue, TheWindowShowsWhatTheCommandsSet) {
  ScratchFolder folder;
  WriteSettings(40, 30, "QZT.cdd");
  WriteCatalogue({MakeCd(0, {"Abbey Road", "", "", "", "", "", "", "", "", ""}),
                  MakeCd(0, {"Gone", "", "", "", "", "", "", "", "", ""})});
  // Order matters, as each command works on the file left by the one before: "1" is Abbey Road,
  // and deleting Gone, second at the start, moves the two added CDs up to second and third place.
  const std::vector<std::vector<std::string>> commands = {
      {"edit", "QZT.cdd", "abbey road", "--description", "Remastérisé", "--capacité", "700",
       "--marque", "Apple", "--type", "CD", "--contenu", "Rock"},
      {"lend", "QZT.cdd", "1", "--to", "Zoé", "--date", "5 mars 2026"},
      {"borrow", "QZT.cdd", "--from", "Luc", "--date", "01/12/2026", "--nom", "Ça ira"},
      {"add", "QZT.cdd", "--nom", "Kid A", "--marque", "EMI"},
      {"delete", "QZT.cdd", "Gone"},
  };
  for (const std::vector<std::string> &arguments : commands) {
    CddResult result = RunCdd(arguments);
    // Stops at the first failed command, since the expected table needs all five.
    ASSERT_EQ(result.exitCode, 0) << arguments[0] << ": " << AsUtf8Text(result.err);
  }
  // The lend date typed as "5 mars 2026" is expected as "05/03/2026", in the last slot, while the
  // borrowed CD has its date in the slot before.
  const std::vector<Cd> expected = {
      MakeCd(0, {"Abbey Road", "Remastérisé", "700", "Apple", "CD", "Rock", "Zoé", "", "",
                 "05/03/2026"}),
      MakeCd(1, {"Ça ira", "", "", "", "", "", "", "Luc", "01/12/2026", ""}),
      MakeCd(0, {"Kid A", "", "", "EMI", "", "", "", "", "", ""}),
  };
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  std::vector<std::string> names;
  for (const Cd &cd : expected) names.push_back(cd.texts[FIELD_NAME]);
  EXPECT_EQ(names, run.ListLines());
  for (size_t i = 0; i < expected.size(); i++) {
    SCOPED_TRACE(i);
    run.SelectLine(static_cast<int>(i));
    // The selection must have time to reach the fields before they are read.
    ASSERT_TRUE(run.WaitForTicks(2));
    EXPECT_TRUE(FieldsShow(run, expected[i]));
    EXPECT_TRUE(LoanFieldsFollow(run, expected[i].notMine == 0));
  }
  ASSERT_TRUE(run.Close());
  // Read back unchanged: the program's own save at its exit finds nothing to change.
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", expected));
}

}  // namespace
