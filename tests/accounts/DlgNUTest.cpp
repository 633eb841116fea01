// The new-user form: its checks as one table, and the form itself run
// headless: presets, byte limits, the message and IDOK.

#include <gtest/gtest.h>

#include "accounts/DlgNU.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace {

TEST(NewUserForm, ChecksThePasswordsFirstThenTheName) {
  const char* const password = "请重新输入密码。";
  const char* const name = "请重新输入用户名。";
  struct Case {
    const char* name;
    const char* password;
    const char* repeated;
    const char* problem;
  } cases[] = {
      {"张三", "pw", "", password},  // a preset password and the repetition not typed yet
      {"张三", "", "", nullptr},     // an empty password is a password
      {"", "a", "b", password},      // only the password message
      {"", "x", "x", name},
      {"张三李四王五赵六", "123456789012", "123456789012", nullptr},  // 16 and 12 bytes
      {"   ", "p", "p", nullptr},    // blanks are a name
      {"Tom", "Pw", "pw", password},  // compared exactly
      {"\x9C\x5C", "p", "p", nullptr},  // a trail byte "\" is no separator
      {"a\\b", "p", "p", name}, {"a/b", "p", "p", name}, {"a:b", "p", "p", name}, {"a*b", "p", "p", name},
      {"a?b", "p", "p", name},  {"a\"b", "p", "p", name}, {"a<b", "p", "p", name}, {"a>b", "p", "p", name},
      {"a|b", "p", "p", name},  {"a\x01" "b", "p", "p", name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* problem = NewUserFormProblem(c.name, c.password, c.repeated);
    if (c.problem) {
      ASSERT_NE(problem, nullptr);
      EXPECT_STREQ(problem, c.problem);
    } else {
      EXPECT_EQ(problem, nullptr) << problem;
    }
  }
}

class NewUserDialog : public ControlsTest {};

TEST_F(NewUserDialog, PresetsLimitsAndTheMessageBeforeIDOK) {
  CDlgNU dlg(m_temp.Host().c_str());
  dlg.m_strUserName = "张三";
  dlg.m_strPassword = "pw";
  dlg.m_strRepeat = "stale";
  CString shown[3];
  bool focusOnOK = false;
  // Characters as the edit box receives them from the keyboard, one byte a message.
  auto TypeInto = [&](UINT id, const char* gbk) {
    HWND edit = ::GetDlgItem(dlg.m_hWnd, static_cast<int>(id));
    ::SetFocus(edit);
    for (const char* c = gbk; *c; ++c) ::SendMessage(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
  };
  CString limited;
  RunSteps({[&] {
              if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
              dlg.GetDlgItem(IDC_NU_NAME)->GetWindowText(shown[0]);
              dlg.GetDlgItem(IDC_NU_PASSWORD)->GetWindowText(shown[1]);
              dlg.GetDlgItem(IDC_NU_REPEAT)->GetWindowText(shown[2]);
              focusOnOK = ::GetFocus() == ::GetDlgItem(dlg.m_hWnd, IDOK);
              dlg.GetDlgItem(IDC_NU_NAME)->SetWindowText("");
              TypeInto(IDC_NU_NAME, "一二三四五六七八九");
              return true;
            },
            [&] {
              dlg.GetDlgItem(IDC_NU_NAME)->GetWindowText(limited);
              QueueMessageBoxAnswer(IDOK);
              Key(VK_RETURN);  // the repetition is still empty
              return true;
            },
            [&] {
              TypeInto(IDC_NU_REPEAT, "pw");
              return true;
            },
            [&] {
              Key(VK_RETURN);
              return true;
            }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(shown[0], CString("张三"));
  EXPECT_EQ(shown[1], CString("pw"));
  EXPECT_EQ(shown[2], CString()) << "the repetition always starts empty";
  EXPECT_TRUE(focusOnOK);
  EXPECT_EQ(limited, CString("一二三四五六七八")) << "the 9th character would cross 16 bytes";
  const auto boxes = LogLines("box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0][0], Utf8(u8"请重新输入密码。"));
  EXPECT_EQ(dlg.m_strUserName, CString("一二三四五六七八"));
  EXPECT_EQ(dlg.m_strPassword, CString("pw"));
}

}  // namespace
