#pragma once
// The message box, drawn by the layer: the text, the caption it is given, an
// icon, and OK, OK/Cancel, Yes/No or Yes/No/Cancel buttons. A modal loop of
// its own; from a worker thread the box runs on the user-interface thread
// and the worker waits for the answer.

#include "platform/ui/UiTypes.h"

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The message box that is up, or null.
HWND GetOpenMessageBox();
// Answers the open message box as if its button were pressed (IDOK, IDCANCEL,
// IDYES, IDNO); false when no box is up.
bool AnswerOpenMessageBox(int answer);

// Scripted runs: unanswered boxes take their default answer after a delay
// (2 s), and queued answers go to the next boxes that open.
void SetMessageBoxScriptMode(bool autoDefault, UINT delayMs = 2000);
void QueueMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();
// Runs nobody watches (headless): each box's caption and text also go to
// stderr as it opens, so that a run that ends on a box says why.
void SetMessageBoxEcho(bool echo);
