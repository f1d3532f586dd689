// What the program writes on its standard output and standard error. Texts are put together
// in UTF-8 on every platform and shown in the form the place wants:
// - natively, UTF-8 bytes, as a Linux terminal or file expects them;
// - on Windows, through WriteConsoleW when the stream is a console, so that every character
//   shows whatever the console's code page; and as Windows-1252 bytes (the ANSI code page of
//   a French system, the one Notepad and spreadsheets take a plain file in) when the stream
//   goes to a file or a pipe.
#ifndef KORVALITH_CDD_SCREEN_TEXT_H
#define KORVALITH_CDD_SCREEN_TEXT_H

#include <string>

// Whether line feeds may stay in a text that is shown: in a whole message, not in a name.
enum ShownLines { SHOWN_ON_ONE_LINE, SHOWN_WITH_LINES };
// The one rule of what korvalith-cdd shows, on its standard streams and in its report: strict
// UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF) without control characters,
// which a terminal could take for a command. Each byte that begins no well-formed character,
// and each control character (C0 but the line feed that SHOWN_WITH_LINES keeps, DEL, C1),
// becomes '?'. Every text written on the standard streams goes through it.
std::string ShownText(const std::string &bytes, ShownLines lines);

// A text of the catalogue (Windows-1252) for a listing: control characters become spaces, so
// that a text can neither break a line nor send a terminal its escape sequences; a byte that
// has no character in the code page, or only a C1 control character, shows as '?'.
std::string SaidData(const std::string &cp1252);
// A name as the command line gave it (natively bytes of the locale, UTF-8; on Windows the
// ANSI code page), on one line as ShownText shows it.
std::string SaidName(const std::string &commandLineName);

// "1 CD ajouté", "3 CD ajoutés": the count and the words that agree with it.
std::string CountOf(size_t count, const std::string &singular, const std::string &plural);

// The number of characters of a UTF-8 text, the columns it takes in aligned output.
size_t CharacterCount(const std::string &utf8);

// Writes the text on standard output as it is (line ends included).
void WriteOut(const std::string &utf8);
// Writes bytes on standard output unchanged on every platform: a file's contents.
void WriteOutBytes(const std::string &bytes);
// Writes on standard output the report of what a command changed ("3 CD ajoutés..."), which
// DoneReport keeps: should the output not take it, the user still learns that the change was
// made, and is not led to make it twice.
void WriteDone(const std::string &utf8);
// Every report that WriteDone was given since StartOutput; empty when none was.
const std::string &DoneReport(void);
// True once a write to standard output failed since StartOutput (closed, or a full disk
// behind it).
bool OutputFailed(void);
// Forgets the failures and the reports of an earlier command line run in this process.
void StartOutput(void);
// Writes "korvalith-cdd : " and the text as one line on standard error.
void WriteError(const std::string &utf8);

#endif
