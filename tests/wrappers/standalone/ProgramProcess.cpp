/*
 * Runs the built program as a child process, with its standard error sent into a pipe that the
 * test reads. The constructor makes the pipe and starts the process. Wait, Running and MainWindow
 * poll the process handle. Errors drains the pipe, which ends only once the child has closed its
 * write end, so call it after Wait. The destructor kills a child that is still running, with code
 * 99.
 */
#include "ProgramProcess.h"

#include "framework/platform/windows/Utf8.h"

std::wstring WindowsPath(const char* unixPath)
{
  // For example, "/tmp/a b" becomes "Z:\tmp\a b".
  std::wstring path = L"Z:" + pfw::Utf8ToWide(unixPath);
  for (wchar_t& c : path)
    if (c == L'/')
      c = L'\\';
  return path;
}

ProgramProcess::ProgramProcess(const std::wstring& arguments)
{
  const std::wstring program = WindowsPath(TARNWICK_PROGRAM);
  // The handles are inheritable, so the child receives the write end as its standard error.
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  CreatePipe(&mErrorRead, &mErrorWrite, &inherit, 1 << 16);
  // Only the write end goes to the child, so the parent's read end stays with the test alone.
  SetHandleInformation(mErrorRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = mErrorWrite;
  // The quoted program path comes first, as the child's argv[0]. CreateProcessW may write into
  // this buffer, so it must be a mutable string.
  std::wstring line = L"\"" + program + L"\" " + arguments;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
  {
    CloseHandle(process.hThread);
    mProcess = process.hProcess;
    mId = process.dwProcessId;
  }
  // The parent drops its own copy, even when the start failed, so the pipe breaks once the child
  // ends. Otherwise ReadFile in Errors would block forever.
  CloseHandle(mErrorWrite);
}

ProgramProcess::~ProgramProcess()
{
  if (mProcess && WaitForSingleObject(mProcess, 0) == WAIT_TIMEOUT)
    TerminateProcess(mProcess, 99);
  CloseHandle(mProcess);
  CloseHandle(mErrorRead);
}

int ProgramProcess::Wait(int seconds)
{
  DWORD code = 0;
  if (!mProcess || WaitForSingleObject(mProcess, seconds * 1000) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(mProcess, &code))
    return -1;
  return static_cast<int>(code);
}

std::string ProgramProcess::Errors()
{
  std::string text;
  char buffer[1024];
  DWORD got = 0;
  // This stops when ReadFile fails on the broken pipe after the child has ended.
  while (ReadFile(mErrorRead, buffer, sizeof(buffer), &got, nullptr) && got > 0)
    text.append(buffer, got);
  return text;
}

HWND ProgramProcess::MainWindow(int seconds)
{
  // Polls every 10 ms, seconds × 100 times, and gives up early once the process has ended.
  for (int waited = 0; waited < seconds * 100 && Running(); ++waited, Sleep(10))
    for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, "#32770", "TARN WICK")) != nullptr;)
    {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == mId && IsWindowVisible(window))
        return window;
    }
  return nullptr;
}
