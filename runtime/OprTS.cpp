#include "runtime/OprTS.h"

#include <algorithm>

#include "engine/ActionObjects.h"
#include "engine/AnimObjects.h"
#include "engine/FillerObjects.h"
#include "engine/LineObjects.h"
#include "engine/MediaObjects.h"
#include "engine/PageDocument.h"
#include "engine/PictureObjects.h"
#include "engine/QMButton.h"
#include "engine/TextObjects.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/EventLog.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"

namespace {

const CString& NameOf(CPageObject& object, BYTE kind) {
  static const CString none;
  if (kind == QMK_BUTTON) {
    if (auto* button = dynamic_cast<CQMButton*>(&object)) return button->m_strName;
  } else if (auto* obj = dynamic_cast<CQMObj*>(&object)) {
    return obj->m_strName;
  }
  return none;
}

// A page button is due through its drawn flag (whether it may be drawn) and
// shown once drawn; any other object through its shown flag.
void SetDue(CPageObject& object, BYTE kind, bool due) {
  if (kind == QMK_BUTTON) {
    if (auto* button = dynamic_cast<CQMButton*>(&object)) button->m_bDrawn = due;
  } else if (auto* obj = dynamic_cast<CQMObj*>(&object)) {
    obj->m_bShown = due;
  }
}

bool IsShown(CPageObject& object, BYTE kind) {
  if (kind == QMK_BUTTON) return true;
  auto* obj = dynamic_cast<CQMObj*>(&object);
  return obj && obj->m_bShown;
}

// The effect's state of the kinds that have one, so that it starts again.
void ClearEffect(CPageObject& object, BYTE kind) {
  switch (kind) {
    case QMK_TEXT2:
      if (auto* t = dynamic_cast<CQMText2*>(&object)) {
        t->m_bEffectRunning = 0;
        t->m_picEffect.m_bRunning = 0;
        t->m_picEffect.m_bReady = 0;
      }
      break;
    case QMK_BMP2:
      if (auto* b = dynamic_cast<CQMBmp2*>(&object)) b->m_bRunning = b->m_bReady = 0;
      break;
    case QMK_ANI:
      if (auto* a = dynamic_cast<CQMAni*>(&object)) a->m_bRunning = 0, a->m_bActive = 0;
      break;
    case QMK_LINE:
    case QMK_SHAPE:
      if (auto* l = dynamic_cast<CQMLine*>(&object)) {
        l->m_bEffectRunning = l->m_bPrepared = 0;
        l->m_picEffect.m_bRunning = 0;
      }
      break;
    default:
      break;
  }
}

bool IsPause(const CString& statement) { return statement == "暂停"; }

// A fill-in's edit box names its object in its Enter message: the judge
// looks the filler up in layer 0 by its index.
void NameEditBox(CQMFiller& filler, int index) {
  filler.m_pEdit->m_wParam = 0;
  filler.m_pEdit->m_lParam = index;
}

// While a sequence's question is up, the main window takes no input: a
// click there could leave the page and free the objects being played. Page
// messages and seeks posted meanwhile wait for the screen as well.
class CQuestionGuard {
 public:
  explicit CQuestionGuard(HWND view) : m_hold(view, Held()) {
    for (HWND w = view; w; w = ::GetParent(w)) m_top = w;
    if (m_top && ::IsWindowEnabled(m_top)) {
      ::EnableWindow(m_top, FALSE);
      m_disabled = true;
    }
  }
  ~CQuestionGuard() {
    if (m_disabled && ::IsWindow(m_top)) ::EnableWindow(m_top, TRUE);
  }
  CQuestionGuard(const CQuestionGuard&) = delete;
  CQuestionGuard& operator=(const CQuestionGuard&) = delete;

 private:
  static std::vector<UINT> Held() {
    std::vector<UINT> held = kPageMessages;
    held.push_back(UM_TIMELINESEEK);
    return held;
  }
  CPostedMessageHold m_hold;
  HWND m_top = nullptr;
  bool m_disabled = false;
};

}  // namespace

DWORD SequenceStartTime(const CString& name) {
  const std::string_view text = name.view();
  if (text.size() < 4) return 0;
  const size_t underscore = text.find('_', 3);
  if (underscore == std::string_view::npos) return 0;
  DWORD value = 0;
  for (size_t i = 3; i < underscore && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<DWORD>(text[i] - '0');
  return value;
}

COprTS::COprTS(CPageDocument& doc) : m_doc(doc) {}

void COprTS::BeginSequence(CSite& site, CQMTS& sequence, int index) {
  m_pSite = &site;
  m_pSequence = &sequence;
  m_nIndex = index;
  ResetObjects();
}

int COprTS::RepaintSequence(CSite& site, CQMTS& sequence, int index, CDC* dc) {
  if (&site != m_pSite || &sequence != m_pSequence || index != m_nIndex) BeginSequence(site, sequence, index);
  return RedrawTo(static_cast<DWORD>(Length()), dc);
}

int COprTS::Length() const {
  if (!Valid()) return 0;
  // 6000000 stands for "as long as the video": everything that is due by then.
  return m_pSequence->m_nKept;
}

bool COprTS::Valid() const {
  if (!m_pSite || !m_pSequence) return false;
  const auto& objects = m_pSite->m_arrObjects[0];
  const int count = std::min<int>(m_pSite->m_nCount[0], static_cast<int>(objects.size()));
  return m_nIndex >= 0 && m_nIndex < count && m_pSite->m_kinds[0][m_nIndex] == QMK_TS &&
         objects[static_cast<size_t>(m_nIndex)].get() == m_pSequence;
}

template <class F>
int COprTS::ForEach(F&& f) {
  for (int j = m_nIndex + 1;; ++j) {
    // An object's modal screen lets the learner leave the page: the store
    // is looked at again after every object.
    if (!Valid()) return -1;
    auto& objects = m_pSite->m_arrObjects[0];
    if (j >= std::min<int>(m_pSite->m_nCount[0], static_cast<int>(objects.size()))) break;
    CPageObject* object = objects[static_cast<size_t>(j)].get();
    const BYTE kind = m_pSite->m_kinds[0][j];
    if (kind == QMK_TSEND) return j;
    if (!object) continue;
    if (!f(*object, kind, j)) return 0;
  }
  return -1;
}

void COprTS::ResetObjects() {
  m_nLastPosition = 0;
  m_nResumeIndex = -1;
  ForEach([&](CPageObject& object, BYTE kind, int) {
    SetDue(object, kind, false);
    ClearEffect(object, kind);
    return true;
  });
}

void COprTS::Hide(CPageObject& object, BYTE kind) {
  SetDue(object, kind, false);
  ClearEffect(object, kind);
  switch (kind) {
    case QMK_AVI:
      if (auto* video = dynamic_cast<CQMAVI*>(&object)) video->CloseWindow();
      break;
    case QMK_POPWND:
      // The window goes with its object's pointer; it tells its opener.
      if (auto* popup = dynamic_cast<CQMPopwnd*>(&object)) popup->m_pPopup.reset();
      break;
    case QMK_FILLER:
      // Only a plain box goes: a hover box keeps its tries, and a formula
      // box (kind 20) stays as it is.
      if (auto* filler = dynamic_cast<CQMFiller*>(&object);
          filler && filler->m_bEditCreated && !filler->m_bHover && filler->m_nState != -1) {
        filler->CloseEditBox();
        filler->m_bEditCreated = 0;
        filler->m_pEdit->m_strText.Empty();
        filler->m_nState = 0;
      }
      break;
    case QMK_BUTTON:
      if (auto* button = dynamic_cast<CQMButton*>(&object)) button->m_bShown = 0;
      break;
    case QMK_GIF:
      if (auto* gif = dynamic_cast<CQMGif*>(&object)) gif->ReleaseControl();
      break;
    default:
      break;
  }
}

void COprTS::ShowAt(DWORD position) {
  ForEach([&](CPageObject& object, BYTE kind, int) {
    if (SequenceStartTime(NameOf(object, kind)) > position) {
      Hide(object, kind);
      return true;
    }
    SetDue(object, kind, true);
    if (kind == QMK_X)
      if (auto* group = dynamic_cast<CQMX*>(&object)) group->ShowMembers(nullptr);
    return true;
  });
}

void COprTS::CatchUpEffects(DWORD position, CDC* dc, bool playing) {
  CPageObjectOps& ops = *m_doc.m_pOps;
  const HWND view = m_doc.m_hView;
  ForEach([&](CPageObject& object, BYTE kind, int index) {
    const DWORD start = SequenceStartTime(NameOf(object, kind));
    if (start >= position || IsSwitchedOff(object, kind)) return true;
    const long long elapsed = static_cast<long long>(position - start);
    // The effect kinds: whether the effect began, whether it runs, its
    // length in seconds, and how to stop it.
    SHORT started = 0;
    BOOL running = 0;
    long long seconds = 0;
    std::function<void()> stop;
    if (auto* t = kind == QMK_TEXT2 ? dynamic_cast<CQMText2*>(&object) : nullptr) {
      started = t->m_picEffect.m_bReady, running = t->m_bEffectRunning, seconds = t->m_nEffectDuration;
      stop = [t] { t->m_bEffectRunning = 0, t->m_picEffect.m_bRunning = 0; };
    } else if (auto* b = kind == QMK_BMP2 ? dynamic_cast<CQMBmp2*>(&object) : nullptr) {
      started = b->m_bReady, running = b->m_bRunning, seconds = b->m_nDuration;
      stop = [b] { b->m_bRunning = 0; };
    } else if (auto* l = kind == QMK_LINE || kind == QMK_SHAPE ? dynamic_cast<CQMLine*>(&object) : nullptr) {
      started = static_cast<SHORT>(l->m_bPrepared), running = l->m_bEffectRunning, seconds = l->m_effect[1];
      stop = [l] { l->m_bEffectRunning = 0, l->m_picEffect.m_bRunning = 0; };
    }
    if (stop) {
      if (!started) {
        ops.Apply(PageOp::Draw, object, kind, dc, view);
        // Within its first third while the clock runs, it is left to play.
        if (!(seconds * 1000 / 3 >= elapsed && playing)) {
          stop();
          ops.Apply(PageOp::Redraw, object, kind, dc, view);
        }
      } else if (running && seconds * 1500 + 500 < elapsed) {
        stop();
      }
      return true;
    }
    if (auto* a = kind == QMK_ANI ? dynamic_cast<CQMAni*>(&object) : nullptr) {
      // A rate of 0 counts as one frame a second.
      long long period = static_cast<long long>(a->m_nFrameCount) * 1000 / std::max<int>(1, a->m_nFps);
      if (a->m_nPasses > 0) period *= a->m_nPasses;
      if (!a->m_bRunning) {
        ops.Apply(PageOp::Draw, object, kind, dc, view);
        if (period / 3 < elapsed) {
          a->m_bActive = 0;
          ops.Apply(PageOp::Redraw, object, kind, dc, view);
        }
      } else if (a->m_bActive && a->m_nPasses != -1 && period + 500 < elapsed) {
        a->m_bActive = 0;
      }
      return true;
    }
    if (auto* popup = kind == QMK_POPWND ? dynamic_cast<CQMPopwnd*>(&object) : nullptr)
      if (popup->m_bShown && !popup->m_pPopup) m_doc.OpenPopupWindow(popup, dc);
    // A GIF runs from the seek on, as an animation does, and a fill-in gets
    // its box: a seek past their start would otherwise leave them missing
    // until the learner went back before them.
    if (auto* gif = kind == QMK_GIF ? dynamic_cast<CQMGif*>(&object) : nullptr)
      if (gif->m_bShown && !gif->m_pControl) ops.Apply(PageOp::Draw, object, kind, dc, view);
    if (auto* filler = kind == QMK_FILLER || kind == QMK_MFILLER ? dynamic_cast<CQMFiller*>(&object) : nullptr) {
      if (filler->m_bShown && !filler->m_bEditCreated) {
        filler->m_pSite = m_pSite;
        ops.Apply(PageOp::CreateEditBox, object, kind, dc, view);
        NameEditBox(*filler, index);
      }
    }
    return true;
  });
}

bool COprTS::StartObject(CPageObject& object, BYTE kind, int index, CDC* dc) {
  CPageObjectOps& ops = *m_doc.m_pOps;
  const HWND view = m_doc.m_hView;
  EventLog::Write("sequence", {"play", NameOf(object, kind).view()});
  switch (kind) {
    case QMK_TEXT:
    case QMK_TEXT2:
    case QMK_BMP:
    case QMK_BMP2:
    case QMK_EXPRESSION:
    case QMK_ERASE:
    case QMK_GIF:
    case QMK_LINE:
    case QMK_SHAPE:
    case QMK_X:
      ops.Apply(PageOp::Draw, object, kind, dc, view);
      break;
    case QMK_WAV:
      if (auto* wav = dynamic_cast<CQMWav*>(&object)) {
        if (wav->m_bButton) {
          wav->m_bButtonDrawn = 1;
          ops.Apply(PageOp::DrawButton, object, kind, dc, view);
        } else {
          wav->m_bSuppress = 0;
          ops.Apply(PageOp::Play, object, kind, dc, view);
        }
      }
      break;
    case QMK_AVI:
      if (auto* video = dynamic_cast<CQMAVI*>(&object)) {
        if (video->m_nDisplayMode != 1) {
          video->m_bButtonDrawn = 1;
          ops.Apply(PageOp::DrawButton, object, kind, dc, view);
        }
        video->m_bWindowShown = 0;
        video->m_bPause = 0;
        ops.Apply(PageOp::Play, object, kind, dc, view);
      }
      break;
    case QMK_ANI:
      if (auto* ani = dynamic_cast<CQMAni*>(&object)) {
        ani->m_bRunning = 0;
        ops.Apply(PageOp::Draw, object, kind, dc, view);
      }
      break;
    case QMK_SELECT:
      if (auto* choice = dynamic_cast<CQMSelect*>(&object)) {
        choice->m_bAnswered = 0;
        int answer = 0;
        {
          CQuestionGuard guard(view);
          answer = ops.Apply(PageOp::Play, object, kind, dc, view);
        }
        if (answer == 1) return false;
      }
      break;
    case QMK_IFELSE:
      if (auto* script = dynamic_cast<CQMIFELSE*>(&object); script && TakeAsPageScript(*script)) {
        CQuestionGuard guard(view);
        script->Run(view);
      }
      break;
    case QMK_POPWND:
      if (auto* popup = dynamic_cast<CQMPopwnd*>(&object); popup && popup->m_bShown && !popup->m_pPopup)
        m_doc.OpenPopupWindow(popup, dc);
      break;
    case QMK_FILLER:
    case QMK_MFILLER:
      if (auto* filler = dynamic_cast<CQMFiller*>(&object)) {
        filler->m_pSite = m_pSite;
        if (!filler->m_bEditCreated) ops.Apply(PageOp::CreateEditBox, object, kind, dc, view);
        NameEditBox(*filler, index);
        if (kind == QMK_FILLER) filler->m_pServer = nullptr;
      }
      break;
    case QMK_FSERVER:
      if (auto* server = dynamic_cast<CQMFServer*>(&object)) {
        ops.Apply(PageOp::Draw, object, kind, dc, view);
        const int names = std::min(server->m_nCount, CQMFServer::kMaxFillers);
        const int count = std::min<int>(m_pSite->m_nCount[0], static_cast<int>(m_pSite->m_arrObjects[0].size()));
        for (int j = 0; j < count; ++j) {
          if (m_pSite->m_kinds[0][j] != QMK_FILLER) continue;
          auto* filler = dynamic_cast<CQMFiller*>(m_pSite->m_arrObjects[0][static_cast<size_t>(j)].get());
          for (int k = 0; filler && k < names; ++k) {
            if (filler->m_strName != server->m_names[static_cast<size_t>(k)]) continue;
            filler->m_pServer = server;
            server->m_pFillers[static_cast<size_t>(k)] = filler;
          }
        }
      }
      break;
    case QMK_BUTTON:
      if (auto* button = dynamic_cast<CQMButton*>(&object)) {
        ops.Apply(PageOp::Draw, object, kind, dc, view);
        button->m_bShown = 1;
      }
      break;
    case QMK_VAR:
      // Passed again after a seek back, it is defined again: the table
      // says it is there already and keeps its value.
      if (auto* var = dynamic_cast<CQMvar*>(&object); var && m_doc.m_defineVariable) m_doc.m_defineVariable(*var);
      break;
    default:
      break;
  }
  return true;
}

int COprTS::PlayTo(DWORD position, CDC* dc) {
  const DWORD last = m_nLastPosition;
  const int resumeIndex = m_nResumeIndex;
  const DWORD resumeFrom = m_nResumeFrom;
  // The position moves on before anything starts: a modal screen's loop may
  // bring the next tick, which then starts nothing twice.
  m_nLastPosition = position;
  m_nResumeIndex = -1;
  int waitedAt = -1;
  const int end = ForEach([&](CPageObject& object, BYTE kind, int index) {
    const DWORD start = SequenceStartTime(NameOf(object, kind));
    const DWORD from = resumeIndex >= 0 && index >= resumeIndex ? std::min(resumeFrom, last) : last;
    if (start > position || start <= from || IsSwitchedOff(object, kind)) return true;
    if (StartObject(object, kind, index, dc)) return true;
    waitedAt = index;
    return false;
  });
  if (waitedAt >= 0) {
    // Objects after the waiting choice that fell due meanwhile start next time.
    m_nResumeIndex = waitedAt + 1;
    m_nResumeFrom = resumeIndex >= 0 ? std::min(resumeFrom, last) : last;
    return 0;
  }
  return end > 0 ? end : 0;
}

int COprTS::RedrawTo(DWORD position, CDC* dc) {
  CPageObjectOps& ops = *m_doc.m_pOps;
  const HWND view = m_doc.m_hView;
  // Once a conditional runs again, the rest is drawn without asking or
  // running anything more: its screens come from that one script.
  bool scriptTaken = false;
  const int end = ForEach([&](CPageObject& object, BYTE kind, int) {
    if (SequenceStartTime(NameOf(object, kind)) > position) return true;
    if (IsSwitchedOff(object, kind) || !IsShown(object, kind)) return true;
    switch (kind) {
      case QMK_TEXT:
      case QMK_BMP:
      case QMK_EXPRESSION:
      case QMK_ERASE:
        ops.Apply(PageOp::Draw, object, kind, dc, view);
        break;
      case QMK_TEXT2:
      case QMK_BMP2:
      case QMK_LINE:
      case QMK_SHAPE:
      case QMK_FILLER:
      case QMK_MFILLER:
        ops.Apply(PageOp::Redraw, object, kind, dc, view);
        break;
      case QMK_WAV:
        if (auto* wav = dynamic_cast<CQMWav*>(&object)) {
          if (wav->m_bButton)
            ops.Apply(PageOp::DrawButton, object, kind, dc, view);
          else
            wav->m_bSuppress = 0;
        }
        break;
      case QMK_AVI:
        if (auto* video = dynamic_cast<CQMAVI*>(&object)) {
          if (video->m_nDisplayMode != 1) ops.Apply(PageOp::DrawButton, object, kind, dc, view);
          video->m_bWindowShown = 0;
          video->m_hView = view;
        }
        break;
      case QMK_SELECT:
        if (auto* choice = dynamic_cast<CQMSelect*>(&object)) {
          // A paint that comes while this question is up asks it no second time.
          if (m_bAskingInPaint) return false;
          if (scriptTaken) break;
          choice->m_bAnswered = 0;
          int answer = 0;
          {
            m_bAskingInPaint = true;
            CQuestionGuard guard(view);
            answer = ops.Apply(PageOp::Play, object, kind, dc, view);
            m_bAskingInPaint = false;
          }
          if (answer == 1) return false;
        }
        break;
      case QMK_IFELSE:
        if (auto* script = dynamic_cast<CQMIFELSE*>(&object); script && !scriptTaken) {
          scriptTaken = true;
          if (TakeAsPageScript(*script) && view) ::PostMessage(view, UM_RESUMESCRIPT, 0, 0);
        }
        break;
      case QMK_BUTTON:
        if (auto* button = dynamic_cast<CQMButton*>(&object); button && button->m_bDrawn) {
          ops.Apply(PageOp::Draw, object, kind, dc, view);
          button->m_bShown = 1;
        }
        break;
      default:
        break;
    }
    return true;
  });
  return end > 0 ? end : 0;
}

bool COprTS::TakeAsPageScript(CQMIFELSE& script) {
  script.m_pSite = m_pSite;
  {
    CSingleLock lock(&m_doc.m_lockEvent, TRUE);
    m_doc.m_pEventRecord = &script;
  }
  if (!IsPause(script.m_strThen) && !IsPause(script.m_strElse)) return true;
  ShowRefusal();
  return false;
}

void COprTS::ShowRefusal() {
  if (m_showMessage)
    m_showMessage(kNoPauseInSequence);
  else
    AfxMessageBox(kNoPauseInSequence);
}

int COprTS::StartSequence() { return Valid() ? m_pSequence->Play(m_doc.m_hView) : 2; }
