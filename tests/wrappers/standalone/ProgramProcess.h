#pragma once

#include <windows.h>

#include <string>

// A Unix path as Windows names it under Wine (drive Z:, backslashes).
std::wstring WindowsPath(const char* unixPath);

// TARN WICK.exe run as its own process; its standard error is collected.
class ProgramProcess
{
public:
  explicit ProgramProcess(const std::wstring& arguments);
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  bool Started() const { return mProcess != nullptr; }
  // The exit code, or -1 when it did not end within the seconds.
  int Wait(int seconds = 120);
  bool Running() const { return mProcess && WaitForSingleObject(mProcess, 0) == WAIT_TIMEOUT; }
  // After the end: what it wrote to its standard error.
  std::string Errors();
  // Its main window, once shown; null when it ends before.
  HWND MainWindow(int seconds = 120);

private:
  HANDLE mProcess = nullptr;
  DWORD mId = 0;
  HANDLE mErrorRead = nullptr;
  HANDLE mErrorWrite = nullptr;
};
