// Loading and drawing the picture objects, and the preparation of a
// transition: the picture drawn off-screen, its pixels captured, the masks of
// its transparent colour.

#include "engine/PictureObjects.h"

#include <cstring>

#include "media/PictureFile.h"
#include "platform/base/File.h"
#include "platform/base/FileSystem.h"
#include "platform/gdi/GdiApi.h"

int CQMBmp::LoadIfChanged(CDC* dc, const char* missingFormat, bool jpgTwin) {
  if (m_strFile == m_strLoaded) return 0;
  m_strLoaded = m_strFile;
  if (jpgTwin) {
    // The name found replaces m_strFile itself, so later draws compare and open that one.
    if (const CString found = FindPicture(m_strFile); !found.IsEmpty()) m_strFile = found;
  }
  if (!FileExists(m_strFile)) {
    // Drops the picture of the earlier path, which would otherwise stay held under the new name.
    m_dib.Free();
    CString message;
    message.Format(missingFormat, m_strFile.GetString());
    dc->TextOut(m_rcObj.left, m_rcObj.top, message);
    return QMR_MISSING;
  }
  m_strFile.MakeLower();
  // The held path is the one now in m_strFile, so that the next draw of an
  // unchanged object does not read the file again.
  m_strLoaded = m_strFile;
  LoadPicture(m_dib, m_strFile);
  const CSize size = m_dib.GetDimensions();
  m_cx = size.cx;
  m_cy = size.cy;
  return QMR_DONE;
}

// Call it after LoadIfChanged: until a picture is loaded, the natural size is the initial 1 by 0.
CSize CQMBmp::DrawSize() const {
  if (m_bNaturalSize) return CSize(m_cx, m_cy);
  return CSize(m_rcObj.Width(), m_rcObj.Height());
}

int CQMBmp::Draw(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  if (LoadIfChanged(dc, "BMP文件%s不能打开.", true) == QMR_MISSING) return QMR_MISSING;
  const int x = m_rcObj.left, y = m_rcObj.top;
  if (m_nShowEffect != 0) {
    // The display effect works with the picture's own size; just the plain draw below can stretch
    // to the rectangle.
    m_dib.ShowEffect(dc, x, y, m_cx, m_cy, 1.0f, m_nShowEffect);
  } else {
    const CSize size = DrawSize();
    m_dib.Draw(dc, x, y, size.cx, size.cy);
  }
  return QMR_DONE;
}

int CQMBmp::Redraw(CDC* dc) {
  if (LoadIfChanged(dc, "BMP文件%s不能打开.", true) == QMR_MISSING) return QMR_MISSING;
  const CSize size = DrawSize();
  m_dib.Draw(dc, m_rcObj.left, m_rcObj.top, size.cx, size.cy);
  return QMR_DONE;
}

// Prepares the transition in a fixed order: the picture is drawn off-screen at its final size,
// read back as the 24-bit source, split into masks, and then the counters restart. Each step uses
// what the one before it left.
int CQMBmp2::Draw(CDC* dc) {
  if (!m_bShown) return QMR_HIDDEN;
  if (LoadIfChanged(dc, "Jpg文件%s不能打开.", false) == QMR_MISSING) return QMR_MISSING;
  const CSize size = DrawSize();
  CDC memory;
  memory.CreateCompatibleDC(dc);
  m_bmpOff.DeleteObject();
  // A picture that could not be read shows nothing, not an empty bitmap.
  const bool picture = m_dib.m_pHeader != nullptr;
  if (picture && size.cx > 0 && size.cy > 0 && m_bmpOff.CreateCompatibleBitmap(dc, size.cx, size.cy)) {
    CBitmap* old = memory.SelectObject(&m_bmpOff);
    m_dib.Draw(&memory, 0, 0, size.cx, size.cy);
    CaptureSource(&memory);
    // m_bmpOff must be out of the memory DC before that DC goes, since GDI does not delete a
    // bitmap that is still selected.
    memory.SelectObject(old);
  } else {
    m_pSource.reset();  // nothing to show: the effect ends at once
  }
  BuildMasks(dc);
  ResetEffect();
  // A waited-for effect returns before the immediate draw below, so its drawing is left to the
  // animation ticks.
  if (m_bWait) return QMR_BUSY;
  // Effects without steps show at once.
  if (EffectDistance() == 0) DrawWithEffect(dc);
  return QMR_DONE;
}

int CQMBmp2::Redraw(CDC* dc) {
  if (m_bRunning || !m_bReady) return QMR_BUSY;
  DrawFinal(dc);
  return QMR_DONE;
}

void CQMBmp2::CaptureSource(CDC* memoryDc) {
  // Cleared first, so that each early return leaves no source, which BuildMasks takes as nothing
  // to do. The new one is stored only after GetDIBits has filled it.
  m_pSource.reset();
  CBitmap* bitmap = memoryDc ? memoryDc->GetCurrentBitmap() : nullptr;
  BITMAP bm{};
  if (!bitmap || !bitmap->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
  auto source = std::make_unique<CDib>();
  if (!source->Create24(bm.bmWidth, bm.bmHeight)) return;
  if (!GetDIBits(memoryDc->GetSafeHdc(), *bitmap, 0, static_cast<UINT>(bm.bmHeight), source->m_pBits,
                 reinterpret_cast<BITMAPINFO*>(source->m_pHeader), DIB_RGB_COLORS))
    return;
  m_pSource = std::move(source);
}

void CQMBmp2::BuildMasks(CDC*) {
  m_pMask.reset();
  m_pImage.reset();
  if (!m_bTransparent || !m_pSource) return;
  const CSize size = m_pSource->GetDimensions();
  auto mask = std::make_unique<CDib>();
  auto image = std::make_unique<CDib>();
  // Mask and image are stored together at the end, so a failure here leaves neither.
  if (!mask->Create24(size.cx, size.cy) || !image->Create24(size.cx, size.cy)) return;
  // Rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16.
  const size_t stride = (static_cast<size_t>(size.cx) * 3 + 3) & ~static_cast<size_t>(3);
  const BYTE keyB = GetBValue(m_crKey), keyG = GetGValue(m_crKey), keyR = GetRValue(m_crKey);
  for (int row = 0; row < size.cy; ++row) {
    const BYTE* s = m_pSource->m_pBits + row * stride;
    BYTE* m = mask->m_pBits + row * stride;
    BYTE* i = image->m_pBits + row * stride;
    std::memset(m, 0, stride);
    std::memset(i, 0, stride);
    for (int x = 0; x < size.cx; ++x, s += 3, m += 3, i += 3) {
      // Pixels lie in the order blue, green, red, and the match is exact. With a key of RGB(255,
      // 0, 0), the bytes 0, 0, 255 turn white in the mask, while 0, 0, 254 is copied to the image.
      if (s[0] == keyB && s[1] == keyG && s[2] == keyR) {
        m[0] = m[1] = m[2] = 0xFF;
      } else {
        i[0] = s[0];
        i[1] = s[1];
        i[2] = s[2];
      }
    }
  }
  m_pMask = std::move(mask);
  m_pImage = std::move(image);
}

void CQMBmp2::ResetEffect() {
  m_nElapsed = 0;
  InitEffect();
  m_nProgress = 0;
  m_nDrawn = 0;
  // Makes a restarted effect save its background afresh instead of putting back what lay there in
  // an earlier run.
  m_bBackSaved = false;
  m_bReady = 1;
  m_bRunning = 1;
}
