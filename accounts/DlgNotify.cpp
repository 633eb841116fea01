#include "accounts/DlgNotify.h"

#include "platform/ui/controls/DataExchange.h"
#include "platform/ui/controls/DialogTemplate.h"

void RegisterNotifyTemplate() {
  if (FindDialogTemplate(IDD_NOTIFY)) return;
  const DWORD books =
      LBS_SORT | LBS_NOSEL | LBS_NOTIFY | LBS_DISABLENOSCROLL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER;
  const DWORD words = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  RegisterDialogTemplate(IDD_NOTIFY, DialogTemplateBuilder(0, 0, 317, 156, WS_POPUP)
                                         .Font(10, "宋体")
                                         .PushButton("CEBHS", IDOK, 90, 140, 50, 14, BS_OWNERDRAW | WS_TABSTOP)
                                         .ListBox(IDC_NOTIFY_BOOKS, 5, 15, 80, 100, books)
                                         .ListBox(IDC_NOTIFY_WORDS, 130, 15, 160, 100, words)
                                         .Build());
}

namespace {
constexpr int kWordListLeft = 154;
constexpr int kWordListWidth = 302;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgNotify, CSkinDialog)
  ON_MESSAGE(kDueWordsWaiting, &CDlgNotify::OnDueWords)
END_MESSAGE_MAP()

CDlgNotify::CDlgNotify(const CString& workDir, std::shared_ptr<CDueWordHandOver> handOver, CWnd* parent)
    : CSkinDialog(IDD_NOTIFY, workDir + "\\zaz\\BMP\\主界面\\爱宾提醒.bmp", parent), m_handOver(std::move(handOver)) {
  RegisterNotifyTemplate();
}

void CDlgNotify::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_NOTIFY_WORDS, m_listWords);
  DDX_Control(dx, IDC_NOTIFY_BOOKS, m_listBooks);
}

BOOL CDlgNotify::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  if (m_handOver) m_handOver->Release(GetSafeHwnd());
  PlaceOnScreen();
  MoveControl(IDC_NOTIFY_BOOKS, 13, 106);
  // Wider than its template and a little to the left, so that a line's due
  // time shows whole beside the scroll bar inside the picture.
  MoveControl(IDC_NOTIFY_WORDS, kWordListLeft, 106, kWordListWidth);
  PlaceBitmapButton(m_btnOK, IDOK, 176, 270);
  return TRUE;
}

LRESULT CDlgNotify::OnDueWords(WPARAM, LPARAM) {
  if (!m_handOver || !GetSafeHwnd()) return 0;
  for (const DueWordEntry& entry : m_handOver->Take()) {
    m_listWords.AddString(entry.line);
    // A prefix search, as the list box offers it: an empty name is taken
    // only by an empty list.
    if (m_listBooks.FindString(-1, entry.book) == LB_ERR) m_listBooks.AddString(entry.book);
  }
  return 0;
}

void CDlgNotify::OnDestroy() {
  if (m_handOver) m_handOver->Close();
  CSkinDialog::OnDestroy();
}
