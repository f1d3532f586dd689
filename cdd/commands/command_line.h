// The command line of korvalith-cdd: a command name, then its arguments and options, parsed
// against one table of commands and one of options, from which the help is written too.
#ifndef KORVALITH_CDD_COMMAND_LINE_H
#define KORVALITH_CDD_COMMAND_LINE_H

// Parses the command line, runs the command and returns the exit code: the command's, 0 for
// the help, 2 for a usage error (after one line on standard error). Each run starts afresh
// and gives up the data file it held when it ends, however it ends, so that one process may
// run one command line after another.
int RunCommandLine(int argc, char **argv);

#endif
