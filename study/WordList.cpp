/*
 * Paints lesson rows and example sentences as owner-drawn list items and answers the mouse. The
 * texts live in a row store while the base list keeps a state per row, so the store's row count is
 * taken up before painting, a press or a state change. A press goes to the base list first and, if
 * still held after a short wait, becomes a drag that carries the row number as text. The sentence
 * list reuses the store, the selection test and the background brush, but draws its rows and
 * handles clicks and presses itself.
 */
#include "study/WordList.h"

#include <algorithm>
#include <cstring>

#include "accounts/WordListRows.h"
#include "engine/EngineApp.h"
#include "media/PrivateMessages.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/controls/DragDrop.h"
#include "study/SoundLibrary.h"
#include "study/Symbol.h"

namespace {

// One line, vertically centred, no prefix, not clipped, ellipsis at the end.
constexpr UINT kCellFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS;
constexpr UINT kSentenceFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS | DT_VCENTER;
// The drag's memory block grows in steps of this size.
constexpr size_t kDragBlock = 4096;

void MakeFont(CFont& font, const char* face, int height, int width, int weight, BYTE charset, BYTE underline = 0) {
  font.CreateFont(height, width, 0, 0, weight, 0, underline, 0, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, face);
}

}  // namespace

BEGIN_MESSAGE_MAP(CWordList, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

CWordList::CWordList(CEngineApp& app, const CString& wordSoundDir, CLessonWordList* rows)
    : m_sound(app, wordSoundDir), m_app(app), m_pRows(rows) {
  // Without a lesson's rows the list owns a store, so m_pRows is set from here on and the methods
  // use it untested. A store passed in must outlive the list, which keeps only the pointer.
  if (!m_pRows) {
    m_ownRows = std::make_unique<CLessonWordList>();
    m_pRows = m_ownRows.get();
  }
  MakeFont(m_fontWord, "宋体", 16, 8, FW_NORMAL, GB2312_CHARSET);
  MakeFont(m_fontSymbol, "RAZI", 18, 8, FW_LIGHT, DEFAULT_CHARSET);
  MakeFont(m_fontMeaning, "宋体", 16, 8, FW_LIGHT, GB2312_CHARSET);
  MakeFont(m_fontMark, "Wingdings", 18, 10, FW_NORMAL, DEFAULT_CHARSET);
  // The brush copies the colour's present value: changing m_crBackEven later needs the brush
  // deleted and created again.
  m_brBack.CreateSolidBrush(m_crBackEven);
}

CWordList::~CWordList() = default;

void CWordList::SyncRows() {
  size_t count = static_cast<size_t>(m_pRows->GetItemCount());
  // Equal counts end here, so a store whose texts changed but not their number keeps the row
  // states.
  if (m_rows.size() == count) return;
  m_rows.resize(count);
  // A mark past the new end is dropped: 7 with 5 rows left becomes -1.
  if (m_mark >= static_cast<int>(count)) m_mark = -1;
  UpdateScroll();
}

BOOL CWordList::SetItemState(int row, UINT state, UINT mask) {
  // Rows just added to the store are unknown to the base list until this call.
  SyncRows();
  return CListCtrl::SetItemState(row, state, mask);
}

int CWordList::PlayWordSound(const CString& word) {
  // Copied at each call, so that a change of this list's switch reaches m_sound.
  m_sound.m_bSound = m_bSound;
  return m_sound.PlayWordSound(word);
}

// A row out of range counts as unselected. A drop highlight counts as selected, so both are drawn
// in the same colours.
bool CWordList::IsRowSelected(int row) const {
  return row >= 0 && row < static_cast<int>(m_rows.size()) &&
         (m_rows[static_cast<size_t>(row)].state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
}

void CWordList::Paint(CDC& dc) {
  SyncRows();
  CListCtrl::Paint(dc);
}

void CWordList::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  int saved = dc->SaveDC();
  const int row = static_cast<int>(item->itemID);
  const CRect rc(item->rcItem);
  const bool selected = IsRowSelected(row);

  dc->FillSolidRect(&rc, row % 2 ? m_crBackOdd : m_crBackEven);
  if (selected) {
    // Set once for the whole row: the cells below choose a text colour of their own only when the
    // row is not selected.
    dc->SetTextColor(m_crSelText);
    dc->SetBkColor(m_crSelBack);
    dc->FillSolidRect(&rc, m_crSelBack);
  } else {
    // Odd rows too: the text cells keep the even colour.
    dc->SetBkColor(m_crBackEven);
  }

  CFont* oldFont = nullptr;
  if (GetItemText(row, WordColumn::Mark) == "true") {
    oldFont = dc->SelectObject(&m_fontMark);
    COLORREF text = dc->SetTextColor(kMarkColour);
    // The mark's column ends at x = 25 whatever the horizontal scroll.
    CRect mark(rc.left, rc.top, 25, rc.bottom);
    dc->DrawText("O", &mark, kCellFormat | DT_CENTER);
    // Puts back the colour from before the mark, which the cells of a selected row rely on.
    dc->SetTextColor(text);
  }

  CFont* previous = dc->SelectObject(&m_fontWord);
  // The font to restore at the end is the one found before the first selection: the mark step has
  // it if a mark was drawn, otherwise this selection returned it.
  if (!oldFont) oldFont = previous;
  if (!selected) dc->SetTextColor(m_crWord);
  // The word shows only while its recall column reads "false"; another text, even an empty one,
  // leaves the cell blank. OnClick writes "false" to reveal it.
  if (GetItemText(row, WordColumn::SpellRecall) == "false") {
    CString word = GetItemText(row, WordColumn::Word);
    if (m_bUpcase) word.MakeUpper();
    // The cells have fixed offsets from the row's left edge and so move with it: at rc.left = -30
    // the word spans x = -10 to 120.
    CRect cell(rc.left + 20, rc.top, rc.left + 150, rc.bottom);
    dc->DrawText(word, &cell, kCellFormat);
  }

  dc->SelectObject(&m_fontMeaning);
  if (!selected) dc->SetTextColor(m_crMeaning);
  if (GetItemText(row, WordColumn::MeaningRecall) == "false") {
    CRect cell(rc.left + 150, rc.top, rc.left + 390, rc.bottom);
    dc->DrawText(GetItemText(row, WordColumn::Meaning), &cell, kCellFormat);
  }

  dc->SelectObject(&m_fontSymbol);
  if (!selected) dc->SetTextColor(m_crSymbol);
  if (m_bSymbol) {
    CRect cell(rc.left + 390, rc.top, rc.left + 500, rc.bottom);
    CSymbol().DrawPhonetic(dc, GetItemText(row, WordColumn::Symbol), &cell, kCellFormat);
  }

  dc->SelectObject(oldFont);
  dc->RestoreDC(saved);
}

void CWordList::OnClick(NMHDR*, LRESULT* result) {
  int row = GetSelectionMark();
  if (row < 0) row = 0;
  // Posted rather than sent, so the parent handles it from its message queue and not inside this
  // call.
  if (CWnd* parent = GetParent()) parent->PostMessage(UM_WORDSELECTED, static_cast<WPARAM>(row), 0);
  // The result is not used: the row is revealed and stamped even when no clip was played.
  PlayWordSound(GetItemText(row, WordColumn::Word));
  SetItemText(row, WordColumn::SpellRecall, "false");
  SetItemText(row, WordColumn::MeaningRecall, "false");
  Invalidate(TRUE);
  SetItemText(row, WordColumn::TimeShown, COleDateTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S"));
  *result = 0;
}

void CWordList::OnLButtonDown(UINT flags, CPoint point) {
  SyncRows();
  CListCtrl::OnLButtonDown(flags, point);
  // Held for a moment: a release already waiting means it was a click.
  Sleep(kHoldMs);
  MSG waiting;
  // PM_NOREMOVE leaves the release in the queue for the normal button handling.
  if (PeekMessage(&waiting, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) return;

  LVHITTESTINFO hit{};
  hit.pt = point;
  SubItemHitTest(&hit);
  CString text;
  // Only a press on a label names its row, "WordDrop3" for row 3; elsewhere the drag still runs,
  // with "DoNothing".
  if (hit.iItem >= 0 && (hit.flags & LVHT_ONITEMLABEL)) {
    text.Format("WordDrop%d", hit.iItem);
  } else {
    text = "DoNothing";
  }
  size_t bytes = static_cast<size_t>(text.GetLength());
  // The size is rounded so that at least one zeroed byte follows the text, as CF_TEXT needs: 9
  // bytes take a block of 4096, 4096 bytes would take 8192.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, (bytes / kDragBlock + 1) * kDragBlock);
  if (!block) return;
  std::memcpy(GlobalLock(block), text.GetString(), bytes);
  GlobalUnlock(block);
  auto* source = new COleDataSource;
  source->CacheGlobalData(CF_TEXT, block);
  source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  // The source is reference counted, so this gives up the list's reference instead of deleting the
  // object.
  source->InternalRelease();
  // The drag took the release.
  m_pressed = false;
}

BOOL CWordList::EraseWithBrush(CDC* dc) {
  if (!m_pRows->m_bFillBack || !dc) return TRUE;  // the rows paint themselves
  CRect client;
  GetClientRect(&client);
  CBrush* old = dc->SelectObject(&m_brBack);
  // One unit beyond each edge keeps the pen's outline out of view: in a client 100 wide the right
  // border falls on x = 100, past the last pixel 99.
  dc->Rectangle(-1, -1, client.Width() + 1, client.Height() + 1);
  dc->SelectObject(old);
  return TRUE;
}

BOOL CWordList::OnEraseBkgnd(CDC* dc) { return EraseWithBrush(dc); }

BEGIN_MESSAGE_MAP(CSentList, CListCtrl)
  ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
END_MESSAGE_MAP()

CSentList::CSentList(CEngineApp& app, const CString& sentenceSoundDir)
    : CWordList(app, CString()), m_strSentenceSoundDir(sentenceSoundDir) {
  // The base was given no rows, so this sets the flag in the list's own store and EraseWithBrush
  // fills the background.
  Rows().m_bFillBack = true;
  m_crBackEven = RGB(254, 207, 161);
  m_brBack.DeleteObject();
  m_brBack.CreateSolidBrush(m_crBackEven);
  m_crWord = RGB(80, 50, 200);
  // DrawItem uses this colour for the selected sentence and m_crWord for the others.
  m_crMeaning = RGB(250, 20, 30);
  MakeFont(m_fontSent, "宋体", 17, 8, FW_LIGHT, GB2312_CHARSET);
  MakeFont(m_fontSentSel, "宋体", 16, 8, FW_NORMAL, GB2312_CHARSET, 1);
}

void CSentList::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  int saved = dc->SaveDC();
  const int row = static_cast<int>(item->itemID);
  CRect rc(item->rcItem);
  dc->SetBkColor(m_crBackEven);
  dc->SetTextColor(m_crWord);
  dc->FillSolidRect(&rc, m_crBackEven);
  CFont* old;
  if (IsRowSelected(row)) {
    dc->SetTextColor(m_crMeaning);
    old = dc->SelectObject(&m_fontSentSel);
  } else {
    old = dc->SelectObject(&m_fontSent);
  }
  dc->DrawText(GetItemText(row, 0), &rc, kSentenceFormat);
  dc->SelectObject(old);
  dc->RestoreDC(saved);
}

int CSentList::GetTextWidth(const CString& text) {
  CDC* dc = GetDC();
  // A width of 0 can also mean that no device context was available.
  if (!dc) return 0;
  CFont* old = dc->SelectObject(&m_fontSent);
  int width = dc->GetTextExtent(text).cx;
  dc->SelectObject(old);
  ReleaseDC(dc);
  return width;
}

void CSentList::OnClick(NMHDR*, LRESULT* result) {
  int row = GetSelectionMark();
  if (row < 0) row = 0;
  CString path = m_strSentenceSoundDir + "\\zaz\\sentwav\\" + GetItemText(row, 1) + ".mp3";
  // A sentence without a clip file stays silent; the list is repainted either way.
  if (FileExists(path)) m_app.PlayMediaFile(path);
  Invalidate(TRUE);
  *result = 0;
}

void CSentList::OnLButtonDown(UINT flags, CPoint point) {
  SyncRows();
  // Calls CListCtrl directly, passing over CWordList's wait and drag.
  CListCtrl::OnLButtonDown(flags, point);
}
