#include "program_arguments.h"

ArgumentsRead ExactArguments(int argc, char **argv, std::vector<std::string> *arguments,
                             std::string *) {
  arguments->assign(argv, argv + argc);
  return ARGUMENTS_READ;
}

std::string Utf8OfArgument(const std::string &argument) { return argument; }
