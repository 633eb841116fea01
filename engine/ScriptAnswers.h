#pragma once
// What the buttons of pages and prompt screens do to the learner's answer and
// to the page variables from the text after "//" in their notes: the value
// of a "key=value;" pair, the "$Ans=" rule of choice buttons, and the
// "变量赋值:" assignment.

#include "platform/base/CString.h"

class CEngineApp;

// The value of `key` in the text: from after the key to the next ";" or to
// the end. False when the key is not there.
bool FindScriptValue(const CString& text, const char* key, CString& value);

// A choice button's "$Ans=" value applied to the answer. A radio button
// (kind 5) that is checked (state 4) makes the answer the value, one that is
// normal (state 0) a single blank. A check button (kind 6) first pads an
// answer of 3 characters or fewer with four blanks, then writes the value's
// first letter (checked) or a blank (not checked) at the letter's place, "A"
// first. A value whose letter has no place in the answer ("", "Z", "1")
// changes nothing. Other kinds leave the answer as it is.
void ApplyChoiceAnswer(CString& answer, int buttonKind, int state, const CString& value);

// Runs one assignment "name=expression" (leading white space trimmed; the
// name is everything before the first "=", nothing removed): the value goes
// into the page variable through the document's table, which reports a
// missing variable. Message boxes: no "=" gives "变量赋值表达式错误,没有 '='."
// (after the assignment's text when `nameTheText` is set), a syntax error
// "表达式错误1", an evaluation failure "表达式错误2". False only when there was
// no "=".
bool RunVariableAssignment(CEngineApp* app, CString assignment, bool nameTheText);
