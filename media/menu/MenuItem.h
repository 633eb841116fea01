#pragma once
// The picture button of menu pages, prompt screens and the playback panel,
// and the base of the page button. The button is its own picture: a vertical
// strip of equal frames, one per look, of which the state chooses one.

#include <array>

#include "media/Dib.h"
#include "media/menu/MenuHost.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiClasses.h"


// The transparent colour of button pictures: where it shows, the page behind does.
constexpr BYTE kMenuKeyRed = 176;
constexpr BYTE kMenuKeyGreen = 155;
constexpr BYTE kMenuKeyBlue = 176;

class CMenuItem : public CDib {
  DECLARE_SERIAL(CMenuItem)

 public:
  static constexpr int kMaxPoints = 16;
  // Hit areas are clipped to this range of page coordinates.
  static constexpr LONG kMaxHitCoordinate = 32767;

  // Button states, one numbering for menu buttons and page buttons.
  enum State : BYTE { Normal = 0, Over = 1, Pressed = 2, Disabled = 3, Checked = 4, PressedChecked = 5 };
  // Picture kinds: what the strip holds and how the button answers the pointer.
  enum PictureKind : BYTE {
    NoPicture = 0,     // never drawn
    PushButton = 1,    // two frames: normal, pressed
    HoverButton = 2,   // three frames: normal, pointer over, pressed
    HoverButton4 = 3,  // four frames: the three and disabled
    Animated = 4,      // a strip stepped one frame a draw
    Radio = 5,         // two frames; one checked in its group
    Toggle = 6,        // two frames; checked and unchecked by turns
  };
  bool IsChoice() const { return m_nPictureKind == Radio || m_nPictureKind == Toggle; }

  // All texts empty, no picture, no hit area; the page button fills the members itself.
  CMenuItem();
  // A button from an item description; loads the picture when the kind is not 0.
  CMenuItem(BYTE kind, BYTE state, BYTE restState, BYTE spare, BYTE frameCount, const CString& caption,
            const CString& picture, int x, int y, BYTE shape);
  ~CMenuItem() override;

  // Draws the frame of the current state at (x, y); kind 4 steps its animation.
  void Draw(CDC* dc);
  // Non-zero when (x, y) lies in the hit area; a button without one never hits.
  BOOL HitTest(int x, int y) const;
  // Makes the hit area from the shape and the points: 0 a rectangle and 1 an
  // ellipse from the first two points (the point count becomes 2), 2 a
  // polygon of the point count points; any other shape gets none.
  void MakeHitArea();
  // Reloads the picture and replaces its key-coloured pixels by the
  // background pixels under the button. `backgroundName` is read by the
  // picture rule, its ".jpg" twin included.
  void BlendWithBackground(const CString& backgroundName);
  // The same with a background already in memory.
  void BlendWithBackground(const CDib& background);
  // Outlines the hit area in inverting ink.
  void DrawFocusFrame(CDC* dc);

  // Hover and press sounds, through the installed player, when the
  // application's sound switch is on (a null application counts as on).
  void PlayHoverSound(const CMenuHost* app) const;
  void PlayPressSound(const CMenuHost* app) const;

  // Frames in the strip: kind 2 three, kind 3 four, kind 4 the frame count
  // (at least 1), any other two.
  int FrameCount() const;
  // The frame the state shows (1 at the top), or 0 when it draws nothing.
  // Does not step the animation.
  int FrameForState() const;

  BYTE m_nPictureKind = 0;  // 0 none, 2 three frames, 3 four, 4 animated strip, other two
  BYTE m_nState = 0;
  BYTE m_nRestState = 0;  // kind 4: the animation stays on frame 1 in this state
  BYTE m_nAnimFrame = 1;  // kind 4: frame to show next, 1-based
  BYTE m_nFrameCount = 0;
  CString m_strCaption;
  CString m_strPicture;
  int m_x = 0;
  int m_y = 0;
  CString m_strNote;
  CString m_strHoverSound;
  CString m_strPressSound;
  BYTE m_nShape = 0;  // 0 rectangle, 1 ellipse, 2 polygon, other no hit area
  bool m_bBlended = false;  // the strip holds a blend: the next blend reads it again first
  CRgn m_rgn;
  BYTE m_nPointCount = 0;
  std::array<POINT, kMaxPoints> m_points{};
  CString m_strAction = "none";
  CString m_strSelected;
  CString m_strUnselected;
  int m_nDialogKind = 0;
  std::array<int, 4> m_nDialogParams1to4{};
  std::array<int, 6> m_nDialogParams6to11{};
};
