#pragma once
// The test, dictation and spelling lessons (modes 6 to 9) on the document and
// the view: made with the document, started when the menu performer enters
// their mode, and the messages of their group box and answer box.

#include "platform/base/WinTypes.h"
#include "platform/ui/UiTypes.h"

class CQm2000App;
class CQm2000Doc;
class CDC;

// Makes the four lessons on the document's menu page and links them as the
// performers of modes 6 to 9.
void CreateTestLessons(CQm2000Doc& doc, CQm2000App& app);
// The view they post to.
void ConnectTestLessons(CQm2000Doc& doc, HWND view);
// Starts the lesson of `mode` (nothing for other modes).
void StartTestLesson(CQm2000Doc& doc, BYTE mode);
// Enter in a group box (modes 6 to 9) or an answer box: true when a lesson
// took the message.
bool RouteTestLessonMessage(CQm2000Doc& doc, UINT message, WPARAM wParam, CDC* dc);
