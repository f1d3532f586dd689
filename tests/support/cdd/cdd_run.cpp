#include "cdd_run.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

// The build's program, or the copy that KORVALITH_CDD names (a run as an unprivileged user
// copies it where that user can reach it).
std::string CddPath() {
  const char *copy = getenv("KORVALITH_CDD");
  return copy != NULL && copy[0] != '\0' ? copy : KORVALITH_CDD_PATH;
}

const char kOutName[] = "cdd-stdout.txt";
const char kErrName[] = "cdd-stderr.txt";

#ifdef _WIN32

const DWORD kRunTimeoutMs = 120000;

// Quoted as the C run-time splits a command line: backslashes count only before a quote.
std::string Quoted(const std::string &argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      backslashes++;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

std::wstring WideOf(const std::string &utf8) {
  int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, NULL, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], size);
  return wide;
}

HANDLE InheritableFile(const char *name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, NULL);
}

int RunChild(const std::vector<std::string> &arguments, const std::string &input,
             const std::string &output, unsigned closed) {
  std::string line = Quoted(WindowsPathOf(CddPath()));
  for (const std::string &argument : arguments) line += " " + Quoted(argument);
  HANDLE out = InheritableFile(output.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = InheritableFile(kErrName, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE in = InheritableFile(input.c_str(), GENERIC_READ, OPEN_EXISTING);
  // The arguments are UTF-8 and reach the program as the wide characters a user types.
  std::wstring wideLine = WideOf(line);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = closed & CLOSED_INPUT ? NULL : in;
  startup.hStdOutput = closed & CLOSED_OUTPUT ? NULL : out;
  startup.hStdError = closed & CLOSED_ERROR ? NULL : err;
  PROCESS_INFORMATION process = {};
  BOOL started =
      CreateProcessW(NULL, &wideLine[0], NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process);
  CloseHandle(out);
  CloseHandle(err);
  CloseHandle(in);
  if (!started) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(process.hProcess, kRunTimeoutMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

std::string Convert(UINT from, UINT to, const std::string &text) {
  if (text.empty()) return text;
  int size = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), NULL, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
  int length = WideCharToMultiByte(to, 0, wide.data(), size, NULL, 0, NULL, NULL);
  std::string converted(length, '\0');
  WideCharToMultiByte(to, 0, wide.data(), size, &converted[0], length, NULL, NULL);
  return converted;
}

}  // namespace

std::string AsUtf8Text(const std::string &written) {
  std::string text;
  for (size_t i = 0; i < written.size(); i++) {
    if (written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n') continue;
    text += written[i];
  }
  return Convert(1252, CP_UTF8, text);
}

std::string Cp1252(const std::string &utf8) { return Convert(CP_UTF8, 1252, utf8); }

std::string Utf8(const std::string &cp1252) { return Convert(1252, CP_UTF8, cp1252); }

#else

const int kRunTimeoutSeconds = 120;

// The child's exit code; -1 when it ended otherwise or did not end in time (it is then
// killed), so that a command that waits for ever fails its test instead of holding it.
int ExitOfChild(pid_t child) {
  struct timespec pause = {0, 10 * 1000 * 1000};
  int status = 0;
  for (long waited = 0; waited < kRunTimeoutSeconds * 100L; waited++) {
    pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0) return -1;
    nanosleep(&pause, NULL);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

int RunChild(const std::vector<std::string> &arguments, const std::string &input,
             const std::string &output, unsigned closed) {
  std::vector<char *> argv;
  std::string program = CddPath();
  argv.push_back(&program[0]);
  std::vector<std::string> copies(arguments);
  for (std::string &argument : copies) argv.push_back(&argument[0]);
  argv.push_back(NULL);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(kErrName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int stream = 0; stream < 3; stream++) {
      if (closed & (1u << stream)) close(stream);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  return ExitOfChild(child);
}

}  // namespace

std::string AsUtf8Text(const std::string &written) { return written; }

// Every character of Windows-1252 takes at most three bytes of UTF-8.
std::string Iconv(const char *to, const char *from, const std::string &text) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv");
  std::string converted(3 * text.size(), '\0');
  char *in = const_cast<char *>(text.data());
  char *out = &converted[0];
  size_t inLeft = text.size(), outLeft = converted.size();
  size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (result == static_cast<size_t>(-1)) throw std::runtime_error("not Windows-1252 text");
  converted.resize(converted.size() - outLeft);
  return converted;
}

std::string Cp1252(const std::string &utf8) { return Iconv("CP1252", "UTF-8", utf8); }

std::string Utf8(const std::string &cp1252) { return Iconv("UTF-8", "CP1252", cp1252); }

#endif

namespace {
#ifdef _WIN32
const char kNullDevice[] = "NUL";
#else
const char kNullDevice[] = "/dev/null";
#endif
}  // namespace

CddResult RunCdd(const std::vector<std::string> &arguments) {
  return RunCddWith(arguments, "", "");
}

namespace {

CddResult Run(const std::vector<std::string> &arguments, const std::string &input,
              const std::string &output, unsigned closed) {
  CddResult result;
  result.exitCode = RunChild(arguments, input.empty() ? kNullDevice : input,
                             output.empty() ? kOutName : output, closed);
  result.out = ReadFileBytes(kOutName);
  result.err = ReadFileBytes(kErrName);
  std::remove(kOutName);
  std::remove(kErrName);
  return result;
}

}  // namespace

CddResult RunCddWith(const std::vector<std::string> &arguments, const std::string &input,
                     const std::string &output) {
  return Run(arguments, input, output, 0);
}

CddResult RunCddClosing(const std::vector<std::string> &arguments, unsigned closed) {
  return Run(arguments, "", "", closed);
}
