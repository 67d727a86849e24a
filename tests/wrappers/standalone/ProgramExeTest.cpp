// TARN WICK.exe itself, started as its own process: screenshots, the single instance and
// the resources it carries.

#include "HostTestSupport.h"
#include "ProgramProcess.h"

#include "wrappers/standalone/program/ResourceIds.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// The built executable's Windows path, used to read its resources and version block.
const std::wstring kProgram = WindowsPath(TARNWICK_PROGRAM);

// Creates the pictures folder when it is missing (a failure because it already exists is ignored),
// then joins the name onto it.
std::string PicturePath(const char* name)
{
  CreateDirectoryW(WindowsPath(TARNWICK_PICTURES_DIR).c_str(), nullptr);
  return WideToUtf8(WindowsPath(TARNWICK_PICTURES_DIR)) + "\\" + name;
}

// A pixel position in the screenshot, the colour expected there with a tolerance of 3 per channel,
// and a label for failure messages.
struct Probe
{
  int x, y;
  int r, g, b;
  const char* what;
};

} // namespace

TEST(ProgramExeTest, AScreenshotRunWritesTheEditorAs1180By800PngAndEndsWithZero)
{
  const std::string path = PicturePath("program screenshot.png");
  // Deleting first stops a picture from an earlier run from passing the test.
  DeleteFileW(Utf8ToWide(path).c_str());
  ProgramProcess program(L"--no-io --screenshot \"" + Utf8ToWide(path) + L"\"");
  ASSERT_TRUE(program.Started());
  // Waiting comes before Errors, whose read ends only when the child's end of the pipe closes.
  EXPECT_EQ(0, program.Wait());
  EXPECT_EQ("", program.Errors());

  const PngPicture picture = ReadPng(path);
  ASSERT_EQ(1180, picture.width) << path;
  ASSERT_EQ(800, picture.height);
  // Four channels means the PNG is stored with alpha.
  EXPECT_EQ(4, picture.fileChannels);
  // The editor's first view: its tab lit, the other tabs and the pedal switch in ink, the
  // gate switch lit.
  const Probe probes[] = {{235, 488, 36, 65, 65, "lit AMP tab"},       {48, 488, 27, 35, 40, "unlit tab"},
                          {983, 488, 27, 35, 40, "unlit tab"},         {100, 437, 36, 65, 65, "GATE switch, on"},
                          {240, 437, 27, 35, 40, "PEDAL switch, off"}};
  for (const Probe& probe : probes)
  {
    const unsigned char* p = picture.At(probe.x, probe.y);
    EXPECT_TRUE(std::abs(p[0] - probe.r) <= 3 && std::abs(p[1] - probe.g) <= 3 && std::abs(p[2] - probe.b) <= 3)
      << probe.what << " at (" << probe.x << ", " << probe.y << ") is (" << int(p[0]) << ", " << int(p[1]) << ", "
      << int(p[2]) << ")";
  }
}

TEST(ProgramExeTest, AScreenshotThatCannotBeWrittenIsReportedAndEndsWithTwo)
{
  // A folder that does not exist makes the save fail.
  ProgramProcess program(L"--no-io --screenshot Z:\\no-such-folder-anywhere\\shot.png");
  ASSERT_TRUE(program.Started());
  ASSERT_EQ(2, program.Wait()); // its errors can be read only once it has ended
  EXPECT_NE(std::string::npos, program.Errors().find("Error: Failed to save screenshot"));
}

TEST(ProgramExeTest, AScreenshotWithoutAPathIsNoneAndTheWindowRunsAsUsual)
{
  // A bare flag at the end and an empty quoted path before another flag both count as no
  // screenshot.
  for (const wchar_t* arguments : {L"--no-io --screenshot", L"--screenshot \"\" --no-io"})
  {
    SCOPED_TRACE(WideToUtf8(arguments));
    ProgramProcess program(arguments);
    ASSERT_TRUE(program.Started());
    HWND window = program.MainWindow();
    ASSERT_TRUE(window);
    // Posting, rather than sending, keeps the test from blocking on the other process. Closing the
    // window should then end the program with 0.
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(0, program.Wait());
    EXPECT_EQ("", program.Errors());
  }
}

TEST(ProgramExeTest, ASecondInstanceLeavesAtOnceWhileTheFirstRunsOn)
{
  ProgramProcess first(L"--no-io");
  ASSERT_TRUE(first.Started());
  HWND window = first.MainWindow();
  ASSERT_TRUE(window);

  ProgramProcess second(L"--no-io");
  // The second instance ends by itself with 0, without opening a window.
  EXPECT_EQ(0, second.Wait());
  // A second instance asked for a screenshot takes none, and says why.
  const std::string path = PicturePath("never written.png");
  ProgramProcess screenshot(L"--screenshot \"" + Utf8ToWide(path) + L"\"");
  ASSERT_EQ(2, screenshot.Wait());
  EXPECT_THAT(screenshot.Errors(),
              testing::HasSubstr("Error: Failed to save screenshot: another TARN WICK is already running"));
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(first.Running());

  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, first.Wait());
}

TEST(ProgramExeTest, TheProgramCarriesItsIconsVersionMenuKeysAndManifest)
{
  // Loading as a data and image-resource file reads the resources without running the program's
  // code.
  HMODULE module = LoadLibraryExW(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_TRUE(module);
  for (int size : {16, 32, 48, 128, 256})
  {
    // Each requested size must come back at that width with 32-bit colour.
    HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, size, size, 0));
    ASSERT_TRUE(icon) << size;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour = {};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(size, colour.bmWidth);
    EXPECT_EQ(32, colour.bmBitsPixel) << size;
    // GetIconInfo creates bitmaps that the caller owns, so they are deleted here.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }

  HACCEL keys = LoadAcceleratorsW(module, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  ACCEL table[8] = {};
  // The table has room for 8, so a seventh entry would show up as a count of 7.
  ASSERT_EQ(6, CopyAcceleratorTableW(keys, table, 8));
  const ACCEL expected[] = {{FVIRTKEY | FCONTROL, VK_OEM_COMMA, IDM_PREFERENCES},
                            {FVIRTKEY | FCONTROL, 'B', IDM_SHOW_CONTROL_BOUNDS},
                            {FVIRTKEY | FCONTROL, 'D', IDM_SHOW_DRAWN_AREA},
                            {FVIRTKEY | FCONTROL, 'F', IDM_SHOW_FPS},
                            {FVIRTKEY | FCONTROL, 'E', IDM_LIVE_EDIT},
                            {FVIRTKEY | FCONTROL | FSHIFT, 'S', IDM_SAVE_SCREENSHOT}};
  for (int i = 0; i < 6; ++i)
  {
    // Masks off 0x80, the flag that an accelerator resource sets on its last entry.
    EXPECT_EQ(expected[i].fVirt, table[i].fVirt & ~0x80) << i;
    EXPECT_EQ(expected[i].key, table[i].key) << i;
    EXPECT_EQ(expected[i].cmd, table[i].cmd) << i;
  }

  HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(IDR_MAIN_MENU));
  ASSERT_EQ(3, GetMenuItemCount(menu));
  char text[64] = {};
  GetMenuStringA(menu, IDM_SAVE_SCREENSHOT, text, sizeof(text), MF_BYCOMMAND);
  EXPECT_STREQ("&Save Screenshot\tCtrl+Shift+S", text);
  DestroyMenu(menu);

  // Resource type 24 is RT_MANIFEST, and id 1 is an executable's own manifest.
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_TRUE(manifest);
  const std::string xml(static_cast<const char*>(LockResource(LoadResource(module, manifest))),
                        SizeofResource(module, manifest));
  // The manifest asks for no elevation and for per-monitor v2 DPI awareness.
  EXPECT_NE(std::string::npos, xml.find("\"asInvoker\""));
  EXPECT_NE(std::string::npos, xml.find("PerMonitorV2"));
  // Freed only after the manifest bytes have been copied into xml.
  FreeLibrary(module);

  DWORD ignored = 0;
  // A size of 0 on failure leaves the vector empty, which the next assertion catches.
  std::vector<char> version(GetFileVersionInfoSizeW(kProgram.c_str(), &ignored));
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(GetFileVersionInfoW(kProgram.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
  for (const auto& [key, value] : {std::pair<const wchar_t*, const wchar_t*>{L"ProductName", L"TARN WICK"},
                                   {L"InternalName", L"TARN WICK"},
                                   {L"FileDescription", L"TARN WICK"},
                                   {L"CompanyName", L"QUILLTONE"},
                                   {L"FileVersion", L"0.1.0"}})
  {
    wchar_t* found = nullptr;
    UINT length = 0;
    // 040904b0 is the US English block in the Unicode code page.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
    ASSERT_TRUE(VerQueryValueW(version.data(), query.c_str(), reinterpret_cast<void**>(&found), &length)) << WideToUtf8(key);
    EXPECT_EQ(std::wstring(value), std::wstring(found));
  }
}
