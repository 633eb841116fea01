#pragma once
// The page store: up to 16 layers of up to 255 page objects, each with its kind
// byte, the run position shared by the page walk and the script, and the ring
// of fill-in boxes in reading order that the Tab key walks.

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/EngineApp.h"
#include "engine/QMObj.h"

class CQMFiller;

// Kind bytes: the contract of every dispatcher on page objects.
enum QMKind : BYTE {
  QMK_TEXT = 0,
  QMK_TEXT2 = 1,
  QMK_BMP = 2,
  QMK_BMP2 = 3,
  QMK_EXPRESSION = 4,
  QMK_WAV = 5,
  QMK_AVI = 6,
  QMK_ANI = 7,
  QMK_COOR = 8,
  QMK_COORFUNC = 9,
  QMK_LINK = 10,
  QMK_ERASE = 11,
  QMK_SELECT = 12,
  QMK_IFELSE = 13,
  QMK_POPWND = 14,
  QMK_FILLER = 15,
  QMK_FSERVER = 16,
  QMK_BUTTON = 17,
  QMK_VAR = 18,
  QMK_GIF = 19,
  QMK_MFILLER = 20,
  QMK_LINE = 21,
  QMK_SHAPE = 22,
  QMK_TS = 23,
  QMK_TSEND = 24,
  QMK_X = 25,
};
constexpr int kQMKindCount = 26;

// The document tag of each kind, in kind order.
const char* QMKindTag(int kind);

struct FillerRingNode {
  CQMFiller* m_pFiller = nullptr;  // not owned
  BYTE m_bFocus = 0;               // 1 on the node whose edit box has the keyboard focus
};

// How the store reaches the window layer for the fill-in boxes' edit boxes.
struct FillerFocusHook {
  std::function<bool(CQMFiller&)> hasLiveEditBox;
  std::function<void(CQMFiller&)> setFocus;
};

class CSite {
 public:
  static constexpr int kLayers = 16;
  static constexpr int kMaxObjects = 255;

  explicit CSite(CEngineApp* app);
  virtual ~CSite();
  CSite(const CSite&) = delete;
  CSite& operator=(const CSite&) = delete;

  // Deletes the layer's objects and empties the whole filler ring.
  void ClearLayer(SHORT layer);

  // The object and its kind; an out-of-range layer reads layer 0, an
  // out-of-range index (negative included) reads index 0; (null, 0) when empty.
  std::pair<CPageObject*, BYTE> GetObjectAt(SHORT layer, SHORT index) const;

  // The fill-in box at that place, or null when the object there is of another kind.
  CQMFiller* GetFillerAt(SHORT layer, SHORT index) const;

  void FocusNextFiller();

  // Forgets counts, run position and ring without deleting; nothing calls it.
  void Reset();

  // Stores a built object at the end of a layer. A full layer (or a layer out
  // of range) refuses it: the object is deleted and -1 returned. Fill-in boxes
  // join the filler ring. Returns the object's index.
  int AddObject(int layer, std::unique_ptr<CPageObject> object, BYTE kind);

  CEngineApp* m_pApp = nullptr;  // not owned
  SHORT m_nLayers = 1;
  std::array<SHORT, kLayers> m_nCount{};
  std::array<std::vector<std::unique_ptr<CPageObject>>, kLayers> m_arrObjects;
  BYTE m_kinds[kLayers][256] = {};
  std::array<SHORT, kLayers> m_nCurrent{};

  // Run position.
  int m_nCurLayer = 0;
  int m_nCurObject = 0;
  int m_nSavedLayer = 0;
  int m_nSavedObject = 0;

  // The filler ring in ring order (the first node first).
  std::vector<FillerRingNode> m_fillerRing;
  FillerFocusHook m_focusHook;

 private:
  void InsertIntoRing(CQMFiller* filler);
};
