/*
 * Sets up a dialog that shows many kinds of controls at once, filled with fixed sample data and
 * partly drawn by the program. The template and the tool bar picture must be registered before the
 * dialog opens, because OnInitDialog looks up the controls by id and loads the tool bar by its
 * number. After that, painting is shared: OnPaint draws the background, OnCtlColor keeps labels
 * and boxes from covering it, and OnDrawItem paints the one button drawn by the dialog itself. The
 * ids in the template and in the handlers have to stay in step.
 */
#include "tests/platform/ui/controls/SampleDialog.h"

#include <fstream>

#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/BitmapResources.h"
#include "tests/platform/ui/controls/ControlsTestSupport.h"

namespace {

constexpr UINT kToolBar = 137;

// Moves each channel num/den of the way from a to b in integer steps; num 0 gives a, and den is
// held at 1 or more to avoid a division by zero. One third towards black turns RGB(0, 120, 215)
// into RGB(0, 80, 144).
COLORREF Mix(COLORREF a, COLORREF b, int num, int den) {
  auto m = [&](int x, int y) { return x + (y - x) * num / std::max(den, 1); };
  return RGB(m(GetRValue(a), GetRValue(b)), m(GetGValue(a), GetGValue(b)), m(GetBValue(a), GetBValue(b)));
}

// A picture button's face: a rounded, filled box with its caption.
void DrawButtonPicture(CBitmap& bitmap, CDC* like, CSize size, COLORREF fill, const char* caption) {
  CDC dc;
  dc.CreateCompatibleDC(like);
  // Made to match the given context, not the new memory one: a fresh memory context holds a
  // monochrome bitmap, and a bitmap matching it would have no colours.
  bitmap.CreateCompatibleBitmap(like, size.cx, size.cy);
  CBitmap* old = dc.SelectObject(&bitmap);
  // Fills the whole picture first, since the corners outside the rounded box would otherwise stay
  // undefined.
  dc.FillSolidRect(0, 0, size.cx, size.cy, RGB(208, 226, 246));
  CBrush brush(fill);
  CPen pen(PS_SOLID, 1, Mix(fill, RGB(0, 0, 0), 1, 3));
  CBrush* oldBrush = dc.SelectObject(&brush);
  CPen* oldPen = dc.SelectObject(&pen);
  dc.RoundRect(0, 0, size.cx, size.cy, 10, 10);
  // Brush and pen are taken out of the context before their objects are destroyed at the end of
  // the function; GDI does not delete an object that is still selected.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  CFont font;
  LOGFONT lf{};
  // A negative height asks for the height of the characters, without the internal leading of the
  // cell.
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "宋体");
  font.CreateFontIndirect(&lf);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  CRect r(0, 0, size.cx, size.cy);
  dc.DrawText(caption, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(oldFont);
  // The bitmap belongs to the caller and can be selected into only one context at a time, so it is
  // released here for later drawing.
  dc.SelectObject(old);
}

}  // namespace

// Order matters in a few places. The up-down control 1012 follows edit 1011 because UDS_AUTOBUDDY
// takes the window created just before it. Radio button 1008 opens a group with WS_GROUP, and the
// label after 1009 closes it with the same style. Labels and the group box use 0xFFFF because no
// code looks them up.
void RegisterSampleTemplate() {
  RegisterDialogTemplate(
      kSampleTemplate,
      DialogTemplateBuilder(0, 0, 356, 270, WS_POPUP | DS_CENTER)
          .Font(9, "宋体")
          .Label("用户名：", 0xFFFF, 10, 24, 40, 10)
          .Edit(1000, 52, 22, 90, 13)
          .Label("密码：", 0xFFFF, 10, 42, 40, 10)
          .Edit(1001, 52, 40, 90, 13, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
          .Label("顺序：", 0xFFFF, 10, 60, 40, 10)
          .ComboBox(1002, 52, 58, 90, 80)
          .Strings({"随机", "按学习时序", "按字母多少", "按字典升序", "按字典逆序"})
          .Label("词书：", 0xFFFF, 10, 78, 40, 10)
          .ComboBox(1003, 52, 76, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
          .Strings({"四级词汇", "六级词汇", "考研词汇"})
          .ListBox(1004, 152, 22, 80, 70)
          .Strings({"abandon", "ability", "able", "about", "above", "abroad", "absence", "absent"})
          .Control("SysListView32", "", 1005, 240, 22, 108, 70, LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP)
          .GroupBox("选项", 0xFFFF, 10, 96, 132, 52)
          .CheckBox("显示音标", 1006, 18, 108, 56, 10)
          .CheckBox("单词大写", 1007, 78, 108, 56, 10)
          .RadioButton("逐词浏览", 1008, 18, 124, 56, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP)
          .RadioButton("列表浏览", 1009, 78, 124, 56, 10)
          .Label("速度：", 0xFFFF, 152, 100, 30, 10, SS_LEFT | WS_GROUP)
          .Control("msctls_trackbar32", "", 1010, 180, 96, 100, 20, TBS_AUTOTICKS | TBS_TOP | WS_TABSTOP)
          .Label("组数：", 0xFFFF, 288, 100, 26, 10)
          .Edit(1011, 314, 98, 24, 13, ES_NUMBER | WS_BORDER | WS_TABSTOP)
          .Control("msctls_updown32", "", 1012, 336, 98, 10, 13,
                   UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS)
          .Label("进度：", 0xFFFF, 152, 124, 30, 10)
          .Control("msctls_progress32", "", 1013, 180, 123, 168, 10, 0)
          .Control("SCROLLBAR", "", 1014, 152, 138, 196, 10, SBS_HORZ)
          .Edit(1015, 10, 154, 132, 52, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
          .Control("SysAnimate32", "", 1016, 152, 154, 60, 40, ACS_TRANSPARENT | ACS_CENTER)
          .Control("BUTTON", "自绘按钮", 1017, 220, 156, 60, 16, BS_OWNERDRAW | WS_TABSTOP)
          .PushButton("PICTURE", 1018, 288, 156, 60, 16)
          .DefPushButton("确定", IDOK, 220, 190, 60, 16)
          .PushButton("取消", IDCANCEL, 288, 190, 60, 16)
          .Build());
}

void WriteSampleToolBar(const std::string& resFolder) {
  // Five 16x15 pictures: coloured discs and squares on a light face.
  const int w = 16 * 5, h = 15;
  // Must agree with the row size SolidBmp uses: 80 pixels take 240 bytes, already a multiple of
  // four, so no padding is added.
  int stride = (w * 3 + 3) / 4 * 4;
  std::string bmp = SolidBmp(w, h, RGB(240, 240, 240));
  const COLORREF colours[] = {RGB(0, 120, 215), RGB(16, 124, 16), RGB(232, 17, 35), RGB(255, 185, 0), RGB(136, 23, 152)};
  for (int i = 0; i < 5; ++i) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < 16; ++x) {
        int dx = x - 8, dy = y - 7;
        // Pictures 0, 2 and 4 are discs around (8, 7) with a radius of about 5.5 pixels; 1 and 3
        // are squares 11 pixels wide.
        bool inside = i % 2 == 0 ? dx * dx + dy * dy <= 30 : (dx >= -5 && dx <= 5 && dy >= -5 && dy <= 5);
        if (!inside) continue;
        // BMP files store the bottom row first, so picture row 0 goes to stored row 14. The pixels
        // start after the 54 header bytes, and picture i begins at column i * 16.
        size_t at = 54 + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(stride) + static_cast<size_t>(i * 16 + x) * 3;
        bmp[at] = static_cast<char>(GetBValue(colours[i]));
        bmp[at + 1] = static_cast<char>(GetGValue(colours[i]));
        bmp[at + 2] = static_cast<char>(GetRValue(colours[i]));
      }
    }
  }
  // The temporary stream is destroyed at the end of this statement, so the file is written out and
  // closed before the tool bar is registered.
  std::ofstream(resFolder + "/toolbar137.bmp", std::ios::binary) << bmp;
  // The five commands take the five pictures in order; the separator has none.
  RegisterToolBarResource(kToolBar, CSize(16, 15), {32771, 32772, ID_SEPARATOR, 32773, 32774, 32775});
}

BOOL CSampleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("sample");
  CRect r;
  GetWindowRect(&r);
  // Placed as the skinned dialogs place themselves: centred on the screen.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  placement.showCmd = SW_SHOWNORMAL;
  // Half of the space left over on each axis. The window keeps its size, as the right and bottom
  // edges are computed from the old width and height.
  int left = (GetSystemMetrics(SM_CXSCREEN) - r.Width()) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - r.Height()) / 2;
  placement.rcNormalPosition = CRect(left, top, left + r.Width(), top + r.Height());
  SetWindowPlacement(&placement);

  SetDlgItemText(1000, "张三");
  SetDlgItemText(1001, "secret");
  // These casts are not checked at run time, so each id must name a control of that class in the
  // template.
  static_cast<CComboBox*>(GetDlgItem(1002))->SetCurSel(1);
  static_cast<CComboBox*>(GetDlgItem(1003))->SetCurSel(0);
  static_cast<CListBox*>(GetDlgItem(1004))->SetCurSel(2);
  // Attaches m_list to the control the template created; the column and row calls below need that
  // window.
  m_list.SubclassDlgItem(1005, this);
  m_list.InsertColumn(0, "单词", LVCFMT_LEFT, 62);
  m_list.InsertColumn(1, "次数", LVCFMT_RIGHT, 40);
  const char* words[] = {"apple", "banana", "cherry", "grape", "lemon"};
  for (int i = 0; i < 5; ++i) {
    m_list.InsertItem(i, words[i]);
    CString n;
    // Gives the counts 3, 6, 9, 12 and 15.
    n.Format("%d", (i + 1) * 3);
    m_list.SetItemText(i, 1, n);
  }
  m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  CheckDlgButton(1006, BST_CHECKED);
  // Nothing else in the group is checked before this, so 1009 ends up as its only checked button.
  CheckDlgButton(1009, BST_CHECKED);
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(1010));
  slider->SetRange(1, 9);
  slider->SetTicFreq(1);
  slider->SetPos(5);
  auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(1012));
  // The range is set before the position, so that 4 is valid when it arrives. UDS_SETBUDDYINT then
  // shows the number in edit 1011.
  spin->SetRange(1, 10);
  spin->SetPos(4);
  auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(1013));
  progress->SetRange(0, 100);
  progress->SetPos(60);
  auto* bar = static_cast<CScrollBar*>(GetDlgItem(1014));
  // Range 0 to 99 with a page of 20 at position 30; the thumb can go no further than 99 - 20 + 1 =
  // 80.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 99, 20, 30, 0};
  bar->SetScrollInfo(&info);
  SetDlgItemText(1015, "第一行 The first line\r\n第二行\r\n第三行\r\n第四行\r\n第五行");
  // The result is not checked, so the dialog comes up whether or not the clip opens.
  static_cast<CAnimateCtrl*>(GetDlgItem(1016))->Open("zaz\\filecopy-missing.avi");
  m_picture.SubclassDlgItem(1018, this);
  // Swaps only the button type bits, turning the template's push button into one whose painting is
  // left to m_picture.
  m_picture.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
  CClientDC dc(this);
  DrawButtonPicture(m_picture.m_bitmap, &dc, CSize(90, 26), RGB(0, 120, 215), "图片按钮");
  DrawButtonPicture(m_picture.m_bitmapSel, &dc, CSize(90, 26), RGB(0, 84, 153), "图片按钮");
  // Comes after both pictures are drawn, because the button takes its size from the normal one, 90
  // by 26.
  m_picture.SizeToContent();
  m_toolbar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM);
  // Works only if WriteSampleToolBar has registered this number; it is the value of kToolBar.
  m_toolbar.LoadToolBar(137);
  return TRUE;
}

void CSampleDlg::OnPaint() {
  // Has to be created on every WM_PAINT, as it marks the area as painted; otherwise the message
  // would keep coming back.
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  // The skin: a vertical gradient with a title band.
  for (int y = 0; y < r.Height(); ++y) dc.FillSolidRect(0, y, r.Width(), 1, Mix(kSampleTop, kSampleBottom, y, r.Height()));
  // Drawn after the gradient, so it covers the top 24 rows. The title rectangle below has the same
  // height, which centres the text in the band.
  dc.FillSolidRect(0, 0, r.Width(), 24, kSampleBand);
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -14;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "黑体");
  font.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&font);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  CRect title(10, 0, r.Width(), 24);
  dc.DrawText("控件样例", -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // The local font must be out of the context before it is destroyed.
  dc.SelectObject(old);
}

HBRUSH CSampleDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // The dialog and its labels, boxes and bars are hollow over the picture.
  if (ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN) {
    // The text background is a separate setting from the brush; left opaque, each label would
    // paint a box behind its letters.
    if (dc) dc->SetBkMode(TRANSPARENT);
    // With a hollow brush the control erases nothing, so the gradient from OnPaint stays visible.
    // Stock objects belong to the system and are not deleted.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  // Edits and lists, among others, keep the default colours and an opaque background.
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CSampleDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  // Button 1018 is owner-drawn too once OnInitDialog has changed its style, so other ids must go
  // on to the base class.
  if (id != 1017) {
    CDialog::OnDrawItem(id, item);
    return;
  }
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect r(item->rcItem);
  // The pressed state selects a darker fill, the only difference between the two looks.
  bool pressed = (item->itemState & ODS_SELECTED) != 0;
  CBrush brush(pressed ? RGB(200, 90, 20) : RGB(240, 120, 40));
  CPen pen(PS_SOLID, 1, RGB(160, 70, 10));
  CBrush* oldBrush = dc->SelectObject(&brush);
  CPen* oldPen = dc->SelectObject(&pen);
  dc->Ellipse(&r);
  // The context belongs to the sender of the message, so it gets its own brush and pen back before
  // the local ones are destroyed.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetTextColor(RGB(255, 255, 255));
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText("自绘按钮", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
