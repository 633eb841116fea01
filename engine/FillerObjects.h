#pragma once
// Fill-in boxes and the answer server that judges several of them together.
// A fill-in box places an answer edit box over its rectangle; the arithmetic
// fill-in uses a formula box and judges an equation. When the learner presses
// Enter the box posts its message to the window hosting the page, whose
// handler judges the answer (FillerCheck.h) and calls back in here.

#include <array>

#include "engine/QMObj.h"
#include "media/controls/Editf.h"
#include "media/controls/Maskedit.h"
#include "platform/gdi/GdiClasses.h"

class CDC;
class CQMFServer;
class CSite;

// The control id of every fill-in edit box.
constexpr UINT IDC_FILLER_EDIT = 1201;

class CQMFiller : public CQMObj {
 public:
  explicit CQMFiller(CEngineApp* app) : CQMObj(app) {}

  // 3 hidden; 1 a hover box (created when the pointer comes over it); -1 the
  // box exists; 0 created. Takes the context's window as the host window.
  int CreateEditBox(CDC* dc);
  // 1 while unfinished; 2 while its server's round is still open for it;
  // else draws the expected (show mode 1) or the typed answer (2) and gives 0.
  int DrawAnswer(CDC* dc);
  // Runs a right- or wrong-answer action: 1 after LOAD:, else 0.
  int Judge(const CString& action);

  // Creates the edit box over `deviceRect` as a child of `host`, the host
  // being the target of its messages; a hover box closes itself when the
  // pointer leaves it. False when it cannot be created.
  bool OpenEditBox(HWND host, const CRect& deviceRect, DWORD style);
  // The pointer at (x, y) came over the page: a hover box that is due (its
  // page built it once, it is unfinished and has no box now) opens under the
  // pointer with the focus, naming its place (layer, index). True when it opened.
  bool OpenHoverBox(CDC* dc, int x, int y, int layer, int index);
  bool HasLiveEditBox() const;
  void CloseEditBox();
  // The text read from the edit box at the last accepted Enter.
  const CString& TypedAnswer() const { return m_pEdit->m_strText; }
  // What a finished box shows: the expected answer (show mode 1), the typed
  // one (2), or nothing for any other mode, so that a page can keep the
  // answer hidden.
  const CString* ShownAnswer() const {
    return m_nShowMode == 1 ? &m_strAnswer : m_nShowMode == 2 ? &TypedAnswer() : nullptr;
  }

  CString m_strAnswer;  // "$$name": the typed text goes into that page variable
  int m_bHover = 1;
  int m_nTries = 2;
  CString m_strWrongAction = "无";
  CString m_strRightAction = "无";
  int m_nShowMode = 1;  // 1 the expected answer, 2 the typed answer, other nothing
  int m_bIgnoreCase = 0;
  HWND m_hWnd = nullptr;
  int m_nState = 0;  // wrong answers so far; -1 when finished
  int m_bEditCreated = 0;
  CQMFServer* m_pServer = nullptr;  // set by the page walk
  CSite* m_pSite = nullptr;         // the store GOTO: searches; set by the page walk
  CRect m_rcEdit;                   // the box's place in the host window
  CEditf m_editBox;
  CEditf* m_pEdit = &m_editBox;  // the box in use: the formula box of the arithmetic kind
};

class CQMMFiller : public CQMFiller {
 public:
  explicit CQMMFiller(CEngineApp* app) : CQMFiller(app) { m_pEdit = &m_maskBox; }

  // As the plain box, in its own font and colours, with the template text
  // put in and the focus given to it.
  int CreateEditBox(CDC* dc);
  // 1 while unfinished; else the answer on the back colour; 0.
  int DrawAnswer(CDC* dc);
  // 1 the equation holds, 0 it does not, -1 no "=", -2 more than one "=",
  // -3 unbalanced parentheses.
  int Judge();

  CFontRecord m_lfFont;
  COLORREF m_crText = 0;
  COLORREF m_crBack = 0xFFFFFF;
  int m_nSetting1 = 0;  // field 16
  int m_nSetting2 = 0;  // field 17
  int m_nBorder = 1;
  CString m_strTemplate;  // text put into the box and its required characters
  CString m_strMask;      // permitted characters
  CFont m_font;
  CBrush m_brBack;
  CMaskedit m_maskBox;
};

class CQMFServer : public CQMObj {
 public:
  explicit CQMFServer(CEngineApp* app) : CQMObj(app) {}

  static constexpr int kMaxFillers = 16;

  // 3 hidden; else parses its lists (clearing results and failed attempts), 0.
  int Draw();
  void ParseNames();
  void ParseAnswers();
  // The filler's place among the names, or -1.
  int IndexOf(const CQMFiller* filler) const;

  CString m_strAnswers;  // ";"-separated
  int m_nTries = 2;
  int m_nMode = 0;
  CString m_strAllRightAction;
  CString m_strGiveUpAction;
  CString m_strWrongAction;
  CString m_strNames;  // ";"-separated
  std::array<CQMFiller*, kMaxFillers> m_pFillers{};
  std::array<CString, kMaxFillers> m_names;
  std::array<CString, kMaxFillers> m_answers;
  int m_nCount = 0;
  std::array<int, kMaxFillers> m_results{};
  int m_nFailed = 0;
};

// Lets the store's Tab walk move the focus between the fillers' edit boxes.
void UseFillerEditBoxes(CSite& site);
// The fill-in box that has the keyboard focus, or null: the learner may be
// typing in it.
HWND FocusedFillInBox();
// After a page is drawn: the first filler in ring order with a live edit box
// gets the focus and the mark. A box the learner was typing in before the
// pass (`typing`) keeps them instead, so a later pass over the page, such as
// the walk going on after a timed sequence, does not pull the focus away.
void FocusFirstFiller(CSite& site, HWND typing = nullptr);
