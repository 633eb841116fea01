#pragma once
// The timed-sequence performer: plays the stretch of layer 0 between a timed
// sequence object and its end marker against the playback panel's clock.
// Each object's start time in milliseconds is written in its name ("ts_1500_
// title" starts at 1500). A tick shows what is due and starts what became
// due since the last one; a seek also hides what is not due yet, catches up
// effects that would be under way, and repaints.

#include <functional>

#include "engine/SequencePerformer.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPageDocument;
class CPageObject;
class CQMIFELSE;

// The start time read from a name: from its fourth character up to the
// first "_" at or after it, leading decimal digits; 0 without such an "_".
DWORD SequenceStartTime(const CString& name);

// The refusal shown when a conditional inside a sequence would pause.
inline constexpr char kNoPauseInSequence[] = "不能在时序对象中设置暂停。";

class COprTS : public CSequencePerformer {
 public:
  explicit COprTS(CPageDocument& doc);
  ~COprTS() override = default;
  COprTS(const COprTS&) = delete;
  COprTS& operator=(const COprTS&) = delete;

  // CSequencePerformer: the walk reached a sequence; the repaint.
  void BeginSequence(CSite& site, CQMTS& sequence, int index) override;
  int RepaintSequence(CSite& site, CQMTS& sequence, int index, CDC* dc) override;

  // Last position 0; every object of the sequence hidden, effects cleared.
  void ResetObjects();
  // Shown and active flags made to match the position; what is not due is
  // hidden and its windows, popups, edit boxes and GIFs go.
  void ShowAt(DWORD position);
  // After a seek: effects and animations started or finished by the time
  // elapsed since their start; popups, GIFs and fill-in boxes of the due
  // objects opened. `playing`: the panel's clock runs.
  void CatchUpEffects(DWORD position, CDC* dc, bool playing);
  // Starts the objects due since the last position, in order: the end
  // marker's index when it was reached, else 0 (also when a choice waits).
  int PlayTo(DWORD position, CDC* dc);
  // Repaints the due, shown objects: the end marker's index once reached;
  // 0 when a choice asked again waits, or after the last object without an
  // end marker. The first shown conditional becomes the page's script again
  // (its run is posted); the objects after it are only drawn.
  int RedrawTo(DWORD position, CDC* dc);
  // The sequence's video window (the sequence object's Play).
  int StartSequence();

  // The sequence being played; null once its page has gone.
  CQMTS* Sequence() const { return Valid() ? m_pSequence : nullptr; }
  // The sequence's length for the repaint and the panel: record field 8.
  int Length() const;
  // A seek: the next PlayTo starts what begins after `last`.
  void RestartFrom(DWORD last) {
    m_nLastPosition = last;
    m_nResumeIndex = -1;
  }
  DWORD m_nLastPosition = 0;

  // The refusal box (tests record it).
  std::function<void(const CString&)> m_showMessage;

 private:
  // Calls `f(object, kind, index)` for each object of the sequence; stops
  // at the end marker, whose index (or the layer's end) it returns.
  template <class F>
  int ForEach(F&& f);
  // The sequence object still stands at its place in its store (a page
  // load deletes it; the panel's clock may tick once more before it closes).
  bool Valid() const;
  bool StartObject(CPageObject& object, BYTE kind, int index, CDC* dc);
  void Hide(CPageObject& object, BYTE kind);
  void ShowRefusal();
  // Makes the conditional the page's script, run on the sequence's site;
  // false, after the refusal, when either branch would pause the sequence.
  bool TakeAsPageScript(CQMIFELSE& script);

  CPageDocument& m_doc;
  CSite* m_pSite = nullptr;
  CQMTS* m_pSequence = nullptr;
  int m_nIndex = 0;
  // A waiting choice stopped the last PlayTo: the objects after it that
  // fell due before it answered start on the next call.
  int m_nResumeIndex = -1;
  DWORD m_nResumeFrom = 0;
  // A repaint's question is up.
  bool m_bAskingInPaint = false;
};
