#pragma once
// Smart spelling (mode 9): the meaning of a word is shown (its phonetic
// symbol on request) and the learner types the whole word. A right spelling
// takes the word off the spelling queue; a wrong one shows the word and the
// typed letters with the wrong ones in red, the word must be typed again at
// once, and copies of it go back into the queue further on, more of them and
// further apart the more often it was missed.

#include <vector>

#include "study/QMTL7.h"

class CQMTL9 : public CQMTL7 {
 public:
  CQMTL9(CEngineApp& app, CLearnerApp& learner, const CString* title, CPageDocument* page = nullptr);

  void StartLesson() override { StartSpelling(); }
  void StartSpelling();
  void BuildQuestion() override;
  void CheckAnswer(CDC* dc, const CString& answer) override;
  CString OnButtonCommand(CDC* dc, int x, int y) override;
  void Draw(CDC* dc) override;
  void DrawWord(CDC* dc, bool right);
  void DrawLetterCheck(CDC* dc, const CString& typed);
  // Once per presentation of the front word: its miss count rises and copies
  // of it are placed further on in the queue.
  void RequeueWord();

  CString m_strWord;
  CString m_strMeaning;
  CString m_strSymbol;
  CString m_strTyped;
  std::vector<short> m_queue;  // rows still to spell; the front is asked
  int m_bRequeueAllowed = 0;
  // How long the judged word stays before the next one, and after a miss.
  DWORD m_dwRightPauseMs = 100;
  DWORD m_dwMissPauseMs = 600;

  // Misses of one presentation counted for the placing (more would only
  // push the copies past the end), and the queue's bound per question.
  static constexpr int kMaxMissCount = 5;
  static constexpr int kQueuePerQuestion = 10;

 protected:
  void OnGroupRestart() override;

 private:
  CFont m_fontSpell;
};
