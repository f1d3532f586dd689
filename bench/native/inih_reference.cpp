// The reference parser, kept in a file of its own: the system's inih header has the same name
// as the INI component's, so this file is compiled without the component on its include path.
#include <ini.h>
#include <stdlib.h>
#include <string.h>

#include "startup_values.h"

namespace {

struct LookupState {
  StartupValues *values;
  int posXFound;
  int posYFound;
  int dataFileNameFound;
};

// The look-ups answer with the first key of a name in file order, so later ones are ignored.
int TakeStartupKey(void *user, const char * /*section*/, const char *name, const char *value) {
  LookupState *state = static_cast<LookupState *>(user);
  if (!state->posXFound && strcmp(name, "PosX") == 0) {
    state->values->posX = atoi(value);
    state->posXFound = 1;
  } else if (!state->posYFound && strcmp(name, "PosY") == 0) {
    state->values->posY = atoi(value);
    state->posYFound = 1;
  } else if (!state->dataFileNameFound && strcmp(name, "DataCD") == 0) {
    size_t length = strlen(value);
    if (length >= STARTUP_TEXT_MAX) length = STARTUP_TEXT_MAX - 1;
    memcpy(state->values->dataFileName, value, length);
    state->values->dataFileName[length] = '\0';
    state->dataFileNameFound = 1;
  }
  return 1;
}

}  // namespace

int ReadStartupValuesWithInih(const char *path, StartupValues *values) {
  LookupState state = {values, 0, 0, 0};
  values->posX = 0;
  values->posY = 0;
  values->dataFileName[0] = '\0';
  return ini_parse(path, TakeStartupKey, &state);
}
