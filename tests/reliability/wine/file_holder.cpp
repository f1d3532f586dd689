// Holds a file open, as another program would, until told to let go:
//   korvalith_file_holder <file> <marker> [reading]
// Without sharing, or with "reading" open for reading and sharing it for reading only, as a
// viewer would. It makes the marker file once it holds the file and lets go when the marker
// is deleted (or after two minutes). Exit code 0 when it held the file, 1 when it could not
// open it.
#include <string.h>
#include <windows.h>

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) return 2;
  bool reading = argc == 4 && strcmp(argv[3], "reading") == 0;
  DWORD access = reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD share = reading ? FILE_SHARE_READ : 0;
  HANDLE held =
      CreateFileA(argv[1], access, share, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (held == INVALID_HANDLE_VALUE) return 1;
  HANDLE marker = CreateFileA(argv[2], GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  for (int waited = 0; waited < 120000; waited += 10) {
    if (GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES) break;
    Sleep(10);
  }
  CloseHandle(held);
  return 0;
}
