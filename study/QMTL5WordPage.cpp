// Word-by-word browsing: the pop-up word page that shows one word at a time,
// its effect and speed boxes, and the stepping on the view's timer 5.

#include <array>

#include "accounts/LearnerApp.h"
#include "engine/EngineApp.h"
#include "engine/EngineMessages.h"
#include "engine/TextObjects.h"
#include "media/controls/Tcombo.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"
#include "runtime/Popwnd.h"
#include "study/QMTL5.h"
#include "study/Symbol.h"
#include "study/WordList.h"

namespace {

// The effect names, by effect number; the meaning box lists the first nine.
constexpr std::array<const char*, 11> kEffectNames = {
    "平铺",           "左->右推出",     "右->左推出",     "上->下推出",   "下->上推出",  "左->右逐列显示",
    "右->左逐列显示", "上->下逐行显示", "下->上逐行显示", "垂直百叶窗效果", "水平百叶窗效果"};
constexpr int kMeaningEffects = 9;

// The page objects the lesson fills, by their index in the page's first layer.
constexpr int kSymbolObject = 1;
constexpr int kPacingObject = 2;
constexpr std::array<int, 3> kWordObjects = {3, 8, 10};
constexpr std::array<int, 3> kMeaningObjects = {4, 6, 12};

// How long the page's script is held off while its objects are rewritten.
constexpr DWORD kRefillPauseMs = 100;

void FillEffectBox(CTcombo& box, int names) {
  for (int i = 0; i < names; ++i) box.AddString(kEffectNames[static_cast<size_t>(i)]);
  box.SetCurSel(0);
}

template <typename T>
T* PageObject(CSite& site, int index) {
  auto& objects = site.m_arrObjects[0];
  if (index < 0 || static_cast<size_t>(index) >= objects.size()) return nullptr;
  return dynamic_cast<T*>(objects[static_cast<size_t>(index)].get());
}

// Every text of the page forgets the word it showed: an effect the page
// walk does not reach again (a recall object, or one the walk was cut off
// from) would otherwise go on stepping the old word onto the new card.
void ForgetShownTexts(CSite& site) {
  for (auto& layer : site.m_arrObjects)
    for (auto& object : layer)
      if (auto* text = dynamic_cast<CQMText2*>(object.get())) {
        text->m_bEffectRunning = 0;
        text->m_picEffect.m_bRunning = 0;
        text->m_picEffect.m_bReady = 0;
      }
}

}  // namespace

void CQMTL5::CreateWordPopup() {
  if (m_pPopWord) return;
  m_popObject.m_strDocument = m_learner.GetWorkDir() + "\\zaz\\qmtpdata\\popwtext.qmd";
  m_popObject.m_rcObj = m_rcPopup;
  // Page steps 60 and 60, speed 1, line steps 10 and 10, no scrolling, no clip.
  m_popObject.m_settings = {60, 60, 1, 10, 10, 0, 0};
  m_popObject.m_nShort1 = 0;
  m_popObject.m_nShort2 = 0;
  m_popObject.m_rcInner = CRect(0, 0, 0, 0);
  m_pPopWord = std::make_unique<CPopwnd>(&m_app, nullptr, nullptr);
  CWnd* view = m_hView ? CWnd::FromHandle(m_hView) : nullptr;
  if (view) {
    CClientDC dc(view);
    m_pPopWord->Open(m_popObject, WS_CHILD, WS_EX_CLIENTEDGE, &dc);
  } else {
    // No view to show it in: the page is still read, so that it can be filled.
    m_pPopWord->m_page.ReplaceStore(m_pPopWord->m_page.m_site, m_popObject.m_strDocument);
  }
  m_pComboWordEffect = std::make_unique<CTcombo>();
  m_pComboMeaningEffect = std::make_unique<CTcombo>();
  m_pComboSymbolEffect = std::make_unique<CTcombo>();
  if (view) {
    const DWORD list = WS_CHILD | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL;
    m_pComboWordEffect->Create(WS_CHILD | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, m_rcWordEffect, view,
                               kSpeedBoxId);
    m_pComboMeaningEffect->Create(list, m_rcMeaningEffect, view, kMeaningEffectId);
    m_pComboSymbolEffect->Create(list, m_rcSymbolEffect, view, kSpeedBoxId);
  }
  FillEffectBox(*m_pComboWordEffect, static_cast<int>(kEffectNames.size()));
  FillEffectBox(*m_pComboMeaningEffect, kMeaningEffects);
  FillEffectBox(*m_pComboSymbolEffect, static_cast<int>(kEffectNames.size()));
}

void CQMTL5::BuildLessonScript() {
  if (!m_pPopWord) return;
  CPageDocument& page = m_pPopWord->m_page;
  // The page's script is held off and stopped while its objects change.
  page.m_bScriptRun = 0;
  page.StopScript();
  const int row = m_nPos - 1;
  CString word = m_rows.GetItemText(row, WordColumn::Word);
  if (m_bUpcase) word.MakeUpper();
  const CString meaning = m_rows.GetItemText(row, WordColumn::Meaning);
  auto effect = [this](CTcombo* box) {
    const int chosen = box ? box->GetCurSel() : 0;
    return m_nSpeed == 1 || chosen < 0 ? 0 : chosen;
  };
  {
    CSingleLock lock(&page.m_lockPage, TRUE);
    CSite& site = page.m_site;
    ForgetShownTexts(site);
    if (auto* symbol = PageObject<CQMText2>(site, kSymbolObject)) {
      symbol->m_strText =
          m_bSymbol ? CSymbol().ToPhoneticFont(m_rows.GetItemText(row, WordColumn::Symbol)) : CString();
      symbol->m_nEffect = effect(m_pComboSymbolEffect.get());
    }
    for (int index : kWordObjects) {
      if (auto* text = PageObject<CQMText2>(site, index)) {
        text->m_strText = word;
        text->m_nEffect = effect(m_pComboWordEffect.get());
      }
    }
    for (int index : kMeaningObjects) {
      if (auto* text = PageObject<CQMText2>(site, index)) {
        text->m_strText = meaning;
        text->m_nEffect = effect(m_pComboMeaningEffect.get());
      }
    }
    if (auto* pacing = PageObject<CQMObj>(site, kPacingObject)) {
      const bool spell = m_rows.GetItemText(row, WordColumn::SpellRecall) == "true";
      const bool recall = m_rows.GetItemText(row, WordColumn::MeaningRecall) == "true";
      auto* script = dynamic_cast<CQMIFELSE*>(pacing);
      if (!spell && !recall) {
        pacing->m_strLabel = "//";
      } else {
        pacing->m_strLabel.Empty();
        if (script) script->m_strThen = spell && recall ? "delay:1000" : spell ? "goto:delayword" : "goto:delaywm";
      }
    }
    // The walk starts again from the page's first object.
    site.m_nCurLayer = 0;
    site.m_nCurObject = 0;
    page.m_bPagePresent = 1;
  }
  Sleep(kRefillPauseMs);
  page.m_bScriptRun = 1;
  // The page's texts appear through their effects, which step while the
  // program's page objects animate (entering a menu page stops them).
  m_app.m_bAnimObjects = 1;
  const CString shown = m_rows.GetItemText(row, WordColumn::Word);
  LoadExampleSentences(shown);
  if (!shown.IsEmpty()) EventLog::Write("word", {shown.view()});
  if (m_pPopWord->m_hWnd) {
    // The page is walked once, from its first object: a walk still queued
    // (the new window's first) would go on past the page's end.
    MSG queued;
    while (PeekMessage(&queued, m_pPopWord->m_hWnd, UM_STEPDONE, UM_STEPDONE, PM_REMOVE)) {
    }
    m_pPopWord->Invalidate(FALSE);
    m_pPopWord->PostMessage(UM_STEPDONE, 0, 0);
  }
  // The progress strip shows the new place, also where the place went back.
  if (m_hView) {
    RECT strip = kProgressStrip;
    ::InvalidateRect(m_hView, &strip, FALSE);
  }
}

void CQMTL5::ShowWordByWordControls(int show) {
  if (!m_pPopWord) return;
  m_nKind = show;
  const int command = show ? SW_SHOW : SW_HIDE;
  m_pPopWord->ShowWindow(command);
  for (CTcombo* box : {m_pComboSpeed.get(), m_pComboWordEffect.get(), m_pComboSymbolEffect.get(),
                       m_pComboMeaningEffect.get()})
    if (box) box->ShowWindow(command);
}

void CQMTL5::ApplySpeed() {
  const int chosen = m_pComboSpeed ? m_pComboSpeed->GetCurSel() : -1;
  m_nSpeed = ClampSpeed(chosen + 1);
  if (!m_hView) return;
  ::KillTimer(m_hView, kStepTimer);
  ::SetTimer(m_hView, kStepTimer, static_cast<UINT>(m_nSpeed) * 1000, nullptr);
}

void CQMTL5::OnTimer() {
  if (!m_pPopWord || !m_pPopWord->m_hWnd || !m_pPopWord->IsWindowVisible() || m_bPaused || m_nKind == 0) return;
  if (m_nPos >= m_rows.GetItemCount()) {
    // The run ends at the last word; the next play starts from the first.
    m_nPos = 1;
    BuildLessonScript();
    m_pPopWord->Invalidate();
    m_bPaused = 1;
    return;
  }
  ++m_nPos;
  BuildLessonScript();
  m_pPopWord->Invalidate();
  PlayListWordSound(m_nPos - 1);
  m_loader.UpdateRowStats(m_nPos - 1, false, false, 0, "now");
  const int speed = m_nSpeed;
  const int chosen = m_pComboSpeed ? m_pComboSpeed->GetCurSel() : -1;
  m_nSpeed = ClampSpeed(chosen + 1);
  if (m_nSpeed != speed) ApplySpeed();
}
