#pragma once
// Dictation (mode 7): each word of the group is spoken, the learner types it
// into the answer box and presses Enter; the whole text is compared with the
// word, the word is shown in colour for a moment, counted and marked. The
// meaning and the phonetic symbol of the word can be shown as hints; both
// switches are kept in the lesson's INI section. The spelling lessons derive
// from it for the answer box, the hints and the settings.

#include <memory>

#include "study/QMTL6.h"
#include "study/Symbol.h"

class CQMTL7 : public CQMTL6 {
 public:
  CQMTL7(CEngineApp& app, CLearnerApp& learner, const CString* title, CPageDocument* page = nullptr);
  ~CQMTL7() override;

  void StartLesson() override { StartDictation(); }
  void StartDictation();
  void BuildQuestion() override;
  // Enter in the answer box (message 0x68f): the stored text is judged by
  // the running lesson; an empty answer is ignored.
  void OnAnswerEntered(CDC* dc);
  // The view's message: judged on the view's client context.
  void OnAnswerEntered(int mode) override;
  void CheckAnswer(CDC* dc, const CString& answer) override;
  CString OnButtonCommand(CDC* dc, int x, int y) override;
  void Draw(CDC* dc) override;
  // The two hint switches of `section`, and the buttons that show them.
  void LoadSettings(const CString& section);
  void SaveSettings(const CString& section);

  CEditf* AnswerBox() { return m_pAnswerBox.get(); }

  CRect m_rcAnswerBox{216, 313, 646, 335};
  int m_bShowMeaning = 0;  // "bwm"
  int m_bShowSymbol = 0;   // "bsymbol"
  CString m_strSection;
  // How long a judged word stays on show.
  DWORD m_dwJudgedPauseMs = 800;

  static constexpr int kAnswerBoxId = 1201;

 protected:
  // Makes the answer box (Enter posts 0x68f with `mode`) in the rectangle.
  void CreateAnswerBox(int mode);
  // Empties the box and gives it the focus.
  void ClearAnswerBox();
  // The meaning and symbol hints of the current word in these boxes.
  void DrawHints(CDC* dc, const CRect& meaning, const CRect& symbol, const CString& meaningText,
                 const CString& symbolText);
  void DrawStatus(CDC* dc, const char* finished);

  std::unique_ptr<CEditf> m_pAnswerBox;
  CSymbol m_symbol;
  CFont m_fontSymbol;
};
