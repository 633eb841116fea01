// The skinned sample dialog with every control: it lays out and paints, the
// labels are hollow over the picture, and a shot of it is written.

#include <cstdlib>
#include <filesystem>

#include "platform/gdi/PngWriter.h"
#include "platform/ui/controls/BitmapResources.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/platform/ui/controls/SampleDialog.h"

namespace {

using SampleDialogTest = ControlsTest;

TEST_F(SampleDialogTest, SkinnedDialogWithEveryControlPaints) {
  RegisterSampleTemplate();
  std::filesystem::create_directories(m_temp.Host("res"));
  WriteSampleToolBar(m_temp.Host("res"));
  SetBitmapResourceFolder(m_temp.Host("res"));
  CSampleDlg dlg;
  Surface shot;
  CRect placed;
  int passes = 0;
  RunSteps({[&] {
    // A few passes of the loop paint every control first.
    if (!dlg.m_hWnd || !dlg.IsWindowVisible() || ++passes < 10) return false;
    PaintNow(dlg.m_hWnd);
    shot = ComposeWindowImage(dlg.m_hWnd);
    dlg.GetWindowRect(&placed);
    dlg.EndDialog(IDOK);
    return true;
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  SetBitmapResourceFolder({});
  ASSERT_GT(shot.Width(), 0);
  // Centred on the 1024x768 screen.
  EXPECT_EQ(placed.left, (1024 - placed.Width()) / 2);
  EXPECT_EQ(placed.top, (768 - placed.Height()) / 2);
  // The title band of the picture, and the picture showing through a hollow
  // label's background (left of "用户名：", at its top row).
  EXPECT_EQ(shot.Pixel(300, 4), ColorToPixel(kSampleBand));
  CSize base = DialogBaseUnits("宋体", 9);
  CRect label = DialogUnitsToPixels(CRect(10, 24, 50, 34), base);
  std::uint32_t beneath = shot.Pixel(label.right - 1, label.top);
  EXPECT_NE(beneath, ColorToPixel(RGB(240, 240, 240))) << "no face colour under a hollow label";
  EXPECT_EQ(beneath, shot.Pixel(label.right + 1, label.top)) << "the same picture on both sides of its edge";
  if (const char* dir = std::getenv("QM_BINARY_DIR")) {
    std::filesystem::create_directories(std::string(dir) + "/shots");
    WriteSurfacePng(shot, std::string(dir) + "/shots/sample_dialog.png");
  }
}

}  // namespace
