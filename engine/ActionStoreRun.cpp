// The document's runs outside the page walk: a document run at once in the
// action store, and the waiting script armed, resumed and stopped.

#include <algorithm>

#include "engine/AnimObjects.h"
#include "engine/MediaObjects.h"
#include "engine/PageDocument.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"

// RunActionStore and ArmScriptWait call this with m_lockEvent held, so that a script does not take
// an earlier key or mouse event for its own.
void ClearScriptEvents(CQMIFELSE& s) {
  s.m_bAnyKey = s.m_bEnter = s.m_bEsc = s.m_bSpace = 0;
  s.m_bAnyMouse = s.m_bLeftUp = s.m_bMouse2 = s.m_bMoved = s.m_bRightDown = s.m_bMouse5 = 0;
}

// Replaces the action store with the current document and applies its objects layer by layer.
// Gives -1 when there is no application object or the store cannot be replaced, 1 when a script is
// still running and the run halts at it, and 0 otherwise.
int CPageDocument::RunActionStore(CDC* dc) {
  if (!m_pPageApp || ReplaceStore(m_siteAction, m_pPageApp->m_strCurrentDocument) != 0) return -1;
  m_nActionLimit = INT_MAX;
  CSite& site = m_siteAction;
  // The layer count, and below it the object count, are limited to what the arrays hold, so a
  // larger number in the store cannot index past them.
  for (int layer = 0; layer < std::clamp<int>(site.m_nLayers, 0, CSite::kLayers); ++layer) {
    const int count = std::min<int>(site.m_nCount[static_cast<size_t>(layer)],
                                    static_cast<int>(site.m_arrObjects[static_cast<size_t>(layer)].size()));
    for (int i = 0; i < count; ++i) {
      CPageObject* object = site.m_arrObjects[static_cast<size_t>(layer)][static_cast<size_t>(i)].get();
      if (!object) continue;
      const BYTE kind = site.m_kinds[layer][i];
      if (IsSwitchedOff(*object, kind)) continue;
      if (kind != QMK_BUTTON) SetShown(*object, kind);
      switch (kind) {
        case QMK_TEXT:
        case QMK_TEXT2:
        case QMK_BMP:
        case QMK_BMP2:
        case QMK_EXPRESSION:
        case QMK_ANI:
        case QMK_COOR:
        case QMK_COORFUNC:
        case QMK_ERASE:
        case QMK_LINE:
        case QMK_SHAPE:
          Apply(PageOp::Draw, *object, kind, dc);
          break;
        case QMK_WAV:
          if (auto* wav = dynamic_cast<CQMWav*>(object)) {
            if (wav->m_bButton) {
              Apply(PageOp::DrawButton, *object, kind, dc);
            } else {
              // It plays with its own flag; the permit then keeps repaints quiet.
              Apply(PageOp::Play, *object, kind, dc);
              wav->m_bSuppress = m_bAutoSound;
            }
          }
          break;
        case QMK_AVI:
          if (auto* video = dynamic_cast<CQMAVI*>(object)) {
            if (video->m_nDisplayMode != 1) Apply(PageOp::DrawButton, *object, kind, dc);
            Apply(PageOp::Play, *object, kind, dc);
            video->m_bPause = m_bAutoVideo;
          }
          break;
        case QMK_LINK:
          if (auto* link = dynamic_cast<CQMLink*>(object)) link->m_bActive = 1;
          break;
        case QMK_SELECT:
          if (auto* choice = dynamic_cast<CQMSelect*>(object)) {
            {
              // The inner block ends the hold as soon as Play returns, before the answer flag is
              // set.
              CPageMessageHold hold(m_hView);
              Apply(PageOp::Play, *object, kind, dc);
            }
            choice->m_bAnswered = m_bAutoVideo;
          }
          break;
        case QMK_IFELSE: {
          auto* script = dynamic_cast<CQMIFELSE*>(object);
          if (!script) break;
          {
            CSingleLock event(&m_lockEvent, TRUE);
            // Events already collected are kept only when the script wait is on for this same
            // script; any other script starts with cleared flags.
            if (!m_bScriptWait || m_pEventRecord != script) ClearScriptEvents(*script);
            m_pEventRecord = script;
          }
          // The script itself sits in m_siteAction but is pointed at the page's own store, m_site.
          script->m_pSite = &m_site;
          int answer = 0;
          {
            CPageMessageHold hold(m_hView);
            answer = script->Run(m_hView);
          }
          if (answer == SCRIPT_RUNNING) {
            if (m_hView) PostMessage(m_hView, UM_ARMSCRIPTWAIT, 0, 0);
            // Layer and index record where the run halted. The event record is not reset on this
            // way out, because ResumeScript runs the script on through it.
            site.m_nCurLayer = layer;
            site.m_nCurObject = i;
            m_nActionLimit = i;
            return 1;
          }
          ResetEventRecord();
          // Answer 3 ends the whole run, skipping the remaining objects and layers, yet gives the
          // same 0 as a normal end. After other answers the loop goes on with the next object.
          if (answer == 3) return 0;
          break;
        }
        case QMK_POPWND:
          if (auto* popup = dynamic_cast<CQMPopwnd*>(object)) OpenPopupWindow(popup, dc);
          break;
        default:
          break;
      }
    }
  }
  return 0;
}

// Events that arrived between the script's run and this call are dropped first; the wait is set
// afterwards, so that what comes later is kept for the script.
void CPageDocument::ArmScriptWait() {
  if (!m_bPagePresent) return;
  {
    CSingleLock event(&m_lockEvent, TRUE);
    if (m_pEventRecord) ClearScriptEvents(*m_pEventRecord);
  }
  SetScriptWait();
}

// Runs the recorded script once more and returns its answer; without a record there is nothing to
// resume, which counts as SCRIPT_DONE. The lock is held over the run and given up before the wait
// is set or a message posted.
int CPageDocument::ResumeScript() {
  CSingleLock event(&m_lockEvent, TRUE);
  CQMIFELSE* record = m_pEventRecord;
  if (!record) return SCRIPT_DONE;
  int answer = 0;
  {
    CPageMessageHold hold(m_hView);
    // Cleared before the run, so that the test below sees only a post made during this run and
    // UM_STEPDONE is not sent a second time.
    record->m_bPosted = 0;
    answer = record->Run(m_hView);
  }
  event.Unlock();
  if (answer == SCRIPT_RUNNING) {
    // Still running (a DELAY, say): the script task runs it on until it has
    // finished, and only then does the walk go on.
    SetScriptWait();
  } else if (answer == SCRIPT_DONE && !record->m_bPosted && m_hView) {
    PostMessage(m_hView, UM_STEPDONE, 0, 0);
  }
  return answer;
}

void CPageDocument::StopScript() {
  ResetEventRecord();
  ClearScriptWait();
}
