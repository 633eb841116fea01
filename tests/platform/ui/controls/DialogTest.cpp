// A dialog from a template run modally and driven by keys and typed text:
// data exchange both ways, the framework's prompts, Tab, Enter and Esc.

#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/BitmapResources.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Dialog.h"
#include "platform/ui/controls/ListBox.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace {

constexpr UINT kTemplate = 9001;

// Radio button 105 carries WS_GROUP and 106 does not, so the two form one group, and the WS_GROUP
// on 107 ends it. The order of the calls is also the Tab order that the key steps of the tests
// rely on.
void RegisterTestTemplate() {
  RegisterDialogTemplate(kTemplate,
                         DialogTemplateBuilder(20, 20, 220, 125)
                             .Caption("测试")
                             .Font(9, "宋体")
                             .Edit(100, 10, 10, 100, 14)
                             .Edit(101, 10, 30, 40, 14)
                             .ComboBox(102, 10, 50, 100, 60)
                             .Strings({"随机", "按学习时序", "按字母多少"})
                             .ListBox(103, 120, 10, 90, 60)
                             .CheckBox("提醒", 104, 10, 70, 60, 10)
                             .RadioButton("甲", 105, 10, 85, 40, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
                             .RadioButton("乙", 106, 55, 85, 40, 10)
                             .PushButton("TESTB", 107, 120, 75, 40, 14, WS_GROUP | WS_TABSTOP)
                             .DefPushButton("确定", IDOK, 120, 100, 40, 14, WS_GROUP | WS_TABSTOP)
                             .PushButton("取消", IDCANCEL, 165, 100, 40, 14)
                             .Build());
}

// The initial member values are what the exchange loads into the controls, so the tests compare
// against them. A successful OK writes the edited values back into the same members.
class CTestDlg : public CDialog {
 public:
  CTestDlg() : CDialog(kTemplate) {}
  CString m_name = "张三";
  int m_count = 5;
  CString m_order = "按字";
  int m_check = 1;
  // A zero-based place within the radio group that starts at 105, so 1 stands for button 106.
  int m_radio = 1;
  CListBox m_list;
  CBitmapButton m_picture;
  // Neither a row nor the -1 of an empty selection, so a value of -2 shows that OnOK never ran.
  int m_listChoice = -2;
  // Runs at the end of OnInitDialog, when the controls exist and the list is filled, so a test can
  // inspect them or end the dialog early.
  std::function<void(CTestDlg&)> onInit;

 protected:
  // Runs in both directions: loading when the dialog opens, saving on OK. Each DDV check stands
  // directly after the DDX line for the same value, because a failed check returns the focus to
  // the control exchanged last.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 103, m_list);
    DDX_Text(dx, 100, m_name);
    DDV_MaxChars(dx, m_name, 10);
    DDX_Text(dx, 101, m_count);
    DDV_MinMaxInt(dx, m_count, 1, 10);
    DDX_CBString(dx, 102, m_order);
    DDX_Check(dx, 104, m_check);
    DDX_Radio(dx, 105, m_radio);
  }
  BOOL OnInitDialog() override {
    // The base call comes first because it runs the exchange that binds m_list to control 103; the
    // AddString calls below need that window.
    CDialog::OnInitDialog();
    // The picture names come from the button's caption plus a letter for the state: TESTB with U
    // and D matches the two files written in SetUp.
    m_picture.AutoLoad(107, this);
    m_list.AddString("apple");
    m_list.AddString("banana");
    m_list.SetCurSel(0);
    if (onInit) onInit(*this);
    return TRUE;
  }
  // Takes the selection before the base class can end the dialog. It also runs on an Enter whose
  // data check fails, so m_listChoice holds the value from the latest attempt.
  void OnOK() override {
    m_listChoice = m_list.GetCurSel();
    CDialog::OnOK();
  }
};

// A control that does not exist gives an empty string, so a wrong id shows up as a failed
// comparison and not as a crash.
CString TextOf(CWnd* dlg, int id) {
  CString text;
  if (CWnd* w = dlg->GetDlgItem(id)) w->GetWindowText(text);
  return text;
}

class DialogTest : public ControlsTest {
 protected:
  // The base class must start the user interface first. The bitmap folder has to be set before a
  // dialog opens, since AutoLoad looks for its pictures during OnInitDialog.
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterTestTemplate();
    // The bitmap files are found whatever the case of their names.
    m_temp.Write("res/testbu.bmp", SolidBmp(48, 20, RGB(10, 20, 30)));
    m_temp.Write("res/TestBD.BMP", SolidBmp(48, 20, RGB(200, 0, 0)));
    SetBitmapResourceFolder(m_temp.Host("res"));
  }
  void TearDown() override {
    SetBitmapResourceFolder({});
    ControlsTest::TearDown();
  }
};

// The steps are handed over before DoModal, which then blocks while its loop runs them. They
// capture locals by reference, which works because these outlive the modal loop. The first half
// provokes two failed checks, the second walks through the remaining controls by Tab.
TEST_F(DialogTest, ModalDialogTakesTypedTextTabEnterAndExchangesDataBothWays) {
  CTestDlg dlg;
  bool focusOnFirst = false;
  CString loaded[4];
  int loadedChecks[3] = {};
  CSize pictureSize;
  CRect placed;
  std::uint32_t pictureUp = 0, pictureDown = 0;
  RunSteps({
      [&] {
        // Returning false makes the task try this step again on its next run, so the script waits
        // here until the dialog is on the screen.
        if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
        // What UpdateData(FALSE) put into the controls.
        loaded[0] = TextOf(&dlg, 100);
        loaded[1] = TextOf(&dlg, 101);
        loaded[2] = TextOf(&dlg, 102);
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(102));
        loaded[3].Format("%d", combo->GetCurSel());
        loadedChecks[0] = static_cast<int>(dlg.IsDlgButtonChecked(104));
        loadedChecks[1] = static_cast<int>(dlg.IsDlgButtonChecked(105));
        loadedChecks[2] = static_cast<int>(dlg.IsDlgButtonChecked(106));
        CRect r;
        dlg.GetDlgItem(107)->GetWindowRect(&r);
        pictureSize = r.Size();
        PaintNow(dlg.GetDlgItem(107)->m_hWnd);  // painted now, however slow the run
        pictureUp = ComposeWindowImage(dlg.GetDlgItem(107)->m_hWnd).Pixel(5, 5);
        // Only sets the pressed state; the next step paints the button and reads the pixel for it.
        dlg.m_picture.SetState(TRUE);
        // Read before any key is sent, so it shows where the dialog itself put the focus.
        focusOnFirst = ::GetFocus() == ::GetDlgItem(dlg.m_hWnd, 100);
        dlg.GetWindowRect(&placed);
        Type(u8"李四ab");  // replaces the selected text
        return true;
      },
      [&] {
        PaintNow(dlg.GetDlgItem(107)->m_hWnd);
        pictureDown = ComposeWindowImage(dlg.GetDlgItem(107)->m_hWnd).Pixel(5, 5);
        // Released again, so that the button is back in its normal state for the rest of the
        // script.
        dlg.m_picture.SetState(FALSE);
        Key(VK_TAB);
        return true;
      },
      [&] {
        Type(u8"x7");
        return true;
      },
      [&] {
        // The answer is queued before the key. While a message box is up the task runs no step, so
        // a later step could never answer it.
        QueueMessageBoxAnswer(IDOK);
        Key(VK_RETURN);  // "x7" is no integer: the prompt, and the dialog stays
        return true;
      },
      [&] {
        Type(u8"12");  // the failing edit has the focus, its text selected
        return true;
      },
      [&] {
        QueueMessageBoxAnswer(IDOK);
        Key(VK_RETURN);  // 12 is out of 1..10
        return true;
      },
      [&] {
        // Replaces the selected "12" with a value inside 1..10, so the next Enter passes both
        // checks.
        Type(u8"7");
        Key(VK_TAB);  // to the combo box's field, its text selected
        return true;
      },
      [&] {
        Type(u8"按学习");
        Key(VK_TAB);  // to the list
        return true;
      },
      [&] {
        Key(VK_DOWN);  // banana
        Key(VK_TAB);   // to the check box
        return true;
      },
      [&] {
        Key(VK_SPACE);  // unchecks it
        Key(VK_TAB);    // into the radio group, at its checked button
        return true;
      },
      [&] {
        // Moves from 106 to 105 within the group and checks it, which the exchange later reads as
        // index 0.
        Key(VK_LEFT);  // the first radio button
        return true;
      },
      [&] {
        Key(VK_RETURN);  // the default button
        return true;
      },
  });
  INT_PTR result = dlg.DoModal();
  EXPECT_EQ(result, IDOK);
  // Fails if the dialog closed before the script was through, for example because an early Enter
  // was accepted.
  EXPECT_TRUE(StepsDone());

  EXPECT_EQ(loaded[0], CString("张三"));
  EXPECT_EQ(loaded[1], CString("5"));
  // The member holds only the first two characters, "按字". The load selects the entry that begins
  // with them, the third, hence index 2 below.
  EXPECT_EQ(loaded[2], CString("按字母多少")) << "the entry beginning with the text";
  EXPECT_EQ(loaded[3], CString("2"));
  EXPECT_EQ(loadedChecks[0], 1);
  EXPECT_EQ(loadedChecks[1], 0);
  EXPECT_EQ(loadedChecks[2], 1);
  // The template asks for 40 by 14 units, which is 60 by 21 pixels at this font's base of 6 by 12,
  // so 48 by 20 can only come from the bitmap.
  EXPECT_EQ(pictureSize, CSize(48, 20)) << "sized to the up picture";
  // Pixels read as 0xRRGGBB: 10, 20, 30 are 0A, 14, 1E, and the 200 of the down picture is C8.
  EXPECT_EQ(pictureUp, 0x0A141Eu) << "the up picture";
  EXPECT_EQ(pictureDown, 0xC80000u) << "pressed: the down picture";
  EXPECT_TRUE(focusOnFirst) << "the first tab stop has the focus";
  EXPECT_EQ(placed.left, (1024 - placed.Width()) / 2) << "not placed by its start: centred";
  EXPECT_EQ(placed.top, (768 - placed.Height()) / 2);

  EXPECT_EQ(dlg.m_name, CString("李四ab"));
  EXPECT_EQ(dlg.m_count, 7);
  // The typed text comes back as it stands and is not completed to the entry "按学习时序".
  EXPECT_EQ(dlg.m_order, CString("按学习"));
  EXPECT_EQ(dlg.m_check, 0);
  EXPECT_EQ(dlg.m_radio, 0);
  EXPECT_EQ(dlg.m_listChoice, 1);

  auto boxes = LogLines("box");
  // One box for each rejected Enter, "x7" and "12"; the last Enter raises none. Field 0 is the
  // first one after the time and kind.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0][0], Utf8(u8"请输入一个整数。"));
  EXPECT_EQ(boxes[1][0], Utf8(u8"请输入一个在 1 和 10 之间的整数。"));
}

// The typed text replaces the name in the edit only. Cancelling skips the save, so the member
// keeps its first value and no check can raise a prompt.
TEST_F(DialogTest, EscapeCancelsWithoutReadingTheControls) {
  CTestDlg dlg;
  RunSteps({
      [&] {
        if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
        Type(u8"变了");
        return true;
      },
      [&] {
        Key(VK_ESCAPE);
        return true;
      },
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_name, CString("张三"));
  EXPECT_TRUE(LogLines("box").empty());
}

// DoModal still returns the code given to EndDialog, although the call comes before the dialog is
// shown. The window is gone afterwards and the log has no window line.
TEST_F(DialogTest, EndDialogInsideOnInitDialogNeverShowsTheDialog) {
  CTestDlg dlg;
  dlg.onInit = [](CTestDlg& d) { d.EndDialog(IDCANCEL); };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(LogLines("window").empty());
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// A dialog hears its list control's clicks through an ON_NOTIFY entry.
class CNotifyDlg : public CDialog {
 public:
  CNotifyDlg() : CDialog(9002) {}
  int clicks = 0;

 protected:
  afx_msg void OnListClick(NMHDR* header, LRESULT* result) {
    // A notification from another id adds 100, so the expected total of 1 proves both the sender
    // and that there was a single click.
    clicks += header->idFrom == 300 ? 1 : 100;
    *result = 0;
    // Ends the modal loop with the code the test expects; without the notification DoModal would
    // not return IDOK.
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotifyDlg, CDialog)
  ON_NOTIFY(NM_CLICK, 300, OnListClick)
END_MESSAGE_MAP()

TEST_F(DialogTest, NotificationsReachTheDialogsMapEntries) {
  RegisterDialogTemplate(9002, DialogTemplateBuilder(0, 0, 100, 60)
                                   .Control("SysListView32", "", 300, 0, 0, 100, 60, LVS_REPORT | WS_BORDER)
                                   .Build());
  CNotifyDlg dlg;
  RunSteps({[&] {
    if (!dlg.m_hWnd || !dlg.IsWindowVisible()) return false;
    CRect r;
    dlg.GetDlgItem(300)->GetWindowRect(&r);
    // The injected mouse takes screen coordinates, so the point is offset from the list's window
    // rectangle.
    InjectMouseButton(MouseButton::Left, true, r.left + 10, r.top + 30);
    InjectMouseButton(MouseButton::Left, false, r.left + 10, r.top + 30);
    return true;
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.clicks, 1);
}

// What a learner types and picks shows in the interface's face, whose Latin
// letters are proportional, at the template's size; list boxes keep the
// template's fixed-width Latin letters for rows that line up columns. A
// field made without a dialog, given no font, reads at 14 pixels.
TEST_F(DialogTest, EditAndComboBoxesShowTypedLatinInTheInterfaceFace) {
  struct Drawn {
    int height;
    bool proportional;
  };
  // Measures with the control's own font in its own device context. In a fixed-width face four "i"
  // are as wide as four "M"; in a proportional one they are narrower. The former font is selected
  // back before the context goes away.
  auto drawnWith = [](CControlWnd* control) {
    CClientDC dc(control);
    CFont* old = dc.SelectObject(control->GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const bool proportional = dc.GetTextExtent("iiii").cx < dc.GetTextExtent("MMMM").cx;
    dc.SelectObject(old);
    return Drawn{static_cast<int>(tm.tmHeight), proportional};
  };
  std::vector<std::pair<int, Drawn>> seen;
  CTestDlg dlg;
  // Measures while the controls exist, then ends the dialog, so no steps are needed to close it.
  dlg.onInit = [&](CTestDlg& d) {
    for (int id : {100, 102, 103}) seen.emplace_back(id, drawnWith(static_cast<CControlWnd*>(d.GetDlgItem(id))));
    CEdit loose;
    loose.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 22), &d, 200);
    seen.emplace_back(200, drawnWith(&loose));
    // The window is destroyed here, before the local object that wraps it goes out of scope.
    loose.DestroyWindow();
    d.EndDialog(IDCANCEL);
  };
  dlg.DoModal();
  ASSERT_EQ(seen.size(), 4u);
  // At 96 dots per inch, 9 * 96 / 72 = 12.
  const int templatePixels = 12;  // 9 points
  for (auto [id, want] : {std::pair{100, Drawn{templatePixels, true}}, {102, Drawn{templatePixels, true}},
                          {103, Drawn{templatePixels, false}}, {200, Drawn{14, true}}}) {
    // The init-capture copies the id, because a structured binding could not be captured directly
    // before C++20.
    auto it = std::find_if(seen.begin(), seen.end(), [id = id](const auto& s) { return s.first == id; });
    ASSERT_NE(it, seen.end());
    EXPECT_EQ(it->second.height, want.height) << "control " << id;
    EXPECT_EQ(it->second.proportional, want.proportional) << "control " << id;
  }
}

// No template is registered under 4242. The result -1 sets this failure apart from IDOK and
// IDCANCEL.
TEST_F(DialogTest, MissingTemplateFails) {
  CDialog dlg(4242);
  EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(DialogTest, DialogUnitsUseFixedBaseUnitsOfTheTemplateFont) {
  struct Case {
    const char* face;
    int points;
    CRect dlu;
    CRect pixels;
  };
  const Case cases[] = {
      {"宋体", 9, CRect(0, 0, 40, 16), CRect(0, 0, 60, 24)},
      {"宋体", 10, CRect(0, 0, 303, 273), CRect(0, 0, 530, 444)},
      {"System", 10, CRect(4, 8, 8, 16), CRect(8, 16, 16, 32)},
      {"MS Sans Serif", 8, CRect(0, 0, 4, 8), CRect(0, 0, 6, 13)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogUnitsToPixels(c.dlu, DialogBaseUnits(c.face, c.points)), c.pixels) << c.face << " " << c.points;
  }
}

}  // namespace
