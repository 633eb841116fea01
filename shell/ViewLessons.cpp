// The view's part in the lessons' messages: the word list's click, the
// group and position boxes and the answer boxes post them to the view, which
// hands them to the lesson that hears them.

#include "media/PrivateMessages.h"
#include "shell/Qm2000Doc.h"
#include "shell/Qm2000View.h"

LRESULT CQm2000View::RouteToLesson(UINT message, WPARAM wParam, LPARAM) {
  CQm2000Doc* doc = GetDocument();
  if (!doc) return 0;
  // The answer boxes of the typing drill (notify mode 4) and of dictation
  // belong to their lessons whatever the mode; the rest go to the running one.
  if (message == UM_ANSWERENTERED) {
    if (CQMTL5* lesson = doc->Lesson(wParam == 4 ? 9 : 7)) lesson->OnAnswerEntered(static_cast<int>(wParam));
    return 0;
  }
  CQMTL5* lesson = doc->Lesson(doc->m_nMode);
  if (!lesson) return 0;
  if (message == UM_WORDSELECTED) lesson->OnWordSelected(static_cast<int>(wParam));
  if (message == UM_GOTOGROUP) lesson->OnGoToGroup();
  if (message == UM_GOTOWORD) lesson->OnGoToWord();
  return 0;
}
