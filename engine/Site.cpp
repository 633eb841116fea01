#include "engine/Site.h"

#include <algorithm>
#include <cstdint>

#include "engine/KindTable.h"

CSite::CSite(CEngineApp* app) : m_pApp(app) { m_nCurrent.fill(-1); }

CSite::~CSite() {
  for (SHORT layer = 0; layer < m_nLayers; ++layer) ClearLayer(layer);
}

void CSite::ClearLayer(SHORT layer) {
  if (layer >= 0 && layer < kLayers) {
    m_arrObjects[layer].clear();
    m_nCount[layer] = 0;
    // No object of the layer is under the pointer any more.
    m_nCurrent[layer] = -1;
  }
  m_fillerRing.clear();
}

std::pair<CPageObject*, BYTE> CSite::GetObjectAt(SHORT layer, SHORT index) const {
  if (layer < 0 || layer >= m_nLayers || layer >= kLayers) layer = 0;
  if (index < 0 || index >= m_nCount[layer]) index = 0;
  if (m_nCount[layer] == 0) return {nullptr, 0};
  return {m_arrObjects[layer][index].get(), m_kinds[layer][index]};
}

CQMFiller* CSite::GetFillerAt(SHORT layer, SHORT index) const {
  auto [object, kind] = GetObjectAt(layer, index);
  if (!object || (kind != QMK_FILLER && kind != QMK_MFILLER)) return nullptr;
  return static_cast<CQMFiller*>(object);
}

void CSite::Reset() {
  m_nLayers = 1;
  m_nCount.fill(0);
  m_nCurrent.fill(-1);
  m_nCurLayer = m_nCurObject = m_nSavedLayer = m_nSavedObject = 0;
  m_fillerRing.clear();
}

int CSite::AddObject(int layer, std::unique_ptr<CPageObject> object, BYTE kind) {
  if (!object || layer < 0 || layer >= kLayers || m_nCount[layer] >= kMaxObjects) return -1;
  auto& objects = m_arrObjects[layer];
  const int index = m_nCount[layer];
  // Slots past the count can hold objects that Reset forgot; they are replaced.
  if (static_cast<int>(objects.size()) > index) {
    objects[index] = std::move(object);
  } else {
    objects.push_back(std::move(object));
  }
  m_kinds[layer][index] = kind;
  ++m_nCount[layer];
  if (kind == QMK_FILLER || kind == QMK_MFILLER) InsertIntoRing(static_cast<CQMFiller*>(objects[index].get()));
  return index;
}

// Reading order: rows from top to bottom (a row being bottoms within 4 pixels),
// left to right within a row. A bottom difference of exactly 5 is neither a
// lower row nor the same row, so the new box goes before that node.
// Differences are taken in 64 bits: a page's rectangles may hold any int.
void CSite::InsertIntoRing(CQMFiller* filler) {
  const int64_t bottom = filler->m_rcObj.bottom;
  const int64_t left = filler->m_rcObj.left;
  size_t i = 0;
  const size_t n = m_fillerRing.size();
  while (i < n && bottom - m_fillerRing[i].m_pFiller->m_rcObj.bottom > 5) ++i;
  while (i < n) {
    const CRect& rc = m_fillerRing[i].m_pFiller->m_rcObj;
    const int64_t dy = bottom - rc.bottom;
    if (dy < -4 || dy > 4 || left - rc.left <= 5) break;
    ++i;
  }
  m_fillerRing.insert(m_fillerRing.begin() + static_cast<std::ptrdiff_t>(i), FillerRingNode{filler, 0});
}

void CSite::FocusNextFiller() {
  const size_t n = m_fillerRing.size();
  size_t marked = n;
  for (size_t i = 0; i < n; ++i) {
    if (m_fillerRing[i].m_bFocus == 1) {
      marked = i;
      break;
    }
  }
  if (marked == n) return;
  for (size_t step = 1; step < n; ++step) {
    FillerRingNode& node = m_fillerRing[(marked + step) % n];
    if (m_focusHook.hasLiveEditBox && m_focusHook.hasLiveEditBox(*node.m_pFiller)) {
      if (m_focusHook.setFocus) m_focusHook.setFocus(*node.m_pFiller);
      m_fillerRing[marked].m_bFocus = 0;
      node.m_bFocus = 1;
      return;
    }
  }
}

std::optional<int> CSite::FindLabelStep(const CString& label) const {
  for (int layer = 0; layer < kLayers; ++layer) {
    const auto& objects = m_arrObjects[static_cast<size_t>(layer)];
    const int count = std::min<int>(m_nCount[static_cast<size_t>(layer)], static_cast<int>(objects.size()));
    for (int i = 0; i < count; ++i) {
      std::optional<int> step;
      // Page buttons carry a label of their own beside the menu item's name.
      VisitObject(objects[static_cast<size_t>(i)].get(), m_kinds[layer][i], [&](const auto& object) {
        if (object.m_strLabel == label) step = object.m_nStep;
      });
      if (step) return step;
    }
  }
  return std::nullopt;
}

std::optional<int> CSite::JumpIndex(int step) const {
  // A step past the layer's end is kept: the walk resumes there and so ends
  // the page. Step 0 and below would resume before the layer's first object.
  if (step < 1) return std::nullopt;
  return step - 1;
}

std::optional<int> CSite::LabelTarget(const CString& label) const {
  const std::optional<int> step = FindLabelStep(label);
  return step ? JumpIndex(*step) : std::nullopt;
}
