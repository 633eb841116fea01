/*
 * Shows a button as one frame of its vertical picture strip, tests the pointer against a region,
 * and copies the page background into the strip's key-coloured pixels. FrameCount and
 * FrameForState turn kind and state into a frame, which Draw and the blend both locate by counting
 * rows from the bottom of the strip. Shape and points must be set before MakeHitArea, because
 * HitTest looks at nothing but the region built there. A blend changes the button's own bits for
 * its present position, so it must be done again after a move.
 */
#include "media/menu/MenuItem.h"

#include <algorithm>
#include <cstdlib>
#include "media/menu/MenuPicture.h"
#include "media/menu/MenuSound.h"
#include "platform/gdi/GdiTypes.h"

IMPLEMENT_SERIAL(CMenuItem, CDib, 0)

CMenuItem::CMenuItem() = default;

CMenuItem::CMenuItem(BYTE kind, BYTE state, BYTE restState, BYTE /*spare*/, BYTE frameCount, const CString& caption,
                     const CString& picture, int x, int y, BYTE shape)
    : m_nPictureKind(kind),
      m_nState(state),
      m_nRestState(restState),
      m_nFrameCount(frameCount),
      m_strCaption(caption),
      m_strPicture(picture),
      m_x(x),
      m_y(y),
      m_nShape(shape) {
  // No hit area is made here: the points are still zero, so HitTest misses until they are set and
  // MakeHitArea is called.
  if (kind != 0) LoadMenuPicture(*this, m_strPicture, true);
}

CMenuItem::~CMenuItem() = default;

// The result is at least 1 for every kind, because Draw and the blend divide the strip height by
// it.
int CMenuItem::FrameCount() const {
  switch (m_nPictureKind) {
    case 2: return 3;
    case 3: return 4;
    case 4: return std::max<int>(1, m_nFrameCount);  // a strip of zero frames is one frame
    default: return 2;
  }
}

int CMenuItem::FrameForState() const {
  switch (m_nPictureKind) {
    case 0: return 0;
    // States 0, 1 and 2 show frames 1, 2 and 3; a higher state has no frame in this strip and
    // gives 0.
    case 2: return m_nState <= 2 ? m_nState + 1 : 0;
    case 3: return m_nState <= 3 ? m_nState + 1 : 0;
    case 4: {
      if (m_nState == m_nRestState) return 1;
      const int n = FrameCount();
      return m_nAnimFrame >= 1 && m_nAnimFrame <= n ? m_nAnimFrame : 1;
    }
    default:
      if (m_nState == 0) return 1;
      // Pressed and Checked share the second frame; states 1, 3 and 5 give 0, and Draw then leaves
      // the page as it is.
      if (m_nState == 2 || m_nState == 4) return 2;
      return 0;
  }
}

void CMenuItem::Draw(CDC* dc) {
  if (!dc) return;
  dc->SetROP2(R2_COPYPEN);
  if (m_nPictureKind == 0) return;
  const int frame = FrameForState();
  if (m_nPictureKind == 4) {
    // With three frames, successive draws show 1, 2, 3, 1. In the rest state frame 1 is drawn and
    // 2 is stored, so the animation leaves its rest on frame 2.
    m_nAnimFrame = static_cast<BYTE>(frame + 1 > FrameCount() ? 1 : frame + 1);
  }
  if (frame == 0 || !m_pHeader || !m_pBits) return;
  const int width = m_pHeader->biWidth;
  const int n = FrameCount();
  const int h = std::abs(m_pHeader->biHeight) / n;
  if (h == 0) return;
  // Frame 1 is at the top but rows count from the bottom: 90 rows of three frames give h = 30, and
  // frame 1 starts at row 60.
  DrawPart(dc, m_x, m_y, 0, (n - frame) * h, width, h);
}

BOOL CMenuItem::HitTest(int x, int y) const {
  if (!m_rgn.GetSafeHandle()) return FALSE;
  return m_rgn.PtInRegion(x, y);
}

void CMenuItem::MakeHitArea() {
  // The region must be empty before it is created again; for an unknown shape it stays empty,
  // which HitTest takes as a miss.
  m_rgn.DeleteObject();
  // Regions are made row by row, so a hit area is kept within 16-bit
  // coordinates: a point far off any page must not cost millions of rows.
  std::array<POINT, kMaxPoints> p = m_points;
  for (POINT& q : p) {
    q.x = std::clamp<LONG>(q.x, -kMaxHitCoordinate, kMaxHitCoordinate);
    q.y = std::clamp<LONG>(q.y, -kMaxHitCoordinate, kMaxHitCoordinate);
  }
  switch (m_nShape) {
    case 0:
      m_nPointCount = 2;
      m_rgn.CreateRectRgn(p[0].x, p[0].y, p[1].x, p[1].y);
      break;
    case 1:
      m_nPointCount = 2;
      m_rgn.CreateEllipticRgn(p[0].x, p[0].y, p[1].x, p[1].y);
      break;
    case 2:
      m_nPointCount = static_cast<BYTE>(std::min<int>(m_nPointCount, kMaxPoints));
      if (m_nPointCount > 0) m_rgn.CreatePolygonRgn(p.data(), m_nPointCount, ALTERNATE);
      break;
    default:
      break;
  }
}

namespace {

bool IsPlain24(const CDib& dib) {
  return dib.m_pHeader && dib.m_pBits && dib.m_pHeader->biBitCount == 24 &&
         dib.m_pHeader->biCompression == BI_RGB && dib.m_pHeader->biWidth > 0 && dib.m_pHeader->biHeight != 0;
}

// Row r counted from the bottom of the picture, whichever way it is stored.
BYTE* RowFromBottom(const CDib& dib, int r) {
  const int height = dib.m_pHeader->biHeight;
  // Rows are padded to four bytes: 5 pixels fill 15 bytes, so the stride is 16.
  const std::size_t stride = ((static_cast<std::size_t>(dib.m_pHeader->biWidth) * 24 + 31) / 32) * 4;
  // A negative height means the top row is stored first: at height -90, row 0 from the bottom is
  // stored row 89.
  const int stored = height > 0 ? r : -height - 1 - r;
  return dib.m_pBits + stride * static_cast<std::size_t>(stored);
}

}  // namespace

void CMenuItem::BlendWithBackground(const CString& backgroundName) {
  if (m_nPictureKind == 0) return;
  CDib background;
  if (!LoadMenuPicture(background, backgroundName, false)) return;
  BlendWithBackground(background);
}

void CMenuItem::BlendWithBackground(const CDib& background) {
  if (m_nPictureKind == 0) return;
  // Reading the strip again undoes an earlier blend; a strip as read needs
  // no second decode.
  if (m_bBlended && !m_strPicture.IsEmpty()) LoadMenuPicture(*this, m_strPicture, false);
  // Blended pixels have lost the key colour, so a second pass over the same bits would find
  // nothing to replace and keep the old background.
  m_bBlended = true;
  if (!IsPlain24(*this) || !IsPlain24(background)) return;

  const int width = m_pHeader->biWidth;
  const int n = FrameCount();
  const int h = std::abs(m_pHeader->biHeight) / n;
  const int bgWidth = background.m_pHeader->biWidth;
  const int bgHeight = std::abs(background.m_pHeader->biHeight);
  for (int frame = 1; frame <= n; ++frame) {
    for (int r = 0; r < h; ++r) {
      // r climbs from the frame's bottom while page rows run downwards: with m_y = 100 and h = 30,
      // r = 0 is page row 129. The sum is 64-bit so that extreme positions do not overflow.
      const long long pageY = static_cast<long long>(m_y) + h - 1 - r;
      if (pageY < 0 || pageY >= bgHeight) continue;
      BYTE* row = RowFromBottom(*this, (n - frame) * h + r);
      const BYTE* bgRow = RowFromBottom(background, bgHeight - 1 - static_cast<int>(pageY));
      for (int c = 0; c < width; ++c) {
        BYTE* p = row + 3 * c;
        if (p[0] != kMenuKeyBlue || p[1] != kMenuKeyGreen || p[2] != kMenuKeyRed) continue;
        const long long pageX = static_cast<long long>(m_x) + c;
        if (pageX < 0 || pageX >= bgWidth) continue;
        const BYTE* q = bgRow + 3 * pageX;
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
      }
    }
  }
}

void CMenuItem::DrawFocusFrame(CDC* dc) {
  if (!dc) return;
  // Inverting twice restores the screen, so a second call with the same points removes the frame;
  // the null brush leaves the inside untouched.
  const int oldRop = dc->SetROP2(R2_NOT);
  CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
  auto cornerSquare = [dc](const POINT& p) { dc->Rectangle(p.x - 4, p.y - 4, p.x + 4, p.y + 4); };
  switch (m_nShape) {
    case 0:
    case 1:
      dc->Rectangle(m_points[0].x, m_points[0].y, m_points[1].x, m_points[1].y);
      cornerSquare(m_points[0]);
      cornerSquare(m_points[1]);
      if (m_nShape == 1) dc->Ellipse(m_points[0].x, m_points[0].y, m_points[1].x, m_points[1].y);
      break;
    case 2: {
      const int count = std::min<int>(m_nPointCount, kMaxPoints);
      if (count > 0) dc->Polygon(m_points.data(), count);
      for (int i = 0; i < count; ++i) cornerSquare(m_points[i]);
      break;
    }
    default:
      break;
  }
  if (oldBrush) dc->SelectObject(oldBrush);
  dc->SetROP2(oldRop);
}

void CMenuItem::PlayHoverSound(const CMenuHost* app) const {
  if (app && !app->SoundOn()) return;
  PlayMenuSound(m_strHoverSound);
}

void CMenuItem::PlayPressSound(const CMenuHost* app) const {
  if (app && !app->SoundOn()) return;
  PlayMenuSound(m_strPressSound);
}
