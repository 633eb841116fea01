#pragma once
// The page performer: makes the objects of one page store answer the mouse
// and the keyboard. It presses, highlights and releases the buttons that
// page objects carry (sound and video objects shown as buttons, links, page
// buttons), plays their cue sounds, opens a fill-in's hover edit box when
// the pointer comes over it, moves the focus between fill-in boxes with Tab,
// and on a click runs the clicked object's action; a page button's script
// ("$Ans=", "变量赋值:", "$Pause=" and the other assignments) runs first.
//
// The document owns one for the view's page store, each popup page window
// one for its own. Objects are visited layer by layer from layer 0, and in a
// layer from index 0; where one object is taken, the first wins. The object
// under the pointer is the store's m_nCurrent of its layer.

#include "platform/base/CString.h"
#include "runtime/ViewEvents.h"

class CEngineApp;
class CPageObject;
class CQMButton;
class CSite;

// The application's members the performer uses beyond the engine's part.
struct PageSiteLinks {
  const short* pCueLevel = nullptr;  // 0 plays no cue sound
  CString* pPause = nullptr;         // "$Pause="
};

// The button a page object carries: the embedded button of a sound object
// (kind 5), a video object (6) and a link (10), the page button itself (17);
// null for every other kind.
CQMButton* CarriedButton(CPageObject& object, BYTE kind);
// Whether a press and a click reach the object's button.
bool CanPress(CPageObject& object, BYTE kind);
// Whether the object's button lights up under the pointer.
bool CanHover(CPageObject& object, BYTE kind);

class COprSite : public CPageEvents {
 public:
  explicit COprSite(CEngineApp* app);
  ~COprSite() override;

  // Presses every qualifying button under the point.
  void OnLButtonDown(CDC* dc, int x, int y) override;
  // Releases the first pressed button under the point and runs its object's
  // action: "doaction", or "no any action" when no button was released.
  CString DoAction(CDC* dc, int x, int y) override;
  // Opens due hover edit boxes under the point and moves the pointer-over
  // state, one object per layer.
  void OnMouseMove(CDC* dc, int x, int y) override;
  // Tab moves the focus to the next fill-in box; other keys do nothing.
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void SetCurrentCursor(HCURSOR cursor) override { m_hCurrentCursor = cursor; }
  HCURSOR GetCurrentCursor() const override { return m_hCurrentCursor; }

  // A cue sound, by the cue-sound router's rules; "default" is the empty
  // default sound here, so it plays nothing. Callers test the sound switch.
  void PlaySound(const CString& name);
  // The script after "//" of a page button's note.
  void RunObjectScript(CQMButton& button);

  CSite* m_pSite = nullptr;  // not owned; set by the owner
  PageSiteLinks m_links;

 private:
  // The button of the layer's current object, checked against the layer's
  // count and the object's kind; null when there is none.
  CQMButton* CurrentButton(int layer) const;
  // Runs the released object's own action.
  void RunAction(CDC* dc, CPageObject& object, BYTE kind, CQMButton& button);

  HCURSOR m_hCurrentCursor = nullptr;
  HCURSOR m_hArrowCursor = nullptr;
  HCURSOR m_hHandCursor = nullptr;
  CString m_strFolder;
  CString m_strDefaultSound;  // empty: nothing sets it
  CString m_strEmptySound;
  CEngineApp* m_pApp = nullptr;  // not owned
};
