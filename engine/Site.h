#pragma once
// The page store: up to 16 layers of up to 255 page objects, each with its kind
// byte, the run position shared by the page walk and the script, and the ring
// of fill-in boxes in reading order that the Tab key walks.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/EngineApp.h"
#include "engine/ObjectKind.h"
#include "engine/QMObj.h"

class CQMFiller;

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

  // Deletes the layer's objects, forgets the object under the pointer there
  // and empties the whole filler ring.
  void ClearLayer(SHORT layer);

  // The object and its kind; an out-of-range layer reads layer 0, an
  // out-of-range index (negative included) reads index 0; (null, 0) when empty.
  std::pair<CPageObject*, BYTE> GetObjectAt(SHORT layer, SHORT index) const;

  // The fill-in box at that place, or null when the object there is of another kind.
  CQMFiller* GetFillerAt(SHORT layer, SHORT index) const;

  void FocusNextFiller();

  // The step number of the first object carrying the label, exactly and
  // case-sensitively: layers from 0, objects from index 0.
  std::optional<int> FindLabelStep(const CString& label) const;
  // The layer-0 index a jump to that step resumes at (step - 1), past the
  // layer's last object too (the walk then ends the page); nothing for a
  // step below 1, which a jump ignores rather than resume before the layer.
  std::optional<int> JumpIndex(int step) const;
  // Both: where a GOTO: or CALLFOR: to the label resumes.
  std::optional<int> LabelTarget(const CString& label) const;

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
