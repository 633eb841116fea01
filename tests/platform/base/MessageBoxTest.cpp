/*
 * Checks who answers a message box. With no handler the text goes to stderr as UTF-8 and the
 * default button is returned; with one installed, its return value is the answer, on other threads
 * too. Handler and title outlive a test, so each test sets the handler it needs first.
 */
#include "platform/base/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "tests/support/TestText.h"

namespace {

TEST(MessageBox, WithoutAHandlerWritesUtf8AndTakesTheDefaultButton) {
  SetMessageBoxHandler(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(AfxMessageBox("文件不能打开."), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "删除?", "提示", MB_YESNO | MB_ICONQUESTION), IDYES);
  OutputDebugStringA("调试\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(GbkToUtf8("文件不能打开.")), std::string::npos);
  EXPECT_NE(err.find(GbkToUtf8("提示")), std::string::npos);
  EXPECT_NE(err.find(GbkToUtf8("调试")), std::string::npos);

  // MB_DEFBUTTON3 picks the third button of the set: Cancel of Yes, No, Cancel, but Ignore of
  // Abort, Retry, Ignore. 0xF matches no set and gives IDOK.
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {0xF, IDOK},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << c.type;
}

TEST(MessageBox, TheInstalledHandlerAnswersFromAnyThread) {
  std::string seen;
  SetMessageBoxTitle("背单词");
  SetMessageBoxHandler([&](HWND, const char* text, const char* caption, UINT type) {
    seen = std::string(caption ? caption : "(null)") + "|" + text;
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  });
  int answer = 0;
  // Joining first makes answer and seen safe to read here.
  std::thread([&] { answer = AfxMessageBox("确定吗?", MB_YESNO); }).join();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(CString(seen.c_str()), CString("背单词|确定吗?"));
  // A null caption reaches the handler as null, whereas AfxMessageBox passed the title set above.
  EXPECT_EQ(MessageBox(nullptr, "x", nullptr, MB_OK), IDOK);
  EXPECT_EQ(seen, "(null)|x");
  // A file error reports itself through the same box, naming the file.
  CFileException(CFileException::fileNotFound, 2, "\\zaz\\x.bmp").ReportError();
  EXPECT_NE(seen.find("\\zaz\\x.bmp"), std::string::npos) << seen;
  // The handler holds a reference to the local seen, so it must go before the test returns.
  SetMessageBoxHandler(nullptr);
  SetMessageBoxTitle("");
}

}  // namespace
