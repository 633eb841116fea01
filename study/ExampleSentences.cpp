/*
 * Finds a word's example sentences in the word library and keeps them as rows for display.
 * LoadExampleSentences looks the word up in headword, splits its number list and fetches the
 * matching rows from sentence, while LinesOf supplies the line counts from which the tallest entry
 * sets the common row height. OnWordSelected sits in front and drops repeated clicks on one row.
 * The measuring function given to the constructor must be callable, since LinesOf relies on it.
 */
#include "study/ExampleSentences.h"

#include <cstdlib>

#include "accounts/LearnerDatabases.h"
#include "platform/ado/Ado.h"
#include "platform/base/MessageBox.h"
#include "study/SoundLibrary.h"

std::vector<int> SplitSentenceNumbers(const CString& numbers) {
  std::vector<int> result;
  const std::string& text = numbers.str();
  size_t pos = 0;
  // "3;;5" gives 3, 0 and 5, while "3;" gives just 3, because the loop ends once pos reaches the
  // end; an empty text gives no numbers.
  while (pos < text.size()) {
    size_t semicolon = text.find(';', pos);
    result.push_back(std::atoi(text.substr(pos, semicolon == std::string::npos ? std::string::npos : semicolon - pos).c_str()));
    if (semicolon == std::string::npos) break;
    pos = semicolon + 1;
  }
  return result;
}

int CExampleSentences::LinesOf(const CString& sentence, const CString& meaning) const {
  int lines = 0;
  for (const CString* text : {&sentence, &meaning}) {
    int width = m_width(*text);
    lines += width / 456 + (width % 453 != 0 ? 1 : 0);
  }
  return lines > 0 ? lines : 1;
}

void CExampleSentences::OnWordSelected(int row, const CString& word) {
  if (row == m_nLastRow) return;
  // The row is noted before loading, so a failed load is not repeated by clicking the same row
  // until ForgetSelection is called or another row is chosen.
  m_nLastRow = row;
  LoadExampleSentences(word);
}

namespace {
CString FieldText(const _RecordsetPtr& rs, const char* field) { return VariantToCString(rs->GetCollect(field)); }
}  // namespace

void CExampleSentences::LoadExampleSentences(const CString& word) {
  m_rows.clear();
  m_nMaxLines = 0;
  _ConnectionPtr conn;
  conn.CreateInstance("ADODB.Connection");
  try {
    conn->Open(_bstr_t(WordLibraryConnectString(WordLibraryPath(m_strWorkDir))), "", "", adModeUnknown);
  } catch (const _com_error& e) {
    MessageBox(nullptr, static_cast<const char*>(e.Description()), "警告", MB_OK | MB_ICONWARNING);
    return;
  }
  _RecordsetPtr heads;
  heads.CreateInstance("ADODB.Recordset");
  try {
    heads->Open(_variant_t("headword"), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
  } catch (const _com_error&) {
    MessageBox(nullptr, "无法打开headword表。", "提示", MB_OK | MB_ICONWARNING);
    conn->Close();
    return;
  }
  _RecordsetPtr sentences;
  sentences.CreateInstance("ADODB.Recordset");
  try {
    bool found = false;
    // EOF and BOF together mean an empty table, on which MoveFirst would raise an error.
    if (!(heads->adoEOF && heads->BOF)) {
      heads->MoveFirst();
      heads->Find(_bstr_t("headword=#" + word + "#"), 0, adSearchForward);
      found = !heads->adoEOF;
    }
    if (found) {
      bool open = true;
      try {
        sentences->Open(_variant_t("sentence"), conn.GetInterfacePtr(), adOpenDynamic, adLockOptimistic, adCmdTable);
      } catch (const _com_error&) {
        MessageBox(nullptr, "无法打开sentence表。", "提示", MB_OK | MB_ICONWARNING);
        open = false;
      }
      if (open) {
        for (int number : SplitSentenceNumbers(FieldText(heads, "sentence"))) {
          if (sentences->adoEOF && sentences->BOF) break;
          // Find searches forward from the current row, so each number starts at the top; with
          // 17;3 the row of 3 could otherwise lie behind.
          sentences->MoveFirst();
          CString criterion;
          criterion.Format("ID=#%d#", number);
          sentences->Find(_bstr_t(criterion), 0, adSearchForward);
          if (sentences->adoEOF) continue;
          CString sentence = FieldText(sentences, "sentence");
          CString meaning = FieldText(sentences, "meaning");
          m_rows.push_back({sentence + "\r\n" + meaning, FieldText(sentences, "wavfilename")});
          int lines = LinesOf(sentence, meaning);
          if (lines > m_nMaxLines) m_nMaxLines = lines;
        }
        sentences->Close();
      }
    }
  } catch (const _com_error& e) {
    MessageBox(nullptr, static_cast<const char*>(e.Description()), "警告", MB_OK | MB_ICONWARNING);
  }
  heads->Close();
  conn->Close();
}
