#include "engine/PageDocument.h"

#include <algorithm>

#include "engine/AnimObjects.h"
#include "engine/FillerObjects.h"
#include "engine/InitCsite.h"
#include "engine/LineObjects.h"
#include "engine/MediaObjects.h"
#include "engine/PageTarget.h"
#include "engine/PictureObjects.h"
#include "engine/QMButton.h"
#include "engine/TextObjects.h"
#include "media/sound/DDSound.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowDC.h"

namespace {

// A fill-in's edit box names its object in its Enter message: the judge
// looks the filler up by layer and index.
void NameEditBox(CQMFiller& filler, int layer, int index) {
  filler.m_pEdit->m_wParam = static_cast<WPARAM>(layer);
  filler.m_pEdit->m_lParam = index;
}

int Count(const CSite& site, int layer) {
  const auto& objects = site.m_arrObjects[static_cast<size_t>(layer)];
  return std::min<int>(site.m_nCount[static_cast<size_t>(layer)], static_cast<int>(objects.size()));
}

CPageObject* ObjectAt(const CSite& site, int layer, int index) {
  return site.m_arrObjects[static_cast<size_t>(layer)][static_cast<size_t>(index)].get();
}

int Layers(const CSite& site) { return std::clamp<int>(site.m_nLayers, 0, CSite::kLayers); }

// The index of the first end marker after a sequence object, or -1: without
// one the sequence owns the rest of the layer.
int SequenceEndMarker(const CSite& site, int layer, int sequence) {
  for (int j = sequence + 1; j < Count(site, layer); ++j)
    if (site.m_kinds[layer][j] == QMK_TSEND) return j;
  return -1;
}

// An object's effect or animation: whether the page waits for its end, and
// whether it runs now.
struct EffectState {
  bool waits = false;
  bool running = false;
};

EffectState EffectOf(CPageObject& o, BYTE kind) {
  switch (kind) {
    case QMK_TEXT2:
      if (auto* t = dynamic_cast<CQMText2*>(&o)) return {t->m_bEffectWait != 0, t->m_bEffectRunning != 0};
      break;
    case QMK_BMP2:
      if (auto* b = dynamic_cast<CQMBmp2*>(&o)) return {b->m_bWait != 0, b->m_bRunning != 0};
      break;
    case QMK_ANI:
      if (auto* a = dynamic_cast<CQMAni*>(&o)) return {a->m_bNotify != 0, a->m_bRunning != 0};
      break;
    case QMK_LINE:
    case QMK_SHAPE:
      if (auto* l = dynamic_cast<CQMLine*>(&o)) return {l->m_effect[2] != 0, l->m_bEffectRunning != 0};
      break;
    default:
      break;
  }
  return {};
}

bool IsPause(const CString& statement) { return statement == "暂停"; }

}  // namespace

CPageMessageHold::CPageMessageHold(HWND page) {
  for (HWND w = page; w; w = GetParent(w)) {
    m_holds.push_back(std::make_unique<CPostedMessageHold>(w, kPageMessages));
    if (!IsPopupPage(w)) break;  // the view: no page holds it
  }
}

CPageDocument::CPageDocument(CEngineApp* app) : m_pPageApp(app), m_script(app), m_site(app), m_siteAction(app) {
  m_script.m_strName = kIdleScriptName;
  m_pEventRecord = &m_script;
  UseFillerEditBoxes(m_site);
}

CPageDocument::~CPageDocument() {
  // The stores' popup windows tell this document when they go: they go while
  // it is still whole. The event record may belong to an owner already gone,
  // so it is not read on the way out.
  ResetEventRecord();
  ClearStores();
}

void CPageDocument::ResetEventRecord() {
  CSingleLock lock(&m_lockEvent, TRUE);
  m_pEventRecord = &m_script;
}

void CPageDocument::ClearScriptWait() {
  CSingleLock lock(&m_lockWait, TRUE);
  m_bScriptWait = 0;
}

void CPageDocument::SetScriptWait() {
  CSingleLock lock(&m_lockWait, TRUE);
  m_bScriptWait = 1;
}

// ---- the walk ----------------------------------------------------------------

int CPageDocument::PlayPage(CDC* dc) {
  if (!m_bPagePresent) return -1;
  CSite& site = m_site;
  const HWND typing = FocusedFillInBox();
  bool noFocus = false;
  int layer = std::max(0, site.m_nCurLayer);
  // A walk that already reached the end (a step-finished message after a
  // page load) keeps its position: the repaint draws up to it.
  int index = std::max(0, site.m_nCurObject);
  bool stopped = false;
  for (; layer < Layers(site) && !stopped; ++layer) {
    for (index = std::max(0, site.m_nCurObject); index < Count(site, layer); ++index) {
      CPageObject* object = ObjectAt(site, layer, index);
      if (!object) continue;
      const BYTE kind = site.m_kinds[layer][index];
      if (IsSwitchedOff(*object, kind)) continue;
      SetShown(*object, kind);
      if (PlayObject(dc, *object, kind, layer, index, noFocus)) {
        stopped = true;
        break;
      }
    }
    if (stopped) break;
  }
  if (noFocus) return 0;
  if (!stopped) {
    // Past the last object: the loops' own position.
    site.m_nCurLayer = layer;
    site.m_nCurObject = index;
  }
  FocusFirstFiller(site, typing);
  return 0;
}

bool CPageDocument::PlayObject(CDC* dc, CPageObject& object, BYTE kind, int layer, int& index, bool& noFocus) {
  CSite& site = m_site;
  auto stopAfter = [&] {
    site.m_nCurLayer = layer;
    site.m_nCurObject = index + 1;
    return true;
  };
  switch (kind) {
    case QMK_TEXT:
    case QMK_BMP:
    case QMK_EXPRESSION:
    case QMK_COOR:
    case QMK_COORFUNC:
    case QMK_ERASE:
    case QMK_GIF:
    case QMK_X:
      Apply(PageOp::Draw, object, kind, dc);
      return false;
    case QMK_TEXT2:
    case QMK_BMP2:
    case QMK_LINE:
    case QMK_SHAPE:
      if (Apply(PageOp::Draw, object, kind, dc) == QMR_BUSY) return stopAfter();
      return false;
    case QMK_WAV: {
      auto* wav = dynamic_cast<CQMWav*>(&object);
      if (!wav) return false;
      if (wav->m_bButton) {
        Apply(PageOp::DrawButton, object, kind, dc);
        return false;
      }
      wav->m_bSuppress = m_bAutoSound;
      if (!m_bAutoSound && m_playSound && m_playSound(*wav)) return false;
      // Play mode 1 is the synchronous one: the engine tells the view at its
      // end, or at once when the sound cannot play, so the view is named first.
      const bool waits = wav->m_nPlayMode == 1;
      if (waits)
        if (CDDSound* engine = m_pPageApp ? m_pPageApp->GetSoundEngine() : nullptr) engine->SetNotifyWindow(m_hView);
      Apply(PageOp::Play, object, kind, dc);
      return waits ? stopAfter() : false;
    }
    case QMK_AVI: {
      auto* video = dynamic_cast<CQMAVI*>(&object);
      if (!video) return false;
      if (video->m_nDisplayMode != 1) Apply(PageOp::DrawButton, object, kind, dc);
      video->m_bPause = m_bAutoVideo;
      Apply(PageOp::Play, object, kind, dc);
      return false;
    }
    case QMK_ANI: {
      auto* ani = dynamic_cast<CQMAni*>(&object);
      if (!ani) return false;
      ani->m_bNoNotify = m_bAutoSound;
      Apply(PageOp::Draw, object, kind, dc);
      return ani->m_bNotify ? stopAfter() : false;
    }
    case QMK_LINK:
      if (auto* link = dynamic_cast<CQMLink*>(&object)) link->m_bActive = 1;
      return false;
    case QMK_SELECT: {
      auto* choice = dynamic_cast<CQMSelect*>(&object);
      if (!choice) return false;
      site.m_nCurLayer = layer;
      site.m_nCurObject = index;
      choice->m_bAnswered = m_bAutoVideo;
      int answer = 0;
      {
        // The question's screen runs a nested loop: page messages wait for it.
        CPageMessageHold hold(m_hView);
        answer = Apply(PageOp::Play, object, kind, dc);
      }
      if (answer == 1) {
        noFocus = true;
        return true;
      }
      return false;
    }
    case QMK_IFELSE: {
      auto* script = dynamic_cast<CQMIFELSE*>(&object);
      if (!script) return false;
      script->m_pSite = &site;
      {
        CSingleLock lock(&m_lockEvent, TRUE);
        m_pEventRecord = script;
      }
      stopAfter();
      if (IsPause(script->m_strThen) || IsPause(script->m_strElse)) {
        if (m_hView) SendMessage(m_hView, UM_ARMSCRIPTWAIT, 0, 0);
      } else if (m_hView) {
        PostMessage(m_hView, UM_RESUMESCRIPT, 0, 0);
      }
      return true;
    }
    case QMK_POPWND:
      if (auto* popup = dynamic_cast<CQMPopwnd*>(&object); popup && popup->m_bShown) OpenPopupWindow(popup, dc);
      return false;
    case QMK_FILLER: {
      auto* filler = dynamic_cast<CQMFiller*>(&object);
      if (!filler) return false;
      filler->m_pSite = &site;
      if (!filler->m_bEditCreated) Apply(PageOp::CreateEditBox, object, kind, dc);
      NameEditBox(*filler, layer, index);
      filler->m_pServer = nullptr;
      return false;
    }
    case QMK_FSERVER: {
      auto* server = dynamic_cast<CQMFServer*>(&object);
      if (!server) return false;
      Apply(PageOp::Draw, object, kind, dc);
      LinkFillers(*server, layer, index);
      return stopAfter();
    }
    case QMK_BUTTON:
      if (auto* button = dynamic_cast<CQMButton*>(&object)) {
        Apply(PageOp::Draw, object, kind, dc);
        button->m_bDrawn = 1;
      }
      return false;
    case QMK_VAR:
      if (auto* var = dynamic_cast<CQMvar*>(&object); var && m_defineVariable) m_defineVariable(*var);
      return false;
    case QMK_MFILLER:
      if (auto* filler = dynamic_cast<CQMMFiller*>(&object)) {
        filler->m_pSite = &site;
        Apply(PageOp::CreateEditBox, object, kind, dc);
        NameEditBox(*filler, layer, index);
      }
      return false;
    case QMK_TS: {
      // Timed sequences play on the main page only: a popup's page has no performer.
      if (auto* sequence = dynamic_cast<CQMTS*>(&object); sequence && m_pSequence && layer == 0)
        m_pSequence->BeginSequence(site, *sequence, index);
      if (m_hView) PostMessage(m_hView, UM_SHOWPLAYBACKPANEL, static_cast<WPARAM>(layer), static_cast<LPARAM>(index));
      // The sequence owns the objects up to its end marker; without one, the
      // rest of the layer, and the walk ends.
      if (const int end = SequenceEndMarker(site, layer, index); end >= 0) {
        index = end;
        return stopAfter();
      }
      site.m_nCurLayer = Layers(site);
      site.m_nCurObject = 0;
      return true;
    }
    default:
      return false;
  }
}

void CPageDocument::LinkFillers(CQMFServer& server, int layer, int index) {
  const int names = std::min(server.m_nCount, CQMFServer::kMaxFillers);
  for (int l = 0; l <= layer && l < Layers(m_site); ++l) {
    const int end = l == layer ? index : Count(m_site, l);
    for (int j = 0; j < end; ++j) {
      if (m_site.m_kinds[l][j] != QMK_FILLER) continue;
      auto* filler = dynamic_cast<CQMFiller*>(ObjectAt(m_site, l, j));
      if (!filler) continue;
      for (int k = 0; k < names; ++k) {
        if (filler->m_strName != server.m_names[static_cast<size_t>(k)]) continue;
        filler->m_pServer = &server;
        server.m_pFillers[static_cast<size_t>(k)] = filler;
      }
    }
  }
}

// ---- the repaint ---------------------------------------------------------------

bool CPageDocument::RedrawActionStore(CDC* dc) {
  CSite& site = m_siteAction;
  for (int layer = 0; layer < Layers(site); ++layer) {
    for (int i = 0; i < Count(site, layer); ++i) {
      CPageObject* object = ObjectAt(site, layer, i);
      if (!object) continue;
      const BYTE kind = site.m_kinds[layer][i];
      // Unlike the page store, a "//" page button is repainted here.
      const CString* label = PageObjectLabel(*object, kind);
      if (kind != QMK_BUTTON && label && label->view().starts_with("//")) continue;
      switch (kind) {
        case QMK_TEXT:
        case QMK_BMP:
        case QMK_EXPRESSION:
        case QMK_COOR:
        case QMK_COORFUNC:
        case QMK_ERASE:
          Apply(PageOp::Draw, *object, kind, dc);
          break;
        case QMK_TEXT2:
        case QMK_ANI:
          Apply(PageOp::Redraw, *object, kind, dc);
          break;
        case QMK_BMP2:
        case QMK_LINE:
        case QMK_SHAPE:
          if (Apply(PageOp::Redraw, *object, kind, dc) != 0 && EffectOf(*object, kind).waits) return false;
          break;
        case QMK_WAV:
        case QMK_AVI:
          Apply(PageOp::DrawButton, *object, kind, dc);
          break;
        case QMK_IFELSE:
          if (i >= m_nActionLimit) return false;
          break;
        default:
          break;
      }
    }
  }
  return true;
}

int CPageDocument::RedrawPage(CDC* dc) {
  if (!m_bPagePresent) return -1;
  RedrawActionStore(dc);
  CSite& site = m_site;
  for (int layer = 0; layer < Layers(site); ++layer) {
    for (int i = 0; i < Count(site, layer); ++i) {
      if (i >= site.m_nCurObject) return 0;
      CPageObject* object = ObjectAt(site, layer, i);
      if (!object) continue;
      const BYTE kind = site.m_kinds[layer][i];
      if (IsSwitchedOff(*object, kind)) continue;
      switch (kind) {
        case QMK_TEXT:
        case QMK_BMP:
        case QMK_EXPRESSION:
        case QMK_COOR:
        case QMK_COORFUNC:
        case QMK_ERASE:
          Apply(PageOp::Draw, *object, kind, dc);
          break;
        case QMK_TEXT2:
        case QMK_BMP2:
        case QMK_ANI:
        case QMK_MFILLER:
        case QMK_LINE:
        case QMK_SHAPE:
          if (Apply(PageOp::Redraw, *object, kind, dc) != 0 && EffectOf(*object, kind).waits) return 0;
          break;
        case QMK_WAV:
          if (auto* wav = dynamic_cast<CQMWav*>(object); wav && wav->m_bButton)
            Apply(PageOp::DrawButton, *object, kind, dc);
          break;
        case QMK_AVI:
          if (auto* video = dynamic_cast<CQMAVI*>(object); video && video->m_nDisplayMode != 1)
            Apply(PageOp::DrawButton, *object, kind, dc);
          break;
        case QMK_SELECT:
          if (auto* choice = dynamic_cast<CQMSelect*>(object); choice && choice->m_bAnswered == 0) return 0;
          break;
        case QMK_IFELSE:
        case QMK_FSERVER:
          // Read as: the object is the last one the walk reached.
          if (site.m_nCurObject <= i + 1) return 0;
          break;
        case QMK_FILLER:
          Apply(PageOp::Redraw, *object, kind, dc);
          break;
        case QMK_BUTTON:
          if (auto* button = dynamic_cast<CQMButton*>(object); button && button->m_bDrawn)
            Apply(PageOp::Draw, *object, kind, dc);
          break;
        case QMK_TS:
          // The sequence repaints its own objects; the repaint goes on after
          // its end marker, also when a question of the sequence waits, so
          // that the rest of the page stays on screen. Without an end marker
          // the rest of the layer is the sequence's and the repaint ends.
          if (auto* sequence = dynamic_cast<CQMTS*>(object); sequence && m_pSequence && layer == 0) {
            int end = m_pSequence->RepaintSequence(site, *sequence, i, dc);
            if (end <= i) {
              // A question's screen may have let the page go meanwhile.
              if (i >= Count(site, layer) || ObjectAt(site, layer, i) != sequence) return 0;
              end = SequenceEndMarker(site, layer, i);
              if (end < 0) return 0;
            }
            i = end;
          }
          break;
        default:
          break;
      }
    }
  }
  return 0;
}

// ---- popups, stores, animation -----------------------------------------------------

void CPageDocument::PopupWindowStyles(int border, int scroll, DWORD& style, DWORD& exStyle) {
  style = WS_CHILD | WS_VISIBLE;
  exStyle = 0;
  switch (border) {
    case 1: exStyle |= WS_EX_CLIENTEDGE; break;
    case 2: style |= WS_BORDER; exStyle |= WS_EX_CLIENTEDGE; break;
    case 3: style |= WS_BORDER; break;
    case 4: style |= WS_BORDER; exStyle |= WS_EX_STATICEDGE; break;
    default: break;
  }
  if (scroll == 1 || scroll == 3) style |= WS_VSCROLL;
  if (scroll == 2 || scroll == 3) style |= WS_HSCROLL;
}

int CPageDocument::OpenPopupWindow(CQMPopwnd* popup, CDC* dc) {
  if (!popup || !m_makePopup) return -1;
  DWORD style = 0;
  DWORD exStyle = 0;
  PopupWindowStyles(popup->m_nFrameStyle, popup->m_settings[5], style, exStyle);
  // The popup reads its page now: nothing may step the stores meanwhile.
  if (m_pPageApp) m_pPageApp->m_bAnimObjects = 0;
  CPopupWindow* window = m_makePopup(*popup, style, exStyle, dc);
  if (m_pPageApp) m_pPageApp->m_bAnimObjects = 1;
  if (!window) return -1;
  // A popup object's window goes with its page store, or when the object
  // opens it again: the document then forgets it.
  window->m_onGone = [this, window] {
    if (m_pPopup == window) m_pPopup = nullptr;
  };
  m_pPopup = window;
  popup->m_pPopup.reset(window);
  return 0;
}

int CPageDocument::ReplaceStore(CSite& store, const CString& path) {
  CSingleLock page(&m_lockPage, TRUE);
  {
    CSingleLock event(&m_lockEvent, TRUE);
    if (m_pEventRecord != &m_script && m_pEventRecord && m_pEventRecord->m_pSite == &store) {
      m_pEventRecord = &m_script;
      ClearScriptWait();
    }
  }
  m_pCurObject = nullptr;
  for (SHORT layer = 0; layer < CSite::kLayers; ++layer) store.ClearLayer(layer);
  m_bReadCutShort = false;
  if (path.IsEmpty()) return 0;
  CInitCsite reader;
  reader.m_pSite = &store;
  const int read = reader.LoadFile(path);
  m_bReadCutShort = read == 0 && reader.m_bCutShort;
  return read;
}

void CPageDocument::ClearStores() {
  ReplaceStore(m_siteAction, CString());
  ReplaceStore(m_site, CString());
}

bool CPageDocument::HasAnimationToStep() {
  if (!m_pPageApp || !m_pPageApp->m_bAnimObjects || !m_hView || !IsWindow(m_hView)) return false;
  CSingleLock page(&m_lockPage, TRUE);
  for (CSite* site : {&m_site, &m_siteAction}) {
    for (int layer = 0; layer < Layers(*site); ++layer) {
      for (int i = 0; i < Count(*site, layer); ++i) {
        CPageObject* object = ObjectAt(*site, layer, i);
        if (object && EffectOf(*object, site->m_kinds[layer][i]).running) return true;
      }
    }
  }
  return false;
}

void CPageDocument::RedrawAnimatedObjects(CPoint origin) {
  if (!m_pPageApp || !m_pPageApp->m_bAnimObjects || !m_hView || !IsWindow(m_hView)) return;
  CClientDC dc(m_hView);
  dc.SetWindowOrg(origin.x, origin.y);
  for (CSite* site : {&m_site, &m_siteAction}) {
    for (int layer = 0; layer < Layers(*site); ++layer) {
      for (int i = 0; i < Count(*site, layer); ++i) {
        CPageObject* object = ObjectAt(*site, layer, i);
        if (!object) continue;
        const BYTE kind = site->m_kinds[layer][i];
        m_pCurObject = object;
        m_nCurKind = kind;
        if (EffectOf(*object, kind).running) Apply(PageOp::Step, *object, kind, &dc);
      }
    }
  }
}
