// Drawing the page button: its picture holds the state images (or the
// animation frames) stacked from the top, and one strip is copied as it is.

#include <cstdlib>

#include "engine/QMButton.h"
#include "platform/base/File.h"

namespace {

// How many strips the layout cuts the picture into.
int StripCount(SHORT layout, BYTE frames) {
  switch (layout) {
    case 2: return 3;
    case 3: return 4;
    case 4: return frames > 0 ? frames : 1;  // a strip of no frames is one frame
    default: return 2;
  }
}

}  // namespace

void CQMButton::Draw(CDC* dc) {
  if (!dc) return;
  dc->SetROP2(R2_COPYPEN);
  if (m_nLayout == 0 || !m_bShown) return;
  // Read again only when the file named is another one.
  if (m_strPicture != m_strPictureRead || !m_pHeader) {
    m_strPictureRead = m_strPicture;
    Free();
    CFile file;
    if (file.Open(m_strPicture, CFile::modeRead)) Read(&file);
  }
  if (!m_pHeader || !m_pBits) return;
  const int n = StripCount(m_nLayout, m_nFrames);
  int strip = 0;  // 1 is the top strip; 0 draws nothing
  switch (m_nLayout) {
    case 2:
    case 3:
      // A state with no image of its own draws nothing.
      if (m_nState >= 0 && m_nState < n) strip = m_nState + 1;
      break;
    case 4:
      if (m_nState == m_nResetState) m_nCurrentFrame = 1;
      // A frame outside the strip (0 before the first draw) starts again at 1.
      if (m_nCurrentFrame < 1 || m_nCurrentFrame > n) m_nCurrentFrame = 1;
      strip = m_nCurrentFrame;
      m_nCurrentFrame = static_cast<BYTE>(m_nCurrentFrame >= n ? 1 : m_nCurrentFrame + 1);
      break;
    default:
      strip = m_nState == CMenuItem::Normal ? 1 : 2;
      break;
  }
  const int width = m_pHeader->biWidth;
  const int height = std::abs(m_pHeader->biHeight) / n;
  if (strip == 0 || height == 0) return;
  // Rows are stored bottom-up: the k-th strip from the top starts n - k strips up.
  DrawPart(dc, m_nPicX, m_nPicY, 0, height * (n - strip), width, height);
}
