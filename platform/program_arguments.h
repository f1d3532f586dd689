// A console program's arguments as the user typed them, in the form the file calls take:
// natively the bytes of the locale (UTF-8) as they came; on Windows the system's ANSI code page.
#ifndef KORVALITH_PROGRAM_ARGUMENTS_H
#define KORVALITH_PROGRAM_ARGUMENTS_H

#include <string>
#include <vector>

enum ArgumentsRead {
  ARGUMENTS_READ,
  ARGUMENTS_UNREADABLE,  // the system gave no command line
  ARGUMENTS_INEXACT,     // an argument has no exact form in the ANSI code page
};

// Every argument, the program's name first, each exactly or not at all. Natively main's own.
// On Windows they are read again from the wide command line, split as the C run-time splits
// it, since the run-time's own would have put a look-alike in place of a character without an
// exact form ("Omega" for "Ωmega") and so named another file; for ARGUMENTS_INEXACT, *inexact
// is that argument in UTF-8, to show it.
ArgumentsRead ExactArguments(int argc, char **argv, std::vector<std::string> *arguments,
                             std::string *inexact);

// An argument, or a part of one, in UTF-8, to show it.
std::string Utf8OfArgument(const std::string &argument);

#endif
