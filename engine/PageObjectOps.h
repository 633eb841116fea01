#pragma once
// The per-kind operations that the page walk, the repaint and the animation
// step ask of page objects. The walk decides what to do with each object by
// its kind; what that means for the object's class is done here, in one
// place, so that a test can stand in for it and record the calls.

#include "engine/QMObj.h"
#include "platform/base/WinTypes.h"

class CDC;

enum class PageOp {
  Draw,           // the kind's draw operation (a group shows its members, a server parses its lists)
  DrawButton,     // the picture button of a sound or a video shown as a button
  Redraw,         // the kind's repaint operation (a filler draws its answer)
  Step,           // one animation step of a running effect or animation
  Play,           // a sound plays, a video opens, a choice asks its question
  CreateEditBox,  // a fill-in's edit box
};

class CPageObjectOps {
 public:
  virtual ~CPageObjectOps() = default;
  // The operation on the object of that kind: the operation's result, 0 when
  // the kind has no such operation.
  virtual int Apply(PageOp op, CPageObject& object, BYTE kind, CDC* dc, HWND view);

  // The operations of the object classes themselves.
  static CPageObjectOps& Standard();
};

// The object's label: a page button's own, any other object's label; null
// when the object carries none.
const CString* PageObjectLabel(CPageObject& object, BYTE kind);
// True when the object's label starts with "//": the object is switched off.
bool IsSwitchedOff(CPageObject& object, BYTE kind);
// Sets the object's shown flag (a page button's own).
void SetShown(CPageObject& object, BYTE kind);
