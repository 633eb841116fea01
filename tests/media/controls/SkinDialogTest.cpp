// The skinned-dialog frame, headless: a dialog sized to its picture and
// centred with its offset, the picture as its face, controls at pixel
// places, bitmap buttons by caption; without its picture it keeps a usable
// size and face and Esc still leaves it.

#include <gtest/gtest.h>

#include "media/controls/SkinDialog.h"
#include "platform/ui/controls/BitmapResources.h"
#include "platform/ui/controls/DialogTemplate.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"
#include "tests/support/JpegTestFile.h"

namespace {

constexpr UINT kTemplate = 9301;

class CTestSkinDlg : public CSkinDialog {
 public:
  CTestSkinDlg(const CString& picture, int offset) : CSkinDialog(kTemplate, picture), m_offset(offset) {}
  CBitmapButton m_ok;
  CBitmapButton m_cancel;

 protected:
  BOOL OnInitDialog() override {
    CSkinDialog::OnInitDialog();
    PlaceOnScreen(m_offset);
    MoveControl(1013, 120, 65);
    MoveControl(1014, 120, 155, 115, 19);
    PlaceBitmapButton(m_ok, IDOK, 56, 200);
    PlaceBitmapButton(m_cancel, IDCANCEL, 167, 200);
    return TRUE;
  }
  int m_offset;
};

class SkinDialogTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterDialogTemplate(kTemplate, DialogTemplateBuilder(0, 0, 134, 100, WS_POPUP)
                                          .Font(10, "System")
                                          .PushButton("SKOK", IDOK, 5, 80, 30, 14)
                                          .PushButton("SKNO", IDCANCEL, 50, 80, 30, 14)
                                          .Edit(1013, 10, 10, 65, 10)
                                          .Edit(1014, 10, 30, 65, 10)
                                          .Build());
    m_temp.Write("res/skoku.bmp", SolidBmp(67, 49, RGB(0, 128, 0)));
    m_temp.Write("res/skokd.bmp", SolidBmp(67, 49, RGB(0, 64, 0)));
    m_temp.Write("res/skokf.bmp", SolidBmp(67, 49, RGB(0, 200, 0)));
    SetBitmapResourceFolder(m_temp.Host("res"));
  }
  void TearDown() override {
    SetBitmapResourceFolder({});
    ControlsTest::TearDown();
  }
  static CRect RectOf(CWnd* wnd) {
    CRect r;
    wnd->GetWindowRect(&r);
    return r;
  }
};

TEST(SkinPicture, ReadAsJpegOnlyForJpgPathsAndAsBmpOtherwise) {
  TempFolder temp;
  temp.Write("face.bmp", SolidBmp(30, 20, RGB(1, 2, 3)));
  temp.Write("face.jpg", JpegBytes(40, 10, 200, 10, 10));
  temp.Write("jpeg-named.bmp", JpegBytes(40, 10, 200, 10, 10));
  struct Case {
    const char* file;
    bool loaded;
    CSize size;
  };
  for (const Case& c : {Case{"face.bmp", true, CSize(30, 20)}, Case{"face.jpg", true, CSize(40, 10)},
                        Case{"jpeg-named.bmp", false, CSize(0, 0)}, Case{"none.bmp", false, CSize(0, 0)},
                        Case{"none.jpg", false, CSize(0, 0)}}) {
    SCOPED_TRACE(c.file);
    QueueMessageBoxAnswer(IDOK);  // a file that is no BMP is reported by the reader
    CDib dib;
    EXPECT_EQ(LoadSkinPicture(dib, temp.Host(c.file).c_str()), c.loaded);
    EXPECT_EQ(dib.GetDimensions(), c.size);
  }
}

TEST_F(SkinDialogTest, SizedToItsPictureCentredWithOffsetControlsAtTheirPixels) {
  m_temp.Write("skin.bmp", SolidBmp(300, 270, RGB(90, 60, 30)));
  for (int offset : {0, 6}) {
    SCOPED_TRACE(offset);
    CTestSkinDlg dlg(m_temp.Host("skin.bmp").c_str(), offset);
    CRect window, edit, sized, ok, cancel;
    std::uint32_t face = 0, button = 0;
    RunSteps({[&] {
      if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
      window = RectOf(&dlg);
      edit = RectOf(dlg.GetDlgItem(1013));
      sized = RectOf(dlg.GetDlgItem(1014));
      ok = RectOf(dlg.GetDlgItem(IDOK));
      cancel = RectOf(dlg.GetDlgItem(IDCANCEL));
      PaintNow(dlg.m_hWnd);
      const Surface image = ComposeWindowImage(dlg.m_hWnd);
      face = image.Pixel(5, 5);
      button = image.Pixel(60, 205);
      Key(VK_ESCAPE);
      return true;
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(window, CRect(362 + offset, 249 + offset, 662 + offset, 519 + offset));
    EXPECT_EQ(edit.TopLeft(), window.TopLeft() + CPoint(120, 65));
    EXPECT_EQ(edit.Size(), DialogUnitsToPixels(CRect(0, 0, 65, 10), DialogBaseUnits("System", 10)).Size())
        << "the template size kept";
    EXPECT_EQ(sized, CRect(sized.TopLeft(), CSize(115, 19)));
    EXPECT_EQ(ok, CRect(window.TopLeft() + CPoint(56, 200), CSize(67, 49))) << "sized to its up picture";
    EXPECT_EQ(cancel.TopLeft(), window.TopLeft() + CPoint(167, 200)) << "no pictures: a plain button";
    EXPECT_EQ(face, 0x5A3C1Eu) << "the picture is the face";
    EXPECT_EQ(button, 0x00C800u) << "the first tab stop, focused: its focus picture";
  }
}

TEST_F(SkinDialogTest, MissingPictureKeepsAUsableDialogThatEscLeaves) {
  CTestSkinDlg dlg(m_temp.Host("missing.bmp").c_str(), 6);
  CRect window, sized;
  CString typed;
  RunSteps({[&] {
              if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
              window = RectOf(&dlg);
              sized = RectOf(dlg.GetDlgItem(1014));
              dlg.GetDlgItem(1013)->SetFocus();
              Type(u8"abc");
              return true;
            },
            [&] {
              dlg.GetDlgItem(1013)->GetWindowText(typed);
              Key(VK_ESCAPE);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(StepsDone());
  EXPECT_FALSE(dlg.HasPicture());
  EXPECT_GT(window.Width(), 0);
  EXPECT_GT(window.Height(), 0);
  EXPECT_LE(sized.right, window.right) << "every control placed lies inside";
  EXPECT_LE(sized.bottom, window.bottom);
  EXPECT_EQ(window.left, (1024 - window.Width()) / 2 + 6);
  EXPECT_EQ(typed, CString("abc"));
}

}  // namespace
