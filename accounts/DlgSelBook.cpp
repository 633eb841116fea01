/*
 * Lets the learner choose a book and the study options, and keeps all of it in m_choice. Opening
 * the dialog fills the lists from ListBookEntries; picking a series only moves the selection in
 * the book list, while picking a book also resolves it and repaints the word count. OnOK reads the
 * controls and the selected book once more, has the choice saved, and closes only if that
 * succeeded.
 */
#include "accounts/DlgSelBook.h"

#include "accounts/BookShelf.h"
#include "accounts/LearnerApp.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/DialogTemplate.h"

void RegisterSelBookTemplate() {
  if (FindDialogTemplate(IDD_SELBOOK)) return;
  // Without LBS_SORT the entries keep the order they were added in. OnSelchangeSeriesList depends
  // on it, since it turns a row of the book index into a list index.
  const DWORD list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  RegisterDialogTemplate(
      IDD_SELBOOK, DialogTemplateBuilder(0, 0, 212, 247, WS_POPUP)
                       .Font(12, "宋体")
                       .Control("BUTTON", "sbqd", IDOK, 0, 0, 50, 14, BS_OWNERDRAW | WS_TABSTOP)
                       .Control("BUTTON", "sbqx", IDCANCEL, 0, 0, 50, 14, BS_OWNERDRAW | WS_TABSTOP)
                       .ListBox(IDC_BOOK_LIST, 0, 0, 159, 210, list)
                       .ComboBox(IDC_QUESTION_ORDER, 0, 0, 64, 50, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP)
                       .Strings({"随机", "按书中顺序", "按字母多少", "按字典升序", "按字典逆序"})
                       .CheckBox("", IDC_GROUPED, 0, 0, 8, 8, BS_AUTOCHECKBOX | WS_TABSTOP, WS_EX_STATICEDGE)
                       .Edit(IDC_PER_GROUP, 0, 0, 15, 10, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP)
                       .CheckBox("", IDC_ADD_FORGOTTEN, 0, 0, 8, 8, BS_AUTOCHECKBOX | WS_TABSTOP, WS_EX_STATICEDGE)
                       .ListBox(IDC_SERIES_LIST, 0, 0, 112, 77, list)
                       .Build());
}

BEGIN_MESSAGE_MAP(CDlgSelBook, CSkinDialog)
ON_LBN_SELCHANGE(IDC_BOOK_LIST, OnSelchangeBookList)
ON_LBN_DBLCLK(IDC_BOOK_LIST, OnDblclkBookList)
ON_LBN_SELCHANGE(IDC_SERIES_LIST, OnSelchangeSeriesList)
END_MESSAGE_MAP()

namespace {

// Without an application object the folder is empty, and paths built on it start at "\zaz".
CString AppWorkDir() { return LearnerApp() ? LearnerApp()->GetWorkDir() : CString(); }

}  // namespace

CDlgSelBook::CDlgSelBook(CWnd* parent)
    : CSkinDialog(IDD_SELBOOK, AppWorkDir() + "\\zaz\\bmp\\选择书库.bmp", parent) {
  RegisterSelBookTemplate();
  m_choice.m_strWorkDir = AppWorkDir();
  if (LearnerApp()) m_choice.m_strUserName = LearnerApp()->GetUserName();
  // These defaults reach the controls with the first data exchange.
  m_choice.m_bGrouped = 1;
  m_choice.m_strQuestionOrder = "按书中顺序";
  m_choice.m_nPerGroup = 20;
  m_choice.m_bAddForgotten = 0;
  // What the shipped library's first book holds, shown until the learner
  // selects a book.
  m_choice.m_strWordCount = "184";
  m_choice.m_strBookName = "新英语课程标准";
  m_fontCount.CreateFont(16, 8, 0, 0, 300, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "宋体");
}

CDlgSelBook::~CDlgSelBook() = default;

void CDlgSelBook::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  // Attaches the list members to their windows; until this has run they cannot take entries.
  DDX_Control(dx, IDC_SERIES_LIST, m_lstSeries);
  DDX_Control(dx, IDC_BOOK_LIST, m_lstBooks);
  DDX_Check(dx, IDC_GROUPED, m_choice.m_bGrouped);
  DDX_CBString(dx, IDC_QUESTION_ORDER, m_choice.m_strQuestionOrder);
  DDX_Text(dx, IDC_PER_GROUP, m_choice.m_nPerGroup);
  // A group of no words would divide by zero in the lessons; counts are 16-bit.
  DDV_MinMaxInt(dx, m_choice.m_nPerGroup, 1, 32767);
  DDX_Check(dx, IDC_ADD_FORGOTTEN, m_choice.m_bAddForgotten);
}

BOOL CDlgSelBook::OnInitDialog() {
  // Comes first because it runs the exchange that attaches the lists filled below.
  CSkinDialog::OnInitDialog();
  PlaceOnScreen();
  MoveControl(IDC_BOOK_LIST, 360, 109);
  MoveControl(IDC_SERIES_LIST, 93, 365);
  MoveControl(IDC_QUESTION_ORDER, 197, 103);
  MoveControl(IDC_GROUPED, 131, 162);
  MoveControl(IDC_PER_GROUP, 128, 209);
  MoveControl(IDC_ADD_FORGOTTEN, 131, 259);
  PlaceBitmapButton(m_btnOK, IDOK, 488, 544);
  PlaceBitmapButton(m_btnCancel, IDCANCEL, 628, 544);

  CBookEntries entries = ListBookEntries(m_choice.m_strWorkDir, m_choice.m_strUserName);
  for (const CString& book : entries.books) m_lstBooks.AddString(book);
  // Without the learner's database the books read so far stay listed, but the series list stays
  // empty and no book is selected.
  if (!entries.bLearnerOpened) return FALSE;
  for (const CBookSeries& series : kBookSeries) m_lstSeries.AddString(series.name);
  // Selections made here raise no notice: the count keeps its first text.
  m_lstSeries.SetCurSel(0);
  m_lstSeries.SetTopIndex(0);
  m_lstBooks.SetCurSel(0);
  m_lstBooks.SetTopIndex(0);
  return entries.bComplete;
}

void CDlgSelBook::OnSelchangeBookList() {
  int selected = m_lstBooks.GetCurSel();
  // A negative index means that nothing is selected.
  if (selected < 0) return;
  // The name has to be in m_choice before ResolveBook runs, as it is not passed along.
  m_lstBooks.GetText(selected, m_choice.m_strBookName);
  m_choice.ResolveBook("警告3", "警告4");
  // The background is erased too: the count is drawn transparent, so the old digits would
  // otherwise show through the new ones.
  InvalidateRect(&m_rcCount, TRUE);
}

void CDlgSelBook::OnDblclkBookList() { OnOK(); }

void CDlgSelBook::OnSelchangeSeriesList() {
  int selected = m_lstSeries.GetCurSel();
  if (selected < 0) return;
  CString name;
  m_lstSeries.GetText(selected, name);
  int position = SeriesPosition(name);
  // A position past the end of the list selects nothing.
  m_lstBooks.SetCurSel(position - 1);
  m_lstBooks.SetTopIndex(position - 1);
}

void CDlgSelBook::OnOK() {
  if (!UpdateData(TRUE)) return;
  int selected = m_lstBooks.GetCurSel();
  // Read again here because a book selected through the series list has not reached m_choice. With
  // nothing selected the earlier name stands.
  if (selected >= 0) m_lstBooks.GetText(selected, m_choice.m_strBookName);
  BOOL stored = m_choice.SaveStudyChoice();
  // The count of the book confirmed is shown, stored or not.
  Invalidate();
  // When saving fails the dialog stays open for another try.
  if (stored) CSkinDialog::OnOK();
}

void CDlgSelBook::OnPaint() {
  // The paint DC has to be made even when there is no picture, since it validates the window;
  // otherwise Windows would keep sending paint messages.
  CPaintDC dc(this);
  if (HasPicture()) {
    const CSize size = PictureSize();
    m_dibBack.Draw(&dc, 0, 0, size.cx, size.cy);
  }
  CFont* old = dc.SelectObject(&m_fontCount);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(m_rcCount.left, m_rcCount.top, "单词量=" + m_choice.m_strWordCount);
  // The member font must not stay selected in a DC that is about to go.
  dc.SelectObject(old);
}
