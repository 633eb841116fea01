#pragma once
// STAND-IN: the members of the menu-page picture button, without its picture.
// The page button derives from the menu-page button; until that class exists
// in media/, this one carries its members at their construction defaults.
// Replace the base of CQMButton by the real CMenuItem and delete this file.

#include <array>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

namespace menu_item_stand_in {

class CMenuItem {
 public:
  CMenuItem() = default;
  virtual ~CMenuItem() = default;

  BYTE m_nPictureKind = 0;  // 0 none, 2 three frames, 3 four, 4 animated strip, other two
  BYTE m_nState = 0;
  BYTE m_nRestState = 0;
  BYTE m_nAnimFrame = 1;
  BYTE m_nFrameCount = 0;
  CString m_strCaption;
  CString m_strPicture;
  int m_x = 0;
  int m_y = 0;
  CString m_strNote;
  CString m_strHoverSound;
  CString m_strPressSound;
  BYTE m_nShape = 0;  // 0 rectangle, 1 ellipse, 2 polygon
  BYTE m_nPointCount = 0;
  std::array<POINT, 16> m_points{};
  CString m_strAction = "none";
  CString m_strSelected;
  CString m_strUnselected;
  int m_nDialogKind = 0;
  std::array<int, 4> m_nDialogParams1to4{};
  std::array<int, 6> m_nDialogParams6to11{};
};

}  // namespace menu_item_stand_in
