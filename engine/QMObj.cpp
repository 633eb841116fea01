/*
 * Hit tests against m_rcObj; the right and bottom edges lie outside, so two rectangles that only
 * share an edge never claim the same point.
 */
#include "engine/QMObj.h"

bool CQMObj::HitTest(int x, int y) const {
  return x >= m_rcObj.left && x < m_rcObj.right && y >= m_rcObj.top && y < m_rcObj.bottom;
}

bool CQMObj::HitHandle(int x, int y) const {
  const bool topLeft = x >= m_rcObj.left && x < m_rcObj.left + 8 && y >= m_rcObj.top && y < m_rcObj.top + 8;
  const bool bottomRight =
      x >= m_rcObj.right - 8 && x < m_rcObj.right && y >= m_rcObj.bottom - 8 && y < m_rcObj.bottom;
  return topLeft || bottomRight;
}
