#pragma once
// The program's private window messages: the one table of their numbers.
// It lives in the lowest folder that posts or handles one (the media
// controls); every folder above includes it from here.
// Senders and handlers in different folders meet only through these numbers,
// so every folder that posts or handles one includes this header (it holds
// nothing but constants, so including it adds no link dependency).
//
// Parameters are "-" (0) unless a line says otherwise.

#include "platform/base/WinTypes.h"

// The current menu page: wParam 0 enters it, 1 repaints its background only.
constexpr UINT UM_SHOWMENUPAGE = 0x659;
// A prompt screen was clicked: perform its answer string.
constexpr UINT UM_TEMPLATEACTION = 0x65a;
// Switch the document to the pending mode and start that lesson.
constexpr UINT UM_STARTMODE = 0x65b;
// Run the prompt screen the performer prepared, modally, and delete it.
constexpr UINT UM_RUNPENDINGDIALOG = 0x65c;
// Load the document named by the current page path into the action store and run it.
constexpr UINT UM_RUNDOCUMENT = 0x66e;
// Load the current page into the page store and show it.
constexpr UINT UM_LOADPAGE = 0x66f;
// A script stopped to wait for events: arm the wait.
constexpr UINT UM_ARMSCRIPTWAIT = 0x671;
// A waiting object (an effect, a sound, a video, a script) has finished: the page walk goes on.
constexpr UINT UM_STEPDONE = 0x672;
// Load the page named by "$QMD=".
constexpr UINT UM_LOADQMD = 0x674;
// Load the page of the page list named by "$QMDT=" at the current row and column.
constexpr UINT UM_LOADPAGELIST = 0x675;
constexpr UINT UM_PAGEDOWN = 0x676;
constexpr UINT UM_PAGEUP = 0x677;
constexpr UINT UM_COLUMNRIGHT = 0x678;
constexpr UINT UM_COLUMNLEFT = 0x679;
// Nobody sends these; the view answers 0.
constexpr UINT UM_RESERVED1 = 0x67a;
constexpr UINT UM_RESERVED2 = 0x67b;
// Posted by the "ZSD" command; no window handles it.
constexpr UINT UM_ZSD = 0x67c;
// Stop the script that waits for events.
constexpr UINT UM_STOPSCRIPT = 0x67d;
// Enter in a filler's edit box: wParam layer, lParam index of the filler.
constexpr UINT UM_FILLERANSWER = 0x680;
// Run the waiting conditional object again.
constexpr UINT UM_RESUMESCRIPT = 0x681;
// Play the view's media file name.
constexpr UINT UM_PLAYMEDIA = 0x682;
// To a slider's parent on button-up: wParam the slider position.
constexpr UINT UM_SLIDERPOS = 0x683;
// Enter in an expression filler's edit box: wParam layer, lParam index.
constexpr UINT UM_MASKFILLERANSWER = 0x684;
// To a slider's parent on button-down: wParam 1 while dragging.
constexpr UINT UM_SLIDERDRAG = 0x685;
// A timeline page wants the playback panel.
constexpr UINT UM_SHOWPLAYBACKPANEL = 0x686;
// From the playback panel: wParam position in ms, lParam 0 seek, 1 play-position tick.
constexpr UINT UM_TIMELINESEEK = 0x687;
// Video buttons of page objects: the current popup's video.
constexpr UINT UM_VIDEOPLAY = 0x68a;
constexpr UINT UM_VIDEOCLOSE = 0x68b;
constexpr UINT UM_VIDEOPAUSE = 0x68c;
// Enter in the lesson's group box, position box and answer box (wParam 4: spelling lesson).
constexpr UINT UM_GOTOGROUP = 0x68d;
constexpr UINT UM_GOTOWORD = 0x68e;
constexpr UINT UM_ANSWERENTERED = 0x68f;
// The sound option screen; the bookmark screen over the current page list.
constexpr UINT UM_SOUNDOPTIONS = 0x690;
constexpr UINT UM_GOTOPAGE = 0x691;
// Play back the learner's recording and wait.
constexpr UINT UM_PLAYRECORDING = 0x694;
// Open the notebooks; open the book selection.
constexpr UINT UM_NOTEBOOK = 0x695;
constexpr UINT UM_SELECTBOOK = 0x696;
// A click in the lesson's word list: wParam the row.
constexpr UINT UM_WORDSELECTED = 0x697;
// The due-word loader found words to review: show the reminder.
constexpr UINT UM_SHOWREMINDER = 0x698;
