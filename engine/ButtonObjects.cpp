// What a page button does when it is clicked: the standard prompt screens,
// page loads and calls, files opened on the desktop, and the "ACT_" words of
// recording, playback and page-list navigation.

#include <cstring>

#include "engine/EngineMessages.h"
#include "engine/PageTarget.h"
#include "engine/QMButton.h"
#include "engine/ShellOpen.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/WindowApi.h"

namespace {

// Without a window the message is dropped.
void Post(HWND wnd, UINT message) {
  if (wnd) PostMessage(wnd, message, 0, 0);
}

// The page-list and page words: the message each posts (result 2).
struct PostedWord {
  const char* word;
  UINT message;
};
constexpr PostedWord kPostedWords[] = {
    {"QMD", UM_LOADQMD},        {"QMDT", UM_LOADPAGELIST},  {"PAGEDOWN", UM_PAGEDOWN}, {"PD", UM_PAGEDOWN},
    {"PAGEUP", UM_PAGEUP},      {"PU", UM_PAGEUP},          {"CRIGHT", UM_COLUMNRIGHT}, {"CR", UM_COLUMNRIGHT},
    {"CLEFT", UM_COLUMNLEFT},   {"CL", UM_COLUMNLEFT},
};

}  // namespace

// Gives 1 after a page load, 2 after a word from the posted table, and 0 for everything else,
// including calls, links, prompt screens and recording words.
int CQMButton::OnClick(CDC* dc) {
  const HWND wnd = dc ? dc->GetOwner() : nullptr;
  const CString& action = m_strAction;
  const CString workDir = m_pApp ? m_pApp->m_strWorkDir : CString();

  if (action == "标准正确对话框" || action == "标准错误对话框") {
    if (m_pApp && m_pApp->m_runPromptScreen) {
      const char* file = action == "标准正确对话框" ? "dlgcorrect.txt" : "dlgwrong.txt";
      m_pApp->m_runPromptScreen(workDir + "\\" + file, m_rcButton.left, m_rcButton.top);
    }
  }
  if (StartsWithEither(action, "LOAD:", "load:")) {
    // The target is stored before the message is posted, because the message only says that a page
    // is to be read, not which one.
    StorePageTarget(m_pApp, action);
    Post(wnd, UM_LOADPAGE);
    return 1;
  }
  if (StartsWithEither(action, "CALL:", "call:")) {
    StorePageTarget(m_pApp, action);
    Post(wnd, UM_RUNDOCUMENT);
  }
  if (StartsWith(action, "LINK_")) {
    // The text after the prefix is taken relative to the work folder: "LINK_a.doc" opens a.doc
    // there.
    EngineShellExecute(wnd, "open", workDir + "\\" + action.Mid(5), nullptr, nullptr, SW_SHOW);
  }
  if (!StartsWith(action, "ACT_")) return 0;

  const CString word = action.Mid(4);
  // Sent, not posted, so the stop has been handled before the word acts. This happens for unknown
  // words too.
  if (wnd) SendMessage(wnd, UM_STOPSCRIPT, 0, 0);
  if (word == "ZSD") {
    Post(wnd, UM_ZSD);
  } else if (!RunRecordingWord(m_pApp, word)) {
    for (const PostedWord& posted : kPostedWords) {
      // The whole word must match, case included: "ACT_PD" posts UM_PAGEDOWN, while "ACT_pd"
      // matches nothing and gives 0.
      if (word == posted.word) {
        Post(wnd, posted.message);
        return 2;
      }
    }
  }
  return 0;
}

// True means the word was recognised, even when there is no application object to carry it out;
// only on false does OnClick search the posted table.
bool RunRecordingWord(CEngineApp* app, const CString& word) {
  if (word == "PLAYMS") {
    if (app) app->PlayMS();
  } else if (word == "RECRES") {
    if (app) app->StartRecording(CString());
  } else if (word == "STOPRES") {
    if (app) app->StopRecording();
  } else if (word == "CTRESMS") {
    if (app) app->PlayRecording();
  } else if (word == "PLAYRES") {
    if (app) app->PlayRecordingWait();
  } else {
    return false;
  }
  return true;
}
