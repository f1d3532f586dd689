// The standard streams of a console program in the form each system wants its text in:
// natively UTF-8 bytes, as a Linux terminal or file expects them; on Windows UTF-16 on a
// console, so that every character shows whatever the console's code page, and Windows-1252
// bytes (the ANSI code page of a French system, the one Notepad and spreadsheets take a plain
// file in) in a file or a pipe.
#ifndef KORVALITH_CONSOLE_STREAMS_H
#define KORVALITH_CONSOLE_STREAMS_H

#include <stdio.h>

#include <string>

// When the stream (stdout or stderr) shows on a Windows console, writes the UTF-8 text there
// after what the stream holds still, sets *written to whether all of it went, and returns true.
// False, *written unchanged, when the stream goes elsewhere; natively always, since a terminal
// there takes the bytes themselves.
bool WriteToConsole(FILE *stream, const std::string &utf8, bool *written);

// The bytes of a UTF-8 text for a standard stream that goes to a file or a pipe: natively the
// text as it is; on Windows its Windows-1252 form, where a character without one becomes the
// system's look-alike or default character.
std::string FileTextOf(const std::string &utf8);

// Run first, before the program opens any file: a standard stream that the program was started
// without (a shell's <&-, >&-) is given the null device, opened the other way round (standard
// input for writing, the outputs for reading), so that it still fails as a closed stream does
// and no file of the program takes its number: a report meant for standard output never goes
// into a lock file or a catalogue. On Windows the C run-time keeps the numbers 0 to 2 for its
// standard streams whether or not the system gave a handle, and without one they fail already.
void KeepStandardStreamsApart(void);

// From now on the standard stream passes its bytes unchanged: on Windows it is a text stream
// until then (CR LF for LF, Ctrl-Z an end); natively every stream is so already. What an output
// stream holds must have been flushed first.
void SetBinaryMode(FILE *stream);

#endif
