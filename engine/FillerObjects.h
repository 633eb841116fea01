#pragma once
// Fill-in boxes and the answer server that judges several of them together.

#include <array>

#include "engine/QMObj.h"

class CQMFServer;

class CQMFiller : public CQMObj {
 public:
  explicit CQMFiller(CEngineApp* app) : CQMObj(app) {}

  CString m_strAnswer;  // "$$name": the typed text goes into that page variable
  int m_bHover = 1;
  int m_nTries = 2;
  CString m_strWrongAction = "无";
  CString m_strRightAction = "无";
  int m_nShowMode = 1;  // 1 the expected answer, 2 the typed answer
  int m_bIgnoreCase = 0;
  HWND m_hWnd = nullptr;
  int m_nState = 0;  // wrong answers so far; -1 when finished
  int m_bEditCreated = 0;
  CString m_strTyped;
  CQMFServer* m_pServer = nullptr;  // set by the page walk
};

class CQMMFiller : public CQMFiller {
 public:
  explicit CQMMFiller(CEngineApp* app) : CQMFiller(app) {}

  CFontRecord m_lfFont;
  COLORREF m_crText = 0;
  COLORREF m_crBack = 0xFFFFFF;
  int m_nSetting1 = 0;  // field 16
  int m_nSetting2 = 0;  // field 17
  int m_nBorder = 1;
  CString m_strTemplate;  // text put into the box and its required characters
  CString m_strMask;      // permitted characters
};

class CQMFServer : public CQMObj {
 public:
  explicit CQMFServer(CEngineApp* app) : CQMObj(app) {}

  static constexpr int kMaxFillers = 16;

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
