// What a command is given to read, or to write over, when it is no file: a FIFO without a
// writer, a device, a socket, links that lead back to themselves. Each command refuses it at
// once, unread, names what it is, and leaves every file as it was.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "cdd_fixture.h"
#include "cdd_run.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

struct Use {
  const char *label;
  std::vector<std::string> arguments;  // "@" stands for the name
  bool output;                         // the name is what the command would write
};

const Use kUses[] = {
    {"list", {"list", "@"}, false},
    {"find", {"find", "@", "blue"}, false},
    {"loans", {"loans", "@"}, false},
    {"check", {"check", "@"}, false},
    {"repair", {"check", "--repair", "--force", "@"}, false},
    {"export of it", {"export", "@", "out.csv"}, false},
    {"report of it", {"report", "@", "out.html"}, false},
    {"backup", {"backup", "@"}, false},
    {"import of it", {"import", "@", "QZT.cdd"}, false},
    {"Discogs import of it", {"import", "--discogs", "@", "QZT.cdd"}, false},
    {"import into it", {"import", "in.csv", "@"}, false},
    {"export into it", {"export", "--force", "QZT.cdd", "@"}, true},
    {"report into it", {"report", "--force", "QZT.cdd", "@"}, true},
};

struct Thing {
  const char *name;
  const char *what;  // as the refusal names it
  bool asOutput;     // safe to name as an output even if the guard failed
};

std::vector<std::string> WithName(const std::vector<std::string> &arguments,
                                  const std::string &name) {
  std::vector<std::string> named;
  for (const std::string &argument : arguments) named.push_back(argument == "@" ? name : argument);
  return named;
}

#ifndef _WIN32
// A FIFO that no one writes, a socket that no one listens on, a link to itself.
void MakeThings(void) {
  ASSERT_EQ(mkfifo("tube", 0644), 0);
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  strcpy(address.sun_path, "prise");
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
  close(listener);
  ASSERT_EQ(symlink("boucle", "boucle"), 0);
}

const Thing kThings[] = {
    {"tube", "un tube nommé (FIFO)", true},
    {"prise", "une socket", true},
    {"boucle", "une boucle de liens symboliques", true},
    // Never as an output: a guard that let it through would replace the machine's device.
    {"/dev/zero", "un périphérique", false},
};
#else
void MakeThings(void) {}

const Thing kThings[] = {
    {"NUL", "un périphérique", true},
};
#endif

TEST(CddInputs, WhatIsNoFileIsRefusedUnreadAndNamed) {
  for (const Thing &thing : kThings) {
    for (const Use &use : kUses) {
      if (use.output && !thing.asOutput) continue;
      SCOPED_TRACE(std::string(thing.name) + ", " + use.label);
      ScratchFolder folder;
      MakeThings();
      ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
      ASSERT_TRUE(WriteFileBytes("in.csv", CsvHeader() + "A;;;;;;;;;;oui\r\n"));
      const std::string before = ListCurrentFolder();
      CddResult result = RunCdd(WithName(use.arguments, thing.name));
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_EQ(result.out, "");
      std::string err = AsUtf8Text(result.err);
      std::string said =
          std::string("korvalith-cdd : ") + thing.name + " est " + thing.what + ", pas un fichier";
      if (use.output) {
        said += std::string(" ; ") + (use.arguments[0] == "export" ? "l'export" : "le rapport") +
                " n'écrit que dans un fichier (- : la sortie standard)";
      }
      EXPECT_EQ(err, said + "\n");
      EXPECT_EQ(ListCurrentFolder(), before);
      EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
    }
  }
}

}  // namespace
