#pragma once
// What the main view hands on of its input and its paint. By the document's
// mode one performer is in charge: the menu performer in mode 0 (menu
// pages), one lesson in each of modes 5 to 9. After it, in every mode, the
// page performer serves the buttons and boxes of the courseware page.
//
// The lessons derive from the menu performer and override what their screens
// do differently; the view calls these operations on the object of the mode
// (so a lesson that keeps its base's release gets the base's).

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/ui/UiTypes.h"

class CDC;
class COleDataObject;

// What a mouse release returns when it hit nothing.
inline constexpr char kNoAction[] = "no any action";

// The performer of a mode. `dc` is a client device context of the view and
// (x, y) the point in the view.
class CModeEvents {
 public:
  virtual ~CModeEvents() = default;

  virtual void OnLButtonDown(CDC* dc, int x, int y) = 0;
  // The action text of the button released on, already acted on; kNoAction
  // when the release hit nothing. "LINK_..." and "EXIT" are left to the view.
  virtual CString OnButtonCommand(CDC* dc, int x, int y) = 0;
  // Hover: leaves the performer's current cursor set.
  virtual void OnMouseMove(CDC* dc, int x, int y) = 0;
  // The cursor the view shows while this performer is in charge.
  virtual HCURSOR GetCurrentCursor() const = 0;

  // The lesson screen, drawn on the view's paint device context after the
  // page and the menu buttons (modes 5 to 9).
  virtual void Draw(CDC* /*dc*/) {}
  // A typed character (the typing drill, mode 8).
  virtual void OnChar(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/, CDC* /*dc*/) {}
  // The word-browsing lesson (mode 5): one step on the view's timer 5, which
  // it sets and kills itself; it gets the step in every mode.
  virtual void OnTimer() {}
  // The word-browsing lesson: 1 to 8 for the notebook button under the
  // point, 0 for none; a dragged word ("WordDrop" + row, as CF_TEXT)
  // dropped there.
  virtual int HitNotebookButton(int /*x*/, int /*y*/) { return 0; }
  virtual BOOL AddWordToNotebook(COleDataObject* /*data*/, DWORD /*effect*/, CPoint /*point*/) { return FALSE; }
};

// The page performer of the page on screen, called in every mode after the
// mode's own performer.
class CPageEvents {
 public:
  virtual ~CPageEvents() = default;

  virtual void OnLButtonDown(CDC* dc, int x, int y) = 0;
  // "doaction" when an object's action ran, else kNoAction (the view does
  // not use it).
  virtual CString DoAction(CDC* dc, int x, int y) = 0;
  // Hover: starts from the cursor the view sets and may replace it.
  virtual void OnMouseMove(CDC* dc, int x, int y) = 0;
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) = 0;
  virtual void SetCurrentCursor(HCURSOR cursor) = 0;
  virtual HCURSOR GetCurrentCursor() const = 0;
};
