// Writes a PNG of the skinned sample dialog: sample_dialog_shot OUT.png
// [--display]. With --display the dialog opens on the display (DISPLAY, or an Xvfb
// started for the purpose) and the PNG is what the display shows of it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gdi/PngWriter.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowSurface.h"
#include "platform/ui/controls/BitmapResources.h"
#include "tests/platform/ui/XProbe.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/platform/ui/controls/SampleDialog.h"

// DoModal holds this function until the dialog ends, so the picture is taken by a repeating task
// added beforehand. Exit status is 2 for missing arguments, 1 when start-up or writing fails, 0
// once the PNG is written.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sample_dialog_shot OUT.png [--display]\n");
    return 2;
  }
  std::string out = argv[1];
  bool onDisplay = argc > 2 && std::strcmp(argv[2], "--display") == 0;
  int xvfb = 0;
  if (onDisplay) {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (!display || !*display) xvfb = StartXvfb();
  }
  if (!UiStartup(onDisplay ? UiBackendKind::Display : UiBackendKind::Headless)) {
    std::fprintf(stderr, "the window layer did not start\n");
    StopXvfb(xvfb);
    return 1;
  }
  std::string res = (std::filesystem::temp_directory_path() / "qm-sample-res").string();
  std::filesystem::create_directories(res);
  RegisterSampleTemplate();
  WriteSampleToolBar(res);
  SetBitmapResourceFolder(res);
  std::unique_ptr<XProbe> probe = onDisplay ? XProbe::Open() : nullptr;
  CSampleDlg dlg;
  bool written = false;
  int passes = 0;
  UiTaskId task = AddUiTask(
      [&] {
        // The count rises only while the dialog is visible: visible passes 1 to 39 return here,
        // the 40th takes the picture.
        if (!dlg.m_hWnd || !dlg.IsWindowVisible() || ++passes < 40) return;
        PaintNow(dlg.m_hWnd);
        // The composed image gives the screenshot its size, and is itself written when there is no
        // probe or the window isn't found.
        Surface image = ComposeWindowImage(dlg.m_hWnd);
        if (probe) {
          unsigned long xw = probe->FindWindow("sample");
          if (xw) {
            image = probe->Screenshot(xw, image.Width(), image.Height());
            std::printf("taken from the display\n");
          }
        }
        written = WriteSurfacePng(image, out);
        // Reached after a failed write too, so DoModal still returns.
        dlg.EndDialog(IDOK);
      },
      10);
  dlg.DoModal();
  // The task refers to the probe and other locals, so it goes first.
  RemoveUiTask(task);
  // The probe and window layer close before the X server they may be using stops.
  probe.reset();
  UiShutdown();
  StopXvfb(xvfb);
  std::filesystem::remove_all(res);
  std::printf("%s %s\n", written ? "wrote" : "failed to write", out.c_str());
  return written ? 0 : 1;
}
