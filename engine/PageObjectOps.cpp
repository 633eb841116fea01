/*
 * Carries out one operation on a page object by calling the matching method of its concrete class.
 * CPageObjectOps::Apply chooses a function by operation, that function chooses a class by the kind
 * byte, and As checks the cast before the call. A missing operation and a kind that does not fit
 * the object both come back as 0, which a caller cannot tell from a method's own 0. The label and
 * flag helpers use the same kind byte to treat a page button apart from other objects.
 */
#include "engine/PageObjectOps.h"

#include "engine/ActionObjects.h"
#include "engine/AnimObjects.h"
#include "engine/FillerObjects.h"
#include "engine/LineObjects.h"
#include "engine/MediaObjects.h"
#include "engine/PictureObjects.h"
#include "engine/QMButton.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"

namespace {

// Calls `f` with the object as its kind's class; 0 when the object is not of
// that class (a store whose kind byte and object disagree).
template <class T, class F>
int As(CPageObject& object, F&& f) {
  // The pointer form of dynamic_cast gives null on a mismatch; the reference form would throw
  // instead.
  T* typed = dynamic_cast<T*>(&object);
  return typed ? f(*typed) : 0;
}

int Draw(CPageObject& o, BYTE kind, CDC* dc) {
  switch (kind) {
    case QMK_TEXT: return As<CQMText>(o, [&](CQMText& t) { return t.Draw(dc); });
    case QMK_TEXT2: return As<CQMText2>(o, [&](CQMText2& t) { return t.Draw(dc); });
    case QMK_BMP: return As<CQMBmp>(o, [&](CQMBmp& b) { return b.Draw(dc); });
    case QMK_BMP2: return As<CQMBmp2>(o, [&](CQMBmp2& b) { return b.Draw(dc); });
    case QMK_EXPRESSION: return As<CQMExpression>(o, [&](CQMExpression& e) { return e.Draw(dc); });
    case QMK_ANI: return As<CQMAni>(o, [&](CQMAni& a) { return a.Draw(dc); });
    case QMK_COOR: return As<CQMCoor>(o, [&](CQMCoor& c) { return c.Draw(dc); });
    case QMK_COORFUNC: return As<CQMCoorFunc>(o, [&](CQMCoorFunc& c) { return c.Draw(dc); });
    case QMK_ERASE: return As<CQMErase>(o, [&](CQMErase& e) { return e.Draw(dc); });
    case QMK_FSERVER: return As<CQMFServer>(o, [&](CQMFServer& s) { return s.Draw(); });
    case QMK_BUTTON: return As<CQMButton>(o, [&](CQMButton& b) { b.Draw(dc); return 0; });
    case QMK_GIF: return As<CQMGif>(o, [&](CQMGif& g) { return g.Draw(dc); });
    case QMK_LINE: return As<CQMLine>(o, [&](CQMLine& l) { return l.Draw(dc); });
    case QMK_SHAPE: return As<CQMShape>(o, [&](CQMShape& s) { return s.Draw(dc); });
    case QMK_X: return As<CQMX>(o, [&](CQMX& x) { return x.ShowMembers(dc); });
    default: return 0;
  }
}

// Lists just the kinds whose repaint differs from their draw. A QMK_BMP object therefore repaints
// through CQMBmp::Draw, which respects the shown flag, and not through CQMBmp::Redraw.
int Redraw(CPageObject& o, BYTE kind, CDC* dc) {
  switch (kind) {
    case QMK_TEXT2: return As<CQMText2>(o, [&](CQMText2& t) { return t.Redraw(dc); });
    case QMK_BMP2: return As<CQMBmp2>(o, [&](CQMBmp2& b) { return b.Redraw(dc); });
    case QMK_ANI: return As<CQMAni>(o, [&](CQMAni& a) { return a.Redraw(dc); });
    case QMK_LINE:
    // Both kinds are cast to CQMLine here, whereas Draw casts a shape to CQMShape.
    case QMK_SHAPE: return As<CQMLine>(o, [&](CQMLine& l) { return l.Redraw(dc); });
    case QMK_FILLER: return As<CQMFiller>(o, [&](CQMFiller& f) { return f.DrawAnswer(dc); });
    case QMK_MFILLER: return As<CQMMFiller>(o, [&](CQMMFiller& f) { return f.DrawAnswer(dc); });
    default: return Draw(o, kind, dc);
  }
}

// There is no fallback to Draw as in Redraw: a kind without steps must stay untouched on an
// animation tick.
int Step(CPageObject& o, BYTE kind, CDC* dc) {
  switch (kind) {
    case QMK_TEXT2: return As<CQMText2>(o, [&](CQMText2& t) { return t.DrawWithEffect(dc); });
    case QMK_BMP2: return As<CQMBmp2>(o, [&](CQMBmp2& b) { return b.DrawWithEffect(dc); });
    case QMK_ANI: return As<CQMAni>(o, [&](CQMAni& a) { return a.Step(dc); });
    case QMK_LINE:
    case QMK_SHAPE: return As<CQMLine>(o, [&](CQMLine& l) { return l.DrawWithEffect(dc); });
    default: return 0;
  }
}

int Play(CPageObject& o, BYTE kind, CDC* dc, HWND view) {
  switch (kind) {
    case QMK_WAV: return As<CQMWav>(o, [&](CQMWav& w) { return w.Play(dc); });
    case QMK_AVI:
      // The video opens at the top-left corner of the object's rectangle. Whatever Play does, 0 is
      // reported.
      return As<CQMAVI>(o, [&](CQMAVI& v) {
        v.m_hView = view;
        v.Play(v.m_rcObj.left, v.m_rcObj.top, v.m_strFile);
        return 0;
      });
    case QMK_SELECT: return As<CQMSelect>(o, [&](CQMSelect& s) { return s.Run(view); });
    default: return 0;
  }
}

int DrawButton(CPageObject& o, BYTE kind, CDC* dc) {
  CQMButton* button = nullptr;
  if (kind == QMK_WAV) {
    if (auto* w = dynamic_cast<CQMWav*>(&o)) button = &w->m_button;
  } else if (kind == QMK_AVI) {
    if (auto* v = dynamic_cast<CQMAVI*>(&o)) button = &v->m_button;
  }
  // Still null for any other kind, and for a sound or video kind whose object fails the cast.
  if (!button) return 0;
  // Marks the inner button as shown, a flag separate from the one SetShown sets on the sound or
  // video itself.
  button->m_bShown = 1;
  button->Draw(dc);
  return 0;
}

int CreateEditBox(CPageObject& o, BYTE kind, CDC* dc) {
  if (kind == QMK_MFILLER) return As<CQMMFiller>(o, [&](CQMMFiller& f) { return f.CreateEditBox(dc); });
  if (kind == QMK_FILLER) return As<CQMFiller>(o, [&](CQMFiller& f) { return f.CreateEditBox(dc); });
  return 0;
}

}  // namespace

int CPageObjectOps::Apply(PageOp op, CPageObject& object, BYTE kind, CDC* dc, HWND view) {
  // Without a default case, a compiler that checks enum switches can point out a new PageOp not
  // handled here. The return below serves values outside the enum.
  switch (op) {
    case PageOp::Draw: return Draw(object, kind, dc);
    case PageOp::DrawButton: return DrawButton(object, kind, dc);
    case PageOp::Redraw: return Redraw(object, kind, dc);
    case PageOp::Step: return Step(object, kind, dc);
    case PageOp::Play: return Play(object, kind, dc, view);
    case PageOp::CreateEditBox: return CreateEditBox(object, kind, dc);
  }
  return 0;
}

CPageObjectOps& CPageObjectOps::Standard() {
  // Built on the first call and shared by all callers; the class has no data members, so no state
  // passes between them.
  static CPageObjectOps ops;
  return ops;
}

// The pointer leads into the object itself, so it must not be kept longer than the object lives.
const CString* PageObjectLabel(CPageObject& object, BYTE kind) {
  if (kind == QMK_BUTTON) {
    auto* button = dynamic_cast<CQMButton*>(&object);
    return button ? &button->m_strLabel : nullptr;
  }
  auto* obj = dynamic_cast<CQMObj*>(&object);
  return obj ? &obj->m_strLabel : nullptr;
}

bool IsSwitchedOff(CPageObject& object, BYTE kind) {
  const CString* label = PageObjectLabel(object, kind);
  // Just the first two characters count: "//Intro" is off, " //Intro" is not. An object without a
  // label counts as switched on.
  return label && label->view().starts_with("//");
}

void SetShown(CPageObject& object, BYTE kind) {
  if (kind == QMK_BUTTON) {
    // A button kind whose object is no CQMButton is left alone; the CQMObj branch is not tried for
    // it.
    if (auto* button = dynamic_cast<CQMButton*>(&object)) button->m_bShown = 1;
  } else if (auto* obj = dynamic_cast<CQMObj*>(&object)) {
    obj->m_bShown = 1;
  }
}
