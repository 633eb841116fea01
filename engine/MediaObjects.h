#pragma once
// Objects that play media on a page (sound, video, animated GIF, timed
// sequence and its end marker) and the group that shows and hides others.

#include <array>
#include <memory>
#include <vector>

#include "engine/QMButton.h"
#include "engine/QMObj.h"

class CAviwindow;
class CDC;
class CGif89a;

class CQMWav : public CQMObj {
 public:
  explicit CQMWav(CEngineApp* app) : CQMObj(app), m_button(app) {
    if (app) m_strFile = app->m_strDefaultWav;
  }
  // Stops the sound this object may be playing.
  ~CQMWav() override;

  // Plays the sound: 0, 1 when suppressed (and not a button), 3 when not shown.
  int Play(CDC* dc);

  CString m_strFile;
  SHORT m_bButton = 0;    // shown as a picture button; plays when clicked
  SHORT m_nPlayMode = 0;  // 0 asynchronous, 1 synchronous
  SHORT m_bLoop = 0;
  SHORT m_bSuppress = 0;
  CQMButton m_button;
  BOOL m_bButtonDrawn = 0;
  BYTE m_bDirect = 0;
};

class CQMAVI : public CQMObj {
 public:
  explicit CQMAVI(CEngineApp* app);
  ~CQMAVI() override;

  // Opens the video window for the display mode at (x, y), unless paused.
  void Play(int x, int y, const CString& file);
  // Display modes 0 and 1: the player window, measured through the video
  // device; hidden in mode 0, shown (and so playing) in mode 1.
  void OpenPlayerWindow(int x, int y, const CString& file);
  // Display mode 2 and above: an MCIWnd window at the object's rectangle.
  void OpenMciWnd(int x, int y, const CString& file);
  // A click on the button form: 0, or 3 when not shown.
  int OnClick(CDC* dc);
  // Plays again, or shows the hidden player window.
  void Replay();
  void Stop();
  void CloseWindow();

  HWND m_hWndVideo = nullptr;
  std::unique_ptr<CAviwindow> m_pPlayer;
  HWND m_hView = nullptr;  // the main view, given by the page runtime
  CString m_strFile;
  BOOL m_bControls = 0;
  BOOL m_bLoop = 0;
  SHORT m_nDisplayMode = 0;  // 0 hidden player window, 1 shown at once, 2 window at the rectangle
  BOOL m_bNaturalSize = 0;
  CQMButton m_button;
  BOOL m_bButtonDrawn = 0;
  SHORT m_bPause = 0;
  BOOL m_bWindowShown = 0;
};

class CQMGif : public CQMObj {
 public:
  explicit CQMGif(CEngineApp* app);
  ~CQMGif() override;

  // Creates the control over the rectangle on first use, then (re)starts
  // it: 0, or 3 when not shown.
  int Draw(CDC* dc);
  // 1 when there was a control to delete, else 0.
  int ReleaseControl();

  CString m_strFile;
  BOOL m_bFlag = 0;
  int m_nSpeed = 50;
  std::unique_ptr<CGif89a> m_pControl;
};

class CTSKeyFrame {
 public:
  int m_nTime = 0;
  CString m_strAction;
};

class CQMTS : public CQMObj {
 public:
  explicit CQMTS(CEngineApp* app);
  ~CQMTS() override;

  // Creates the sequence's hidden player window, sized to its video, at the
  // object's top-left on the view: 0, 1 when the video cannot be measured,
  // 2 when the sequence has no video.
  int Play(HWND view);
  // Pauses the video and, unless the last picture is to stay (end-show),
  // destroys its window. 0.
  int CloseWindow();

  // Reads "sf=" (to the next ";") and "endshow=true" from the settings text;
  // returns the end-show flag and stores the sf value.
  BOOL ParseSettings();

  std::vector<CTSKeyFrame> m_keyFrames;
  int m_nKeyFrames = 0;
  BOOL m_bHasVideo = 0;
  CString m_strFile;
  int m_nKept = 0;  // kept for the timed-sequence performer
  CString m_strSettings;
  int m_nSf = 0;
  HWND m_hWndVideo = nullptr;
  std::unique_ptr<CAviwindow> m_pPlayer;
  BOOL m_bEndShow = 0;
  int m_nIndexInLayer = 0;
};

class CQMTSEnd : public CQMObj {
 public:
  explicit CQMTSEnd(CEngineApp* app) : CQMObj(app) {}

  CString m_strText;
};

class CQMX : public CQMObj {
 public:
  explicit CQMX(CEngineApp* app) : CQMObj(app) {}

  static constexpr int kMaxMembers = 256;

  // Every member is shown while the group is not, and hidden once it is;
  // with a context the members' rectangles are invalidated. 0.
  int ShowMembers(CDC* dc);
  // The same for one member.
  void ApplyToMember(CDC* dc, CPageObject* member, BYTE kind);
  // Appends the object unless a member of the same name is present (or the
  // group is full).
  void AddMember(CPageObject* object, BYTE kind);
  void RemoveMember(int index);

  std::vector<CPageObject*> m_members;  // not owned: the store owns them; null for an empty slot
  int m_nMembers = 0;
  std::array<BYTE, kMaxMembers> m_memberKinds{};

 private:
  void Apply(CDC* dc, CPageObject* member, BYTE kind, int depth);
  void ShowMembersAt(CDC* dc, int depth);
};
