// The answer and formula boxes on a headless host: typed text (double-byte
// characters included), the Enter message by mode after the start-up delay,
// Tab handed to the host, and closing when the pointer leaves.

#include <gtest/gtest.h>

#include "media/controls/Editf.h"
#include "media/controls/Maskedit.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowApi.h"
#include "tests/media/controls/HostWindow.h"
#include "tests/support/TestText.h"

namespace {

class EditfTest : public ::testing::Test, public HostFixture {
 protected:
  void Open(CEditf& box, int mode = 0) {
    box.m_nMode = mode;
    box.m_wParam = 3;
    box.m_lParam = 7;
    box.m_hTarget = host.GetSafeHwnd();
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 210, 40), &host, 1201));
    box.SetFocus();
  }
  // Typed text is UTF-8 at the keyboard's edge; literals here are GBK.
  void Type(const char8_t* utf8) {
    InjectText(reinterpret_cast<const char*>(utf8));
    Pump();
  }
  void Press(UINT vk) {
    InjectKey(vk, true);
    InjectKey(vk, false);
    Pump();
  }
  std::vector<SeenMessage> Posted(UINT message) {
    std::vector<SeenMessage> out;
    for (const auto& m : host.Take())
      if (m.message == message) out.push_back(m);
    return out;
  }
};

TEST_F(EditfTest, TypedTextWithDoubleByteCharactersIsReadOnEnter) {
  CEditf box;
  Open(box);
  Type(u8"cat猫");
  nowMs += 800;
  Press(VK_RETURN);
  const auto posted = Posted(UM_FILLERANSWER);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, 3u);
  EXPECT_EQ(posted[0].lParam, 7);
  EXPECT_EQ(box.m_strText, CString("cat猫"));
  CString shown;
  box.GetWindowText(shown);
  EXPECT_EQ(shown, CString("cat猫"));  // Enter typed no character
}

TEST_F(EditfTest, EnterBeforeTheDelayPostsNothing) {
  struct Case {
    bool formula;
    int waitMs;
    size_t posts;
  };
  for (const Case& c : {Case{false, 799, 0}, Case{false, 800, 1}, Case{true, 199, 0}, Case{true, 200, 1}}) {
    SCOPED_TRACE(testing::Message() << (c.formula ? "formula " : "answer ") << c.waitMs);
    CEditf plain;
    CMaskedit formula;
    CEditf& box = c.formula ? formula : plain;
    Open(box);
    Type(u8"12");
    nowMs += static_cast<std::uint64_t>(c.waitMs);
    Press(VK_RETURN);
    EXPECT_EQ(Posted(c.formula ? UM_MASKFILLERANSWER : UM_FILLERANSWER).size(), c.posts);
    EXPECT_EQ(box.m_strText, c.posts ? CString("12") : CString());
    box.DestroyWindow();
  }
}

TEST_F(EditfTest, ModeChoosesTheMessage) {
  struct Case {
    int mode;
    UINT message;
    WPARAM wParam;
  };
  for (const Case& c : {Case{0, UM_FILLERANSWER, 3}, Case{1, UM_GOTOGROUP, 3}, Case{2, UM_GOTOWORD, 3},
                        Case{3, UM_ANSWERENTERED, 3}, Case{4, UM_ANSWERENTERED, 4}}) {
    SCOPED_TRACE(c.mode);
    CEditf box;
    Open(box, c.mode);
    nowMs += 1000;
    Press(VK_RETURN);
    const auto posted = Posted(c.message);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, c.wParam);
    EXPECT_EQ(posted[0].lParam, 7);
    box.DestroyWindow();
  }
}

TEST_F(EditfTest, TabGoesToTheHostFromTheAnswerBoxOnly) {
  CEditf plain;
  Open(plain);
  Press(VK_TAB);
  auto keys = Posted(WM_KEYDOWN);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_TAB));
  EXPECT_EQ(keys[0].lParam, 1);  // the repeat count
  // A Tab with another flag (a repeat) is not handed on.
  InjectKey(VK_TAB, true, true);
  Pump();
  EXPECT_TRUE(Posted(WM_KEYDOWN).empty());
  plain.DestroyWindow();

  CMaskedit formula;
  Open(formula);
  Press(VK_TAB);
  EXPECT_TRUE(Posted(WM_KEYDOWN).empty());
}

TEST_F(EditfTest, LeavingClosesTheBoxOnlyWhenItsFlagIsSet) {
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    CEditf box;
    Open(box);
    box.m_pCloseOnLeave = &flag;
    CRect onScreen;
    box.GetWindowRect(&onScreen);
    InjectMouseMove(onScreen.left + 5, onScreen.top + 5);
    Pump();
    InjectMouseMove(onScreen.left + 5, onScreen.bottom + 40);
    Pump();
    Pump();
    EXPECT_EQ(::IsWindow(box.GetSafeHwnd()) != FALSE, flag == 0);
    if (box.GetSafeHwnd()) box.DestroyWindow();
  }
}

TEST_F(EditfTest, FormulaBoxKeepsTheTemplateAndObeysTheMask) {
  CMaskedit box;
  box.m_strRequired = "=";
  box.m_strMask = "0123456789+-*/()=";
  Open(box);
  box.SetWindowText("=");
  box.SetSel(0, 0);
  Type(u8"12x");  // x is not in the mask
  box.SetSel(3, 3);
  Type(u8"3+4");  // no operator at the end but ")"
  CString text;
  box.GetWindowText(text);
  EXPECT_EQ(text, CString("12=34"));
  box.SetSel(2, 2);
  Press(VK_DELETE);  // would delete the template's "="
  box.SetSel(3, 3);
  Type(u8"\b");  // likewise
  box.GetWindowText(text);
  EXPECT_EQ(text, CString("12=34"));
  box.SetSel(1, 1);
  Type(u8"猫");  // not in the mask: neither byte arrives
  Type(u8"\b");  // an ordinary character may go
  box.GetWindowText(text);
  EXPECT_EQ(text, CString("2=34"));
}

TEST_F(EditfTest, FormulaBoxWithoutMaskTakesDoubleByteCharacters) {
  CMaskedit box;
  Open(box);
  Type(u8"a猫=");
  CString text;
  box.GetWindowText(text);
  EXPECT_EQ(text, CString("a猫="));
}

}  // namespace
