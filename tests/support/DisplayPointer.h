#pragma once

#include <windows.h>

#include <cstring>
#include <string>

// The display's own pointer, driven through the X server as a player's mouse is: Wine gets
// its events within the grab the X server keeps for a held button, where SendInput passes
// the X server by. xdotool plays them, started under Wine as a Unix program.

// One run of xdotool. A Unix program started under Wine gives no process handle to wait
// on, so the run ends by deleting a file made for it: until then it may still be pressing
// and moving the pointer, over whatever window is there by then.
class PointerPlay
{
public:
  // Starts xdotool with the given words.
  explicit PointerPlay(std::wstring words)
  {
    using UnixFileName = char*(CDECL*)(const wchar_t*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t folder[MAX_PATH + 1] = {};
    if (!unixFileName || !GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"xdo", 0, mMarker))
      return;
    char* unixMarker = unixFileName(mMarker);
    if (!unixMarker)
      return;
    words += L" exec /bin/rm -f \"" + std::wstring(unixMarker, unixMarker + strlen(unixMarker)) + L"\"";
    HeapFree(GetProcessHeap(), 0, unixMarker);
    std::wstring command = L"/usr/bin/xdotool" + words;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
      return;
    if (started.hThread)
      CloseHandle(started.hThread);
    if (started.hProcess)
      CloseHandle(started.hProcess);
    mStarted = true;
  }
  ~PointerPlay()
  {
    if (mMarker[0])
      DeleteFileW(mMarker);
  }
  PointerPlay(const PointerPlay&) = delete;
  PointerPlay& operator=(const PointerPlay&) = delete;

  bool Started() const { return mStarted; }
  // Whether every word has been played.
  bool Done() const { return mStarted && GetFileAttributesW(mMarker) == INVALID_FILE_ATTRIBUTES; }

private:
  wchar_t mMarker[MAX_PATH + 1] = {};
  bool mStarted = false;
};

// Starts a press of the left button at `press` (screen pixels), a drag out to 30 pixels
// past one edge of the window (0 left, 1 top, 2 right, 3 bottom), `along` pixels along that
// edge from the press (right or down when positive), the release there, and moves back
// without a button a third beyond the press and on to rest on it, a step every 50 ms.
inline PointerPlay PlayDragPastEdge(POINT press, const RECT& window, int edge, int along = 0)
{
  const LONG outside[] = {window.left - 30, window.top - 30, window.right + 30, window.bottom + 30};
  POINT out = press;
  (edge % 2 ? out.y : out.x) = outside[edge];
  (edge % 2 ? out.x : out.y) += along;
  const POINT beyond = {press.x + (press.x - out.x) / 3, press.y + (press.y - out.y) / 3};
  std::wstring command;
  const auto move = [&](POINT from, POINT to, int steps) {
    for (int step = 1; step <= steps; ++step)
      command += L" mousemove " + std::to_wstring(from.x + (to.x - from.x) * step / steps) + L" " +
                 std::to_wstring(from.y + (to.y - from.y) * step / steps) + L" sleep 0.05";
  };
  move(press, press, 1);
  command += L" mousedown 1 sleep 0.2";
  move(press, out, 8);
  command += L" mouseup 1 sleep 0.2";
  move(out, beyond, 8);
  move(beyond, press, 8);
  return PointerPlay(command);
}

// Moves the display's pointer to the screen's top-left corner, and waits until the system
// has had it there for a quarter of a second: resting on a window that grows under it, the
// pointer would move over it without a button and so end a drag that a test plays with
// messages.
inline bool ParkDisplayPointer()
{
  if (!PointerPlay(L" mousemove 0 0").Started())
    return false;
  int still = 0;
  for (int waited = 0; waited < 500 && still < 25; ++waited, Sleep(10))
  {
    POINT at = {-1, -1};
    GetCursorPos(&at);
    still = at.x == 0 && at.y == 0 ? still + 1 : 0;
  }
  return still == 25;
}

// Whether a tooltip of this process is on the screen.
inline bool TooltipShown()
{
  for (HWND tip = nullptr; (tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) != nullptr;)
  {
    DWORD process = 0;
    GetWindowThreadProcessId(tip, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(tip))
      return true;
  }
  return false;
}
