/*
 * Runs the notebook screen as a thin layer over m_model: handlers pass a click or an edit to the
 * model and, when it reports success, renew the list or fields and repaint the word. The edit
 * fields are bound straight to model fields, so UpdateData moves text between screen and model in
 * both directions. Word, phonetics and meaning are not controls; OnPaint draws them over the
 * picture, which is why a change needs InvalidateRect as well. The model has to be open before the
 * list is filled.
 */
#include "study/DlgNBook.h"

#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/DataExchange.h"
#include "study/Mp3Export.h"
#include "study/Symbol.h"

namespace {

constexpr UINT kExit = IDCANCEL;
// Both rectangles enclose the three text lines that OnPaint draws from x 132 at y 140, 180 and
// 220; if those lines move, these areas must follow, or old text stays on the screen.
const CRect kWordArea(60, 110, 500, 300);
const CRect kChosenArea(126, 120, 490, 330);

struct ButtonPlace {
  UINT id;
  const char* caption;
  int x, y;
  int cx, cy;  // template size in dialog units
};
// In tab order after the exit button; the eight notebook buttons share one look.
const ButtonPlace kButtons[] = {
    {IDCANCEL, "NB_EXIT", 689, 533, 35, 14},
    {CDlgNBook::kPrev, "NB_LT", 487, 264, 25, 15},
    {CDlgNBook::kNext, "NB_NT", 487, 310, 25, 15},
    {CDlgNBook::kDelete, "NB_DEL", 487, 404, 25, 10},
    {CDlgNBook::kClear, "NB_CLR", 487, 356, 25, 10},
    {CDlgNBook::kStoreNote, "NB_CHG", 487, 455, 25, 10},
    {1030, "NB_NB1", 122, 50, 15, 10},
    {1031, "NB_NB1", 122 + 73, 50, 15, 10},
    {1032, "NB_NB1", 122 + 73 * 2, 50, 15, 10},
    {1033, "NB_NB1", 122 + 73 * 3, 50, 15, 10},
    {1034, "NB_NB1", 122 + 73 * 4, 50, 15, 10},
    {1035, "NB_NB1", 122 + 73 * 5, 50, 15, 10},
    {1036, "NB_NB1", 122 + 73 * 6, 50, 15, 10},
    {1037, "NB_NB1", 122 + 73 * 7, 50, 15, 10},
    {CDlgNBook::kExport, "NB_2mp3", 560, 547, 30, 11},
};

constexpr DWORD kButtonStyle = BS_OWNERDRAW | WS_TABSTOP;
constexpr DWORD kLineEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

}  // namespace

void RegisterNotebookTemplate() {
  if (FindDialogTemplate(IDD_NBOOK)) return;
  // An id that kButtons lacks adds no control. The halved pixel position is just a starting place,
  // since OnInitDialog places the button again from the same x and y.
  const auto button = [](DialogTemplateBuilder& b, UINT id) -> DialogTemplateBuilder& {
    for (const ButtonPlace& p : kButtons)
      if (p.id == id) return b.Control("BUTTON", p.caption, p.id, p.x / 2, p.y / 2, p.cx, p.cy, kButtonStyle);
    return b;
  };
  DialogTemplateBuilder b(0, 0, 298, 217, WS_POPUP);
  b.Font(10, "System");
  // The template's order is the tab order: the exit button first takes the focus.
  button(b, IDCANCEL);
  b.Edit(CDlgNBook::kPosition, 268, 113, 23, 12, kLineEdit);
  button(b, CDlgNBook::kPrev);
  button(b, CDlgNBook::kNext);
  b.Edit(CDlgNBook::kBookName, 245, 78, 75, 12, kLineEdit);
  button(b, CDlgNBook::kDelete);
  button(b, CDlgNBook::kClear);
  button(b, CDlgNBook::kStoreNote);
  b.Edit(CDlgNBook::kNote, 66, 191, 142, 66,
         ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
  for (UINT id = 1030; id <= 1037; ++id) button(b, id);
  button(b, CDlgNBook::kExport);
  b.ListBox(CDlgNBook::kWordList, 66, 130, 142, 60,
            LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP);
  RegisterDialogTemplate(IDD_NBOOK, b.Build());
}

BEGIN_MESSAGE_MAP(CDlgNBook, CSkinDialog)
  ON_EN_CHANGE(CDlgNBook::kPosition, OnGoToRecord)
  ON_BN_CLICKED(CDlgNBook::kPrev, OnPrevWord)
  ON_BN_CLICKED(CDlgNBook::kNext, OnNextWord)
  ON_BN_CLICKED(CDlgNBook::kDelete, OnDeleteWord)
  ON_BN_CLICKED(CDlgNBook::kClear, OnClearNotebook)
  ON_BN_CLICKED(CDlgNBook::kStoreNote, OnChangeNote)
  ON_BN_CLICKED(CDlgNBook::kExport, OnExportMp3)
  ON_LBN_SELCHANGE(CDlgNBook::kWordList, OnSelchangeWordList)
END_MESSAGE_MAP()

CDlgNBook::CDlgNBook(const CString& workDir, const CString& userName, const CString& positionItem)
    : CSkinDialog(IDD_NBOOK, workDir + "\\zaz\\bmp\\笔记本管理.bmp"),
      m_strWorkDir(workDir),
      m_strUserName(userName),
      m_strPositionItem(positionItem) {
  RegisterNotebookTemplate();
  m_fontText.CreateFont(16, 8, 0, 0, FW_LIGHT, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "宋体");
  m_fontSymbol.CreateFont(16, 8, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "RAZI");
}

void CDlgNBook::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Text(dx, kPosition, m_model.m_nPosition);
  DDX_Text(dx, kNote, m_model.m_strNote);
  DDX_Text(dx, kBookName, m_model.m_strBookName);
  DDX_Control(dx, kWordList, m_listWords);
}

BOOL CDlgNBook::OnInitDialog() {
  // The base call runs the first data exchange, which ties m_listWords to its control; FillList
  // could not work before it.
  CSkinDialog::OnInitDialog();
  PlaceOnScreen();
  MoveControl(kBookName, 490, 157);
  MoveControl(kPosition, 537, 226);
  MoveControl(kNote, 132, 382);
  MoveControl(kWordList, 133, 260);
  // m_buttons has 15 elements, one for each row of kButtons; a new row needs a larger array, or
  // this loop runs past its end.
  for (size_t i = 0; i < std::size(kButtons); ++i) PlaceBitmapButton(m_buttons[i], kButtons[i].id, kButtons[i].x, kButtons[i].y);

  if (!m_model.Open(m_strWorkDir, m_strUserName, m_strPositionItem)) {
    EndDialog(IDOK);
    return TRUE;
  }
  FillList();
  UpdateData(FALSE);
  return TRUE;
}

void CDlgNBook::FillList() {
  m_listWords.ResetContent();
  for (const CString& word : m_model.m_list) m_listWords.AddString(word);
  if (m_model.m_nListSel >= 0) m_listWords.SetCurSel(m_model.m_nListSel);
}

void CDlgNBook::ShowState(const CRect& area) {
  UpdateData(FALSE);
  InvalidateRect(&area, TRUE);
}

void CDlgNBook::OnGoToRecord() {
  if (m_model.m_nCount < 1) return;
  // UpdateData overwrites m_nPosition with the typed number, so the old one is kept and put back
  // before the model is asked to move. At position 3, typing 40 gives requested 40 and m_nPosition
  // 3 again; if GoToPosition refuses, the field returns to 3.
  const int old = m_model.m_nPosition;
  // A text that is no number has been refused with its message; the old number comes back.
  UpdateData(TRUE);
  const int requested = m_model.m_nPosition;
  m_model.m_nPosition = old;
  if (m_model.GoToPosition(requested)) {
    ShowState(kWordArea);
  } else {
    UpdateData(FALSE);
  }
}

void CDlgNBook::OnPrevWord() {
  if (!m_model.PrevWord()) return;
  ShowState(kWordArea);
  m_listWords.SetCurSel(m_model.m_nListSel);
}

void CDlgNBook::OnNextWord() {
  if (!m_model.NextWord()) return;
  ShowState(kWordArea);
  m_listWords.SetCurSel(m_model.m_nListSel);
}

void CDlgNBook::OnSelchangeWordList() {
  if (!m_model.SelectListEntry(m_listWords.GetCurSel())) return;
  InvalidateRect(&kChosenArea, TRUE);
  UpdateData(FALSE);
}

void CDlgNBook::OnChangeNote() {
  // The typed note and book name reach the model's strings through this exchange; without it
  // StoreNote would get the old texts.
  UpdateData(TRUE);
  m_model.StoreNote(m_model.m_strNote, m_model.m_strBookName);
}

void CDlgNBook::OnDeleteWord() {
  if (!m_model.DeleteWord()) return;
  // FillList clears the list box, so the highlighted row is read first. If five rows become four,
  // row 2 is highlighted again and now holds the next word, while row 4 no longer exists and
  // FillList's own choice stays.
  int sel = m_listWords.GetCurSel();
  FillList();
  if (sel >= 0 && sel < m_listWords.GetCount()) m_listWords.SetCurSel(sel);
  ShowState(kWordArea);
}

void CDlgNBook::OnClearNotebook() {
  if (!m_model.ClearNotebook()) return;
  FillList();
  ShowState(kWordArea);
}

void CDlgNBook::OnSelectNotebook(int n) {
  if (!m_model.SwitchNotebook(n)) return;
  FillList();
  ShowState(kWordArea);
}

BOOL CDlgNBook::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The eight notebook ids are consecutive, so the offset gives the number: 1032 becomes notebook
  // 3. Returning TRUE ends the handling; other commands go on to the base class.
  if (id >= kNotebook1 && id < kNotebook1 + 8 && HIWORD(wParam) == BN_CLICKED) {
    OnSelectNotebook(static_cast<int>(id - kNotebook1) + 1);
    return TRUE;
  }
  return CSkinDialog::OnCommand(wParam, lParam);
}

void CDlgNBook::OnExportMp3() {
  if (m_model.m_nCount < 1 || !m_model.IsOpen()) return;
  CNotebookModel::CExportWalk walk(m_model);
  RunMp3Export(m_strWorkDir, walk, this, "警告2");
}

// Neither the base class nor EndDialog is called, so the screen stays open after Enter.
void CDlgNBook::OnOK() {
  m_model.ClearList();
  m_listWords.ResetContent();
}

void CDlgNBook::OnCancel() {
  m_listWords.ResetContent();
  m_model.Close();
  EndDialog(IDCANCEL);
}

void CDlgNBook::OnPaint() {
  CPaintDC dc(this);
  // The picture goes down first because it would cover the texts; the transparent mode then keeps
  // it visible around the letters.
  if (HasPicture()) {
    const CSize size = PictureSize();
    m_dibBack.Draw(&dc, 0, 0, size.cx, size.cy);
  }
  CFont* oldFont = dc.SelectObject(&m_fontText);
  int oldMode = dc.SetBkMode(TRANSPARENT);
  dc.TextOut(132, 140, m_model.m_strWord);
  dc.TextOut(132, 220, m_model.m_strMeaning);
  dc.SelectObject(&m_fontSymbol);
  if (!m_model.m_strSymbol.IsEmpty()) dc.TextOut(132, 180, CSymbol().ToPhoneticFont(m_model.m_strSymbol));
  dc.SelectObject(oldFont);
  dc.SetBkMode(oldMode);
}
