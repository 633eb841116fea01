#pragma once
// The example sentences of a word: "headword" lists a word's sentence
// numbers, "sentence" holds the sentences. Loaded into rows for the lesson's
// sentence list, each row as tall as the longest entry needs.

#include <functional>
#include <vector>

#include "platform/base/CString.h"

struct SentenceRow {
  CString strText;     // sentence + "\r\n" + meaning
  CString strWavFile;  // the sentence's clip in the sentence-sound folder
};

class CExampleSentences {
 public:
  // Pixel width of a text in the sentence list's font.
  using TextWidth = std::function<int(const CString&)>;

  CExampleSentences(const CString& workDir, TextWidth width) : m_strWorkDir(workDir), m_width(std::move(width)) {}

  // Refills the rows with the word's sentences; a missing word, an empty
  // number list or unknown numbers leave fewer rows without a message.
  void LoadExampleSentences(const CString& word);
  // The word of a clicked word-list row; the same row again loads nothing.
  void OnWordSelected(int row, const CString& word);
  // The word list was reloaded: the next click loads whatever its row.
  void ForgetSelection() { m_nLastRow = -1; }
  void SetWorkDir(const CString& workDir) { m_strWorkDir = workDir; }

  // Lines a row takes at the list's width; at least one, so that a row of
  // two empty texts still has a height.
  int LinesOf(const CString& sentence, const CString& meaning) const;
  int RowHeight() const { return m_nMaxLines * kLineHeight; }

  static constexpr int kLineHeight = 18;

  std::vector<SentenceRow> m_rows;
  int m_nMaxLines = 0;
  int m_nLastRow = -1;

 private:
  CString m_strWorkDir;
  TextWidth m_width;
};

// The sentence numbers of a "headword" row: decimal numbers separated by ";",
// every one of them (an empty piece reads 0, which names no sentence).
std::vector<int> SplitSentenceNumbers(const CString& numbers);
