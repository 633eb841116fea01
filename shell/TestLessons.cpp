/*
 * Ties the lessons of modes 6 to 9 to the document that owns them. They are created and entered in
 * the document's performer table first, and get the prompt screen and the view's window later,
 * once those exist. After that a mode number starts its lesson, and box messages are passed to the
 * lesson concerned. Setup shared by all four goes through CQMTL6 pointers.
 */
#include "shell/TestLessons.h"

#include "media/PrivateMessages.h"
#include "shell/Qm2000App.h"
#include "shell/Qm2000Doc.h"
#include "study/QMTL8.h"
#include "study/QMTL9.h"

void CreateTestLessons(CQm2000Doc& doc, CQm2000App& app) {
  doc.m_pLesson6 = std::make_unique<CQMTL6>(app, app, &app.m_strTitle);
  doc.m_pLesson7 = std::make_unique<CQMTL7>(app, app, &app.m_strTitle);
  doc.m_pLesson8 = std::make_unique<CQMTL8>(app, app, &app.m_strTitle);
  doc.m_pLesson9 = std::make_unique<CQMTL9>(app, app, &app.m_strTitle);
  CQMTL6* lessons[] = {doc.m_pLesson6.get(), doc.m_pLesson7.get(), doc.m_pLesson8.get(), doc.m_pLesson9.get()};
  for (int i = 0; i < 4; ++i) {
    lessons[i]->Start(&doc.m_menu, &app, nullptr, doc.m_strProgramDir, doc.m_strMenuFile);
    lessons[i]->m_links = doc.m_oprMenu.m_links;
    lessons[i]->m_pPage = &doc;
    // The table index is the mode less 5: mode 6 goes to entry 1 and mode 9 to entry 4.
    doc.m_pLessonEvents[static_cast<size_t>(i + 1)] = lessons[i];
  }
}

void ConnectTestLessons(CQm2000Doc& doc, HWND view) {
  CQMTL6* lessons[] = {doc.m_pLesson6.get(), doc.m_pLesson7.get(), doc.m_pLesson8.get(), doc.m_pLesson9.get()};
  for (CQMTL6* lesson : lessons) {
    // Lessons not created yet are passed over, so they need another call once they exist.
    if (!lesson) continue;
    lesson->m_pScrollPrompt = doc.m_pPromptScreen;
    lesson->m_hView = view;
  }
}

void StartTestLesson(CQm2000Doc& doc, BYTE mode) {
  if (mode == 6 && doc.m_pLesson6) doc.m_pLesson6->StartTest();
  if (mode == 7 && doc.m_pLesson7) doc.m_pLesson7->StartDictation();
  if (mode == 8 && doc.m_pLesson8) doc.m_pLesson8->StartTypingDrill();
  if (mode == 9 && doc.m_pLesson9) doc.m_pLesson9->StartSpelling();
}

bool RouteTestLessonMessage(CQm2000Doc& doc, UINT message, WPARAM wParam, CDC* dc) {
  if (message == UM_ANSWERENTERED) {
    // The answer box of smart spelling says 4; dictation's 3.
    CQMTL7* lesson = wParam == 4 ? doc.m_pLesson9.get() : doc.m_pLesson7.get();
    if (!lesson) return false;
    lesson->OnAnswerEntered(dc);
    return true;
  }
  if (message == UM_GOTOGROUP && doc.m_nMode >= 6 && doc.m_nMode <= 9) {
    // The performer of a lesson mode can be something other than a test lesson; the cast then
    // gives null and the message counts as not taken.
    auto* lesson = dynamic_cast<CQMTL6*>(doc.ModeEvents(doc.m_nMode));
    if (!lesson) return false;
    lesson->OnGoToGroup();
    return true;
  }
  return false;
}
