#pragma once
// The missing-letter drill (mode 8): each word of the group is shown with one
// ASCII letter replaced by "_", and the learner presses the missing letter's
// key; keys come at most about once a second. No answer box.

#include "engine/FramePacer.h"
#include "study/QMTL7.h"

class CQMTL8 : public CQMTL7 {
 public:
  CQMTL8(CEngineApp& app, CLearnerApp& learner, const CString* title, CPageDocument* page = nullptr,
         PerformanceCounter counter = PerformanceCounter::System());

  void StartLesson() override { StartTypingDrill(); }
  void StartTypingDrill();
  void BuildQuestion() override;
  void OnChar(UINT ch, UINT repeat, UINT flags, CDC* dc) override;
  void CheckAnswer(CDC* dc, const CString& candidate) override;
  void Draw(CDC* dc) override;

  // Whether byte `k` of `word` may be blanked: an ASCII letter that starts
  // a character (a trail byte of a Chinese character never does).
  static bool CanBlank(const CString& word, int k);

  int m_nBlank = 0;
  char m_chExpected = 0;
  CString m_strBlanked;
  CRect m_rcWord{216, 272, 647, 300};
  CSize m_sizePrefix{0, 0};
  static constexpr int kKeyPeriodMs = 1050;

 private:
  CFont m_fontDrill;
  CFramePacer m_pacer;
};
