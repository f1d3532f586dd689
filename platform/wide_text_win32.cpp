#include <windows.h>

#include "wide_text.h"

namespace {

// Bytes that are no text in the code page fail the exact form.
DWORD WideFlags(bool exact) { return exact ? MB_ERR_INVALID_CHARS : 0; }

// For UTF-8 the system tells of a character without a form (a lone surrogate) by failing, and
// may not be asked about a default character; for the other code pages it tells through
// usedDefault, and without best fit it puts no look-alike in the character's place.
DWORD NarrowFlags(unsigned int codePage, bool exact) {
  if (!exact) return 0;
  return codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
}

}  // namespace

std::wstring WideFromCodePage(unsigned int codePage, const std::string &text, bool *exact) {
  if (exact != NULL) *exact = true;
  if (text.empty()) return std::wstring();
  DWORD flags = WideFlags(exact != NULL);
  int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(codePage, flags, text.data(), length, NULL, 0);
  std::wstring wide(size > 0 ? size : 0, L'\0');
  int written =
      size > 0 ? MultiByteToWideChar(codePage, flags, text.data(), length, &wide[0], size) : 0;
  if (exact != NULL) *exact = size > 0 && written == size;
  return wide;
}

std::string CodePageFromWide(unsigned int codePage, const std::wstring &wide, bool *exact) {
  if (exact != NULL) *exact = true;
  if (wide.empty()) return std::string();
  DWORD flags = NarrowFlags(codePage, exact != NULL);
  BOOL usedDefault = FALSE;
  BOOL *usedDefaultAnswer = exact != NULL && codePage != CP_UTF8 ? &usedDefault : NULL;
  int length = static_cast<int>(wide.size());
  int size =
      WideCharToMultiByte(codePage, flags, wide.data(), length, NULL, 0, NULL, usedDefaultAnswer);
  std::string text(size > 0 ? size : 0, '\0');
  int written = size > 0 ? WideCharToMultiByte(codePage, flags, wide.data(), length, &text[0], size,
                                               NULL, usedDefaultAnswer)
                         : 0;
  if (exact != NULL) *exact = size > 0 && written == size && !usedDefault;
  return text;
}
