// Judging one fill-in box: alone against its expected answer, as a "$$"
// variable, or as one box of an answer server's question, then moving the
// focus on and redrawing.

#include "engine/FillerCheck.h"

#include <optional>
#include <type_traits>

#include "engine/EngineMessages.h"
#include "engine/FillerObjects.h"
#include "engine/KindTable.h"
#include "engine/Site.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"

namespace {

constexpr DWORD kBoxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

// UpdateWindow paints before returning, so the host's repaint happens inside this call.
void Refresh(HWND host) {
  if (!host) return;
  ::InvalidateRect(host, nullptr, TRUE);
  ::UpdateWindow(host);
}

void StepDone(HWND host) {
  if (host) ::PostMessage(host, UM_STEPDONE, 0, 0);
}

// A "goto:" target: every object whose label (a page button: its name)
// matches sets the resume position and posts the step-finished message.
void GotoLabel(CSite& site, HWND host, const CString& action) {
  if (!action.view().starts_with("goto:")) return;
  CString label = action.Mid(5);
  label.Trim();
  // The search goes on after a match, so with duplicate labels the last usable one decides the
  // position, and each of them posts a message.
  for (int layer = 0; layer < CSite::kLayers; ++layer) {
    for (int i = 0; i < site.m_nCount[static_cast<size_t>(layer)]; ++i) {
      std::optional<int> step;
      VisitObject(site.m_arrObjects[static_cast<size_t>(layer)][static_cast<size_t>(i)].get(), site.m_kinds[layer][i],
                  [&]<class T>(const T& object) {
                    if constexpr (std::is_same_v<T, CQMButton>) {
                      if (object.m_strName == label) step = object.m_nStep;
                    } else {
                      if (object.m_strLabel == label) step = object.m_nStep;
                    }
                  });
      // A matching object whose step has no jump index is passed over and leaves the position
      // unchanged.
      const std::optional<int> index = step ? site.JumpIndex(*step) : std::nullopt;
      if (!index) continue;
      site.m_nCurLayer = 0;
      site.m_nCurObject = *index;
      StepDone(host);
    }
  }
}

// The box is destroyed first so that the repaint covers the place it occupied. The state becomes
// -1 only after that repaint.
void Finish(CQMFiller& filler) {
  filler.CloseEditBox();
  Refresh(filler.m_hWnd);
  filler.m_nState = -1;
}

void SetVariable(const FillerHost& host, const CString& name, const CString& value) {
  if (host.setVariable) host.setVariable(name, value);
}

// Judges a filler without a server; `right` is the comparison's outcome.
void JudgeAlone(CSite& site, const FillerHost& host, CQMFiller& filler, const CString& answer, bool right) {
  // Any typed text is accepted here and `right` is not consulted. With "$$score" the variable
  // named "score" receives the answer, the box is finished for good, and the right action is
  // followed only if it is a "goto:".
  if (filler.m_strAnswer.view().starts_with("$$")) {
    SetVariable(host, filler.m_strAnswer.Mid(2), answer);
    filler.CloseEditBox();
    Refresh(filler.m_hWnd);
    GotoLabel(site, filler.m_hWnd, filler.m_strRightAction);
    filler.m_nState = -1;
    return;
  }
  if (right) {
    Finish(filler);
    filler.Judge(filler.m_strRightAction);
    filler.m_nState = -1;
    return;
  }
  // With no tries set the learner may answer again for ever.
  if (++filler.m_nState < filler.m_nTries || filler.m_nTries <= 0) return;
  // With two tries, the first wrong answer raises the state to 1 and leaves the box open; the
  // second raises it to 2 and arrives here.
  Finish(filler);
  filler.Judge(filler.m_strWrongAction);
  filler.m_nState = -1;
}

void JudgeWithServer(CSite& site, const FillerHost& host, CQMFiller& filler, const CString& answer,
                     const CString& expected) {
  CQMFServer& server = *filler.m_pServer;
  // A filler the server does not list is left as it was, with its box still open.
  const int k = server.IndexOf(&filler);
  if (k < 0) return;
  Finish(filler);
  // A result of 0 means not judged yet, 1 right and 2 wrong. The round stays open while a 0
  // remains among the first m_nCount entries.
  auto allJudged = [&] {
    for (int i = 0; i < server.m_nCount; ++i)
      if (server.m_results[static_cast<size_t>(i)] == 0) return false;
    return true;
  };
  // This is a reference, so the assignments below are already in m_results when allJudged runs.
  int& result = server.m_results[static_cast<size_t>(k)];
  if (server.m_nMode == 0) {
    result = answer == expected ? 1 : 2;
  } else if (server.m_nMode == 2) {
    // In this mode nothing is compared: each box stores its text in a variable and counts as
    // right, and the last one follows the server's all-right label.
    if (!filler.m_strAnswer.view().starts_with("$$")) {
      if (host.messageBox) host.messageBox("填空题没有赋值给变量");
    } else {
      SetVariable(host, filler.m_strAnswer.Mid(2), answer);
    }
    result = 1;
    if (allJudged()) GotoLabel(site, filler.m_hWnd, server.m_strAllRightAction);
    return;
  } else {
    // In the remaining modes the boxes share one pool of answers and may use them in any order.
    // With "a;b;" one box may type "b" and another "a", but a second "b" stays at 2. An empty
    // answer matches nothing.
    result = 2;
    for (size_t i = 0; i < server.m_answers.size() && !answer.IsEmpty(); ++i) {
      CString& accepted = server.m_answers[i];
      // The typed answer was upper-cased when the box ignores case; the
      // accepted answers are compared the same way, or none could match.
      CString compared = accepted;
      if (filler.m_bIgnoreCase) compared.MakeUpper();
      if (!accepted.IsEmpty() && compared == answer) {
        accepted.Empty();  // each accepted answer counts once
        result = 1;
        break;
      }
    }
  }
  // Until the last box of the round is answered, no server action runs.
  if (!allJudged()) return;

  bool allRight = true;
  for (int i = 0; i < server.m_nCount; ++i) allRight = allRight && server.m_results[static_cast<size_t>(i)] == 1;
  if (allRight) {
    filler.Judge(server.m_strAllRightAction);
    StepDone(filler.m_hWnd);
    return;
  }
  // m_nFailed counts whole rounds, not boxes. With two tries the first failed round goes on to the
  // retry below and the second gives up; with zero tries the rounds never run out.
  if (++server.m_nFailed >= server.m_nTries && server.m_nTries > 0) {
    filler.Judge(server.m_strGiveUpAction);
    StepDone(filler.m_hWnd);
    return;
  }
  // Matching has blanked the accepted answers it used, so the list is read again for the next
  // round. ParseNames must not be called here, since it would clear the results and the count of
  // failed rounds.
  server.ParseAnswers();
  filler.Judge(server.m_strWrongAction);
  for (int i = 0; i < server.m_nCount; ++i) {
    // Boxes that were right stay finished; the others go back to "not judged" so that allJudged
    // waits for them again.
    if (server.m_results[static_cast<size_t>(i)] == 1) continue;
    server.m_results[static_cast<size_t>(i)] = 0;
    if (CQMFiller* other = server.m_pFillers[static_cast<size_t>(i)]) {
      // The state has to leave -1, or CheckFillerAnswer would ignore the next Enter. The box
      // reopens at the device rectangle kept from its last opening.
      other->m_nState = 0;
      other->OpenEditBox(other->m_hWnd, other->m_rcEdit, kBoxStyle);
    }
  }
}

void AfterJudging(CSite& site, CQMFiller& filler) {
  site.FocusNextFiller();
  // A box on its own shows its answer at once; one with a server gets only the invalidation below.
  if (!filler.m_pServer && filler.m_hWnd) {
    CClientDC dc(CWnd::FromHandle(filler.m_hWnd));
    filler.DrawAnswer(&dc);
  }
  if (filler.m_hWnd) ::InvalidateRect(filler.m_hWnd, nullptr, FALSE);
}

}  // namespace

void CheckFillerAnswer(CSite& site, const FillerHost& host, int layer, int index) {
  CQMFiller* filler = site.GetFillerAt(static_cast<SHORT>(layer), static_cast<SHORT>(index));
  // A finished filler ignores further answer messages, so its action cannot run twice.
  if (!filler || filler->m_nState == -1) return;
  // Judge looks up a "goto:" label through this pointer, so it is set before judging.
  filler->m_pSite = &site;
  CString answer = filler->TypedAnswer();
  CString expected = filler->m_strAnswer;
  // Only the local copies are upper-cased. A "$$" variable therefore receives the upper-cased
  // text, while m_strAnswer keeps its own spelling.
  if (filler->m_bIgnoreCase) {
    answer.MakeUpper();
    expected.MakeUpper();
  }
  if (filler->m_pServer) {
    JudgeWithServer(site, host, *filler, answer, expected);
  } else {
    JudgeAlone(site, host, *filler, answer, answer == expected);
  }
  AfterJudging(site, *filler);
}

void CheckFormulaAnswer(CSite& site, const FillerHost& host, int layer, int index) {
  auto [object, kind] = site.GetObjectAt(static_cast<SHORT>(layer), static_cast<SHORT>(index));
  // The kind must be tested before the cast, as the store returns a general page object.
  if (!object || kind != QMK_MFILLER) return;
  auto& filler = static_cast<CQMMFiller&>(*object);
  if (filler.m_nState == -1) return;
  filler.m_pSite = &site;
  // Judge's negative codes for a malformed equation count as wrong and use up a try, just as a
  // false equation does.
  JudgeAlone(site, host, filler, filler.TypedAnswer(), filler.Judge() == 1);
  site.FocusNextFiller();
  if (filler.m_hWnd) {
    CClientDC dc(CWnd::FromHandle(filler.m_hWnd));
    filler.DrawAnswer(&dc);
    ::InvalidateRect(filler.m_hWnd, nullptr, FALSE);
  }
}
