// Text streams with the Windows meaning, built on glibc's custom streams.
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform.h"

namespace {

// Ctrl-Z ends a text stream for the Windows C run-time; doing the same here keeps both
// builds reading the same tables from the same bytes.
const int kTextEnd = 0x1A;

struct TextStream {
  FILE *raw;
  int ended;
};

// The text streams open now, so that the descriptor under one can be found for a flush to the
// disk; a program of ours holds two or three at a time.
const int kMaxTextStreams = 32;
struct OpenTextStream {
  FILE *text;
  FILE *raw;
};
OpenTextStream openTextStreams[kMaxTextStreams];

int RememberTextStream(FILE *text, FILE *raw) {
  for (OpenTextStream &open : openTextStreams) {
    if (open.text != NULL) continue;
    open.text = text;
    open.raw = raw;
    return 1;
  }
  return 0;
}

void ForgetTextStream(FILE *raw) {
  for (OpenTextStream &open : openTextStreams) {
    if (open.raw == raw) open = OpenTextStream();
  }
}

// The raw stream belongs to this text stream alone, which glibc already locks around each call
// of ours: reading it without a lock of its own spares one lock per byte.
ssize_t ReadText(void *cookie, char *buffer, size_t size) {
  TextStream *stream = static_cast<TextStream *>(cookie);
  size_t taken = 0;
  while (taken < size && !stream->ended) {
    int c = getc_unlocked(stream->raw);
    if (c == EOF) break;
    if (c == kTextEnd) {
      stream->ended = 1;
      break;
    }
    if (c == '\r') {
      int next = getc_unlocked(stream->raw);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        ungetc(next, stream->raw);
      }
    }
    buffer[taken++] = static_cast<char>(c);
  }
  if (taken == 0 && ferror(stream->raw)) return -1;
  return static_cast<ssize_t>(taken);
}

ssize_t WriteText(void *cookie, const char *buffer, size_t size) {
  TextStream *stream = static_cast<TextStream *>(cookie);
  for (size_t i = 0; i < size; i++) {
    if (buffer[i] == '\n' && putc('\r', stream->raw) == EOF)
      return i == 0 ? -1 : static_cast<ssize_t>(i);
    if (putc(buffer[i], stream->raw) == EOF) return i == 0 ? -1 : static_cast<ssize_t>(i);
  }
  // Pass the bytes on now, so that a full disk shows up as a failed write of this stream.
  if (fflush(stream->raw) != 0) return -1;
  return static_cast<ssize_t>(size);
}

int SeekText(void *cookie, off64_t *position, int whence) {
  TextStream *stream = static_cast<TextStream *>(cookie);
  if (fseeko(stream->raw, static_cast<off_t>(*position), whence) != 0) return -1;
  stream->ended = 0;
  *position = static_cast<off64_t>(ftello(stream->raw));
  return 0;
}

int CloseText(void *cookie) {
  TextStream *stream = static_cast<TextStream *>(cookie);
  ForgetTextStream(stream->raw);
  int result = fclose(stream->raw);
  free(stream);
  return result == 0 ? 0 : -1;
}

// The mode without its "t", as the C library here understands it.
void RawMode(const char *mode, char *raw, size_t size) {
  size_t length = 0;
  for (const char *p = mode; *p != '\0' && length + 1 < size; p++) {
    if (*p != 't') raw[length++] = *p;
  }
  raw[length] = '\0';
}

// Wraps the raw stream in a text stream, which owns it from then on; NULL (the raw stream
// closed) on failure.
FILE *TextStreamOver(FILE *raw, const char *rawMode) {
  TextStream *stream = static_cast<TextStream *>(malloc(sizeof(TextStream)));
  if (stream == NULL) {
    fclose(raw);
    return NULL;
  }
  stream->raw = raw;
  stream->ended = 0;
  cookie_io_functions_t functions = {ReadText, WriteText, SeekText, CloseText};
  FILE *text = fopencookie(stream, rawMode, functions);
  if (text == NULL) {
    fclose(raw);
    free(stream);
    return NULL;
  }
  if (!RememberTextStream(text, raw)) {
    fclose(text);
    return NULL;
  }
  return text;
}

}  // namespace

FILE *OpenStream(const char *path, const char *mode) {
  // Windows opens no folder as a file; the C library here opens one for reading.
  if (IsFolder(path)) return NULL;
  if (strchr(mode, 't') == NULL) return fopen(path, mode);
  char raw[16];
  RawMode(mode, raw, sizeof raw);
  FILE *stream = fopen(path, raw);
  return stream == NULL ? NULL : TextStreamOver(stream, raw);
}

FILE *OpenStreamOnDescriptor(int descriptor, const char *mode) {
  char raw[16];
  RawMode(mode, raw, sizeof raw);
  FILE *stream = fdopen(descriptor, raw);
  if (stream == NULL) {
    close(descriptor);
    return NULL;
  }
  if (strchr(mode, 't') == NULL) return stream;
  return TextStreamOver(stream, raw);
}

int StreamDescriptor(FILE *stream) {
  int descriptor = fileno(stream);
  if (descriptor >= 0) return descriptor;
  for (const OpenTextStream &open : openTextStreams) {
    if (open.text == stream) return fileno(open.raw);
  }
  return -1;
}
