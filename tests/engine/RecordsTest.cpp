// Every tag read from one document into an object of its kind, with every
// field in its member; then the reading rules that only some tags have.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ActionObjects.h"
#include "engine/AnimObjects.h"
#include "engine/FillerObjects.h"
#include "engine/LineObjects.h"
#include "engine/Loaders.h"
#include "engine/MediaObjects.h"
#include "engine/QMButton.h"
#include "engine/TextObjects.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestText.h"

namespace {

// Checks a rectangle read from four fields in a row. A plain numbered field holds its own field
// number as its value, so the expected number also names the field a member came from:
// ExpectRect(rc, 2) demands 2, 3, 4, 5 in left, top, right, bottom order. Two swapped fields, or a
// read that starts one field late, therefore fail instead of passing with equal values. The rest
// of the tests lean on the same numbering.
void ExpectRect(const CRect& rc, int first) {
  EXPECT_EQ(rc.left, first);
  EXPECT_EQ(rc.top, first + 1);
  EXPECT_EQ(rc.right, first + 2);
  EXPECT_EQ(rc.bottom, first + 3);
}

// Font numbers from `first` on (five longs, eight low bytes) as NumberedElement writes them.
void ExpectFont(const CFontRecord& f, int first, const char* face) {
  EXPECT_EQ(f.lfHeight, first);
  EXPECT_EQ(f.lfWidth, first + 1);
  EXPECT_EQ(f.lfEscapement, first + 2);
  EXPECT_EQ(f.lfOrientation, first + 3);
  EXPECT_EQ(f.lfWeight, first + 4);
  // 300 does not fit in a byte, so 300 & 0xFF = 44 is expected. The neighbouring byte fields are
  // small enough to come through unchanged.
  EXPECT_EQ(f.lfItalic, 300 & 0xFF);  // written as 300: only the low byte is kept
  EXPECT_EQ(f.lfUnderline, first + 6);
  EXPECT_EQ(f.lfStrikeOut, first + 7);
  EXPECT_EQ(f.lfCharSet, first + 8);
  EXPECT_EQ(f.lfOutPrecision, first + 9);
  EXPECT_EQ(f.lfClipPrecision, first + 10);
  EXPECT_EQ(f.lfQuality, first + 11);
  EXPECT_EQ(f.lfPitchAndFamily, first + 12);
  EXPECT_EQ(f.lfFaceName, face);
}

// Covers fields 1 to 24, the part that QMText, QMText2 and QMExpression lay out alike; the latter
// two can be passed here because they convert to CQMText. What follows field 24 differs by tag and
// is checked by the caller. The element must have been built with kTextFields, or the word wrap,
// italic and face checks fail.
void ExpectText(const CQMText& t) {
  EXPECT_EQ(t.m_strName, "1");
  ExpectRect(t.m_rcObj, 2);
  EXPECT_EQ(t.m_crText, 6u);
  EXPECT_EQ(t.m_crBack, 7u);
  EXPECT_EQ(t.m_nBkMode, 8);
  EXPECT_EQ(t.m_nFormat, 9u);
  // Field 10, overridden to 1 in kTextFields, so the expected value is not the field number here.
  EXPECT_EQ(t.m_bWordWrap, 1);
  ExpectFont(t.m_lfFont, 11, "黑体");
}

// The overrides that ExpectText relies on: word wrap in field 10, the oversized italic value in
// field 16 and the face name in field 24. Changing one means changing the matching expectation in
// ExpectText or ExpectFont.
const std::map<int, std::string> kTextFields = {{10, "1"}, {16, "300"}, {24, "黑体"}};

// An entry of `more` replaces one of `base` under the same key. `base` is taken by value, so a
// shared map such as kTextFields stays as it was for the next row.
std::map<int, std::string> With(std::map<int, std::string> base, const std::map<int, std::string>& more) {
  for (auto& [k, v] : more) base[k] = v;
  return base;
}

// One tag under test: the kind the site must report, the element text put in the document, and the
// check run on the object built from it.
struct TagRow {
  BYTE kind;
  std::string element;
  // Gets the object as its base pointer. The checks cast it to a reference of the concrete type,
  // so an object of another class throws std::bad_cast and fails the test instead of giving a null
  // pointer. The app is passed for state that loading leaves outside the object.
  std::function<void(CPageObject*, const CEngineApp&)> check;
};

// Rows are in document order, and two of them depend on it: QMTS expects its own zero-based index
// 23, and QMX names its members by one-based position. A row inserted or moved ahead of them
// shifts those numbers. Overrides appear where a field needs a string, a path, a count or a value
// that steers the reading.
std::vector<TagRow> EveryTag() {
  std::vector<TagRow> rows;
  // 24 fields are written, so the body lands in field 25 and is the text. The body has a tag-like
  // "<b>" and a comma in it to show that neither ends nor splits it.
  rows.push_back({QMK_TEXT, NumberedElement("QMText", 24, kTextFields) + "正文<b>,c</QMText>",
                  [](CPageObject* o, const CEngineApp&) {
                    auto& t = dynamic_cast<CQMText&>(*o);
                    ExpectText(t);
                    EXPECT_EQ(t.m_strText, "正文<b>,c");
                    EXPECT_EQ(t.m_nStep, 0);
                    EXPECT_EQ(t.m_strLabel, "");
                  }});
  // Here twelve more fields follow the face name, with step and label as the last two, 35 and 36.
  // The body comes after them and is the text.
  rows.push_back({QMK_TEXT2, NumberedElement("QMText2", 36, kTextFields) + "艺术字</QMText2>",
                  [](CPageObject* o, const CEngineApp& app) {
                    auto& t = dynamic_cast<CQMText2&>(*o);
                    ExpectText(t);
                    EXPECT_EQ(t.m_nAngle, 25);
                    EXPECT_EQ(t.m_nRop2, 26);
                    EXPECT_EQ(t.m_bGradRed, 27);
                    EXPECT_EQ(t.m_bGradGreen, 28);
                    EXPECT_EQ(t.m_bGradBlue, 29);
                    EXPECT_EQ(t.m_nFillStyle, 30);
                    EXPECT_EQ(t.m_strExtra, "31");
                    EXPECT_EQ(t.m_nEffect, 32);
                    EXPECT_EQ(t.m_nEffectDuration, 33);
                    EXPECT_EQ(t.m_bEffectWait, 34);
                    EXPECT_EQ(t.m_nStep, 35);
                    EXPECT_EQ(t.m_strLabel, "36");
                    EXPECT_EQ(t.m_strText, "艺术字");
                    // The flag sits on the app, which the whole page shares, and the checks run
                    // after the complete document has been loaded.
                    EXPECT_EQ(app.m_bAnimObjects, 1);
                  }});
  // The file name begins with "$", which stands for the document folder, C:\w in this fixture; the
  // second "$" turns into a plain backslash.
  rows.push_back({QMK_BMP, NumberedElement("QMBmp", 12, {{10, "$bmp$a.bmp"}}),
                  [](CPageObject* o, const CEngineApp&) {
                    auto& b = dynamic_cast<CQMBmp&>(*o);
                    EXPECT_EQ(b.m_strName, "1");
                    ExpectRect(b.m_rcObj, 2);
                    EXPECT_EQ(b.m_bNaturalSize, 6);
                    EXPECT_EQ(b.m_cx, 7);
                    EXPECT_EQ(b.m_cy, 8);
                    EXPECT_EQ(b.m_nShowEffect, 9);
                    EXPECT_EQ(b.m_strFile, "C:\\w\\bmp\\a.bmp");  // every "$" replaced
                    EXPECT_EQ(b.m_nStep, 11);
                    EXPECT_EQ(b.m_strLabel, "12");
                  }});
  // Same layout as QMBmp up to the file name in field 10. Four fields then come in between, which
  // moves step and label from 11 and 12 to 15 and 16.
  rows.push_back({QMK_BMP2, NumberedElement("QMBmp2", 16, {{10, "p.bmp"}}),
                  [](CPageObject* o, const CEngineApp&) {
                    auto& b = dynamic_cast<CQMBmp2&>(*o);
                    EXPECT_EQ(b.m_strName, "1");
                    ExpectRect(b.m_rcObj, 2);
                    EXPECT_EQ(b.m_bNaturalSize, 6);
                    EXPECT_EQ(b.m_cx, 7);
                    EXPECT_EQ(b.m_cy, 8);
                    EXPECT_EQ(b.m_nShowEffect, 9);
                    EXPECT_EQ(b.m_strFile, "p.bmp");  // no "$": unchanged
                    EXPECT_EQ(b.m_crKey, 11u);
                    EXPECT_EQ(b.m_nDuration, 12);
                    EXPECT_EQ(b.m_bWait, 13);
                    EXPECT_EQ(b.m_bTransparent, 14);
                    EXPECT_EQ(b.m_nStep, 15);
                    EXPECT_EQ(b.m_strLabel, "16");
                  }});
  // Step and label are fields 25 and 26, and the body after them is the expression. The label is
  // overridden with a word, so it can't be mistaken for a number from a neighbouring field.
  rows.push_back({QMK_EXPRESSION, NumberedElement("QMExpression", 26, With(kTextFields, {{26, "lab"}})) +
                                      "1+2</QMExpression>",
                  [](CPageObject* o, const CEngineApp&) {
                    auto& t = dynamic_cast<CQMExpression&>(*o);
                    ExpectText(t);
                    EXPECT_EQ(t.m_nStep, 25);
                    EXPECT_EQ(t.m_strLabel, "lab");
                    EXPECT_EQ(t.m_strText, "1+2");
                  }});
  // Two file names with different rules: the button picture in field 14 is taken from the document
  // folder and keeps its second "$", while the sound in field 15 is taken from the media folder
  // and has both signs replaced.
  rows.push_back({QMK_WAV, NumberedElement("QMWav", 17, {{6, "1"}, {7, "3"}, {9, "3"}, {14, "$b$w.bmp"},
                                                         {15, "$wav$a.wav"}}),
                  [](CPageObject* o, const CEngineApp& app) {
                    auto& w = dynamic_cast<CQMWav&>(*o);
                    EXPECT_EQ(w.m_strName, "1");
                    ExpectRect(w.m_rcObj, 2);
                    EXPECT_EQ(w.m_bButton, 1);
                    EXPECT_EQ(w.m_nPlayMode, 3);
                    EXPECT_EQ(w.m_bLoop, 8);
                    EXPECT_EQ(w.m_button.m_nLayout, 4);  // 3, plus one as field 7 is above 2
                    EXPECT_EQ(w.m_button.m_nResetState, 10);
                    EXPECT_EQ(w.m_button.m_nFrames, 11);
                    EXPECT_EQ(w.m_button.m_nPicX, 12);
                    EXPECT_EQ(w.m_button.m_nPicY, 13);
                    EXPECT_EQ(w.m_button.m_strPicture, "C:\\w\\b$w.bmp");  // first sign only
                    // The sound has no button rectangle of its own: fields 2 to 5 fill both the
                    // object's and the button's.
                    ExpectRect(w.m_button.m_rcButton, 2);
                    EXPECT_EQ(w.m_strFile, "C:\\m\\wav\\a.wav");  // media folder
                    EXPECT_EQ(w.m_nStep, 16);
                    EXPECT_EQ(w.m_strLabel, "17");
                    EXPECT_EQ(app.m_bAnimObjects, 1);
                  }});
  // Unlike the sound, the video has a separate button rectangle, in fields 10 to 13, and its file
  // comes from the document folder, not the media folder.
  rows.push_back({QMK_AVI, NumberedElement("QMAvi", 22, {{8, "0"}, {14, "3"}, {19, "$p.bmp"}, {20, "$avi$v.avi"}}),
                  [](CPageObject* o, const CEngineApp& app) {
                    auto& v = dynamic_cast<CQMAVI&>(*o);
                    EXPECT_EQ(v.m_strName, "1");
                    ExpectRect(v.m_rcObj, 2);
                    EXPECT_EQ(v.m_bControls, 6);
                    EXPECT_EQ(v.m_bLoop, 7);
                    EXPECT_EQ(v.m_nDisplayMode, 0);
                    EXPECT_EQ(v.m_bNaturalSize, 9);
                    ExpectRect(v.m_button.m_rcButton, 10);
                    // Field 14 is 3 and one is added, giving 4.
                    EXPECT_EQ(v.m_button.m_nLayout, 4);
                    EXPECT_EQ(v.m_button.m_nResetState, 15);
                    EXPECT_EQ(v.m_button.m_nFrames, 16);
                    EXPECT_EQ(v.m_button.m_nPicX, 17);
                    EXPECT_EQ(v.m_button.m_nPicY, 18);
                    EXPECT_EQ(v.m_button.m_strPicture, "C:\\w\\p.bmp");
                    EXPECT_EQ(v.m_strFile, "C:\\w\\avi\\v.avi");
                    EXPECT_EQ(v.m_nStep, 21);
                    EXPECT_EQ(v.m_strLabel, "22");
                    EXPECT_EQ(app.m_bAnimObjects, 1);
                  }});
  // The length of this record depends on its point count. Field 8 says 2, the pairs start at field
  // 21, and step and label follow them: 21 + 2 x 2 = 25 for the step, 26 for the label. Raising
  // the count in this row would need more fields and other expected numbers at the end.
  rows.push_back({QMK_ANI, NumberedElement("QMAni", 26, {{8, "2"}, {20, "$ani$s.bmp"}}),
                  [](CPageObject* o, const CEngineApp&) {
                    auto& a = dynamic_cast<CQMAni&>(*o);
                    EXPECT_EQ(a.m_strName, "1");
                    ExpectRect(a.m_rcObj, 2);
                    EXPECT_EQ(a.m_nFramesPerPass, 6);
                    EXPECT_EQ(a.m_nFrameCount, 7);
                    EXPECT_EQ(a.m_nPoints, 2);
                    EXPECT_EQ(a.m_nFps, 9);
                    EXPECT_EQ(a.m_bBackground, 10);
                    EXPECT_EQ(a.m_bPath, 11);
                    EXPECT_EQ(a.m_nPasses, 12);
                    EXPECT_EQ(a.m_bNotify, 13);
                    EXPECT_EQ(a.m_strKept1, "14");
                    EXPECT_EQ(a.m_strKept2, "15");
                    EXPECT_EQ(a.m_nEndMode, 16);
                    EXPECT_EQ(a.m_nKept1, 17);
                    EXPECT_EQ(a.m_nKept2, 18);
                    EXPECT_EQ(a.m_crKey, 19u);
                    // Only the leading "$" is replaced in this file name; the second one stays
                    // part of it.
                    EXPECT_EQ(a.m_strFile, "C:\\w\\ani$s.bmp");
                    EXPECT_EQ(a.m_points[0].x, 21);
                    EXPECT_EQ(a.m_points[0].y, 22);
                    EXPECT_EQ(a.m_points[1].x, 23);
                    EXPECT_EQ(a.m_points[1].y, 24);
                    EXPECT_EQ(a.m_nStep, 25);
                    EXPECT_EQ(a.m_strLabel, "26");
                  }});
  // The seven values in fields 2 to 8 are floats, but whole numbers this small are exact, so plain
  // equality holds. The rectangle comes last, in fields 12 to 15, which leaves no field for a
  // step, and it stays 0.
  rows.push_back({QMK_COOR, NumberedElement("QMCoor", 15), [](CPageObject* o, const CEngineApp&) {
                    auto& c = dynamic_cast<CQMCoor&>(*o);
                    EXPECT_EQ(c.m_strName, "1");
                    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.m_values[i], 2.0f + i);
                    // The parentheses around the array are needed: without them the preprocessor
                    // would take the commas inside the braces as separators between macro
                    // arguments.
                    EXPECT_EQ(c.m_settings, (std::array<int, 3>{9, 10, 11}));
                    ExpectRect(c.m_rcObj, 12);
                    EXPECT_EQ(c.m_nStep, 0);
                  }});
  // Begins like QMCoor, then mixes types: the function is field 11, and the line style in field 13
  // splits the two settings, fields 12 and 14.
  rows.push_back({QMK_COORFUNC, NumberedElement("QMCoorFunc", 19, {{11, "y=x*x"}, {13, "虚线"}}),
                  [](CPageObject* o, const CEngineApp&) {
                    auto& c = dynamic_cast<CQMCoorFunc&>(*o);
                    EXPECT_EQ(c.m_strName, "1");
                    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.m_values[i], 2.0f + i);
                    EXPECT_EQ(c.m_values[7], 10.0f);  // field 10 before field 9
                    EXPECT_EQ(c.m_values[8], 9.0f);
                    EXPECT_EQ(c.m_strFunction, "y=x*x");
                    EXPECT_EQ(c.m_settings[0], 12);
                    EXPECT_EQ(c.m_strLineStyle, "虚线");
                    EXPECT_EQ(c.m_settings[1], 14);
                    ExpectRect(c.m_rcObj, 15);
                    EXPECT_EQ(c.m_strThird, "19");
                  }});
  // Fields 2 to 5 go into two rectangles, the object's and the button's. The body follows the
  // label and is the link's text, separate from field 6, which has its own member.
  rows.push_back({QMK_LINK, NumberedElement("QMLink", 9, {{9, "lk"}}) + "链接文字</QMLink>",
                  [](CPageObject* o, const CEngineApp&) {
                    auto& l = dynamic_cast<CQMLink&>(*o);
                    EXPECT_EQ(l.m_strName, "1");
                    ExpectRect(l.m_rcObj, 2);
                    ExpectRect(l.m_rcButton, 2);
                    EXPECT_EQ(l.m_strText2, "6");
                    EXPECT_EQ(l.m_strTarget, "7");
                    EXPECT_EQ(l.m_nStep, 8);
                    EXPECT_EQ(l.m_strLabel, "lk");
                    EXPECT_EQ(l.m_strText, "链接文字");
                  }});
  // The picture comes right after the name, so the rectangle starts at field 3 instead of 2. Field
  // 7 is not checked in this row.
  rows.push_back({QMK_ERASE, NumberedElement("QMErase", 9, {{2, "$bg.bmp"}}), [](CPageObject* o, const CEngineApp&) {
                    auto& e = dynamic_cast<CQMErase&>(*o);
                    EXPECT_EQ(e.m_strName, "1");
                    EXPECT_EQ(e.m_strPicture, "C:\\w\\bg.bmp");
                    ExpectRect(e.m_rcObj, 3);
                    EXPECT_EQ(e.m_nStep, 8);
                    EXPECT_EQ(e.m_strLabel, "9");
                  }});
  // The wrong action (5) comes before the right action (6) here, the reverse of QMFiller and
  // QMMFiller, so the order can't be carried over from one tag to another.
  rows.push_back({QMK_SELECT, NumberedElement("QMSelect", 12, {{2, "AB"}}), [](CPageObject* o, const CEngineApp&) {
                    auto& s = dynamic_cast<CQMSelect&>(*o);
                    EXPECT_EQ(s.m_strName, "1");
                    EXPECT_EQ(s.m_strAnswer, "AB");
                    EXPECT_EQ(s.m_bMultiple, 3);
                    EXPECT_EQ(s.m_nTries, 4);
                    EXPECT_EQ(s.m_strWrongAction, "5");
                    EXPECT_EQ(s.m_strRightAction, "6");
                    ExpectRect(s.m_rcObj, 7);
                    EXPECT_EQ(s.m_nStep, 11);
                    EXPECT_EQ(s.m_strLabel, "12");
                  }});
  // Version 1.0: the condition is the body and goes in as field 19.
  rows.push_back({QMK_IFELSE, NumberedElement("QMIFELSE", 22, {{19, "THEN"}, {20, "ELSE"}, {21, "22"}, {22, "LBL"}}) +
                                  "$$a>1,b</QMIFELSE>",
                  [](CPageObject* o, const CEngineApp&) {
                    auto& f = dynamic_cast<CQMIFELSE&>(*o);
                    EXPECT_EQ(f.m_strName, "1");
                    ExpectRect(f.m_rcObj, 2);
                    EXPECT_EQ(f.m_bUnconditional, 6);
                    EXPECT_EQ(f.m_bUseExpression, 7);
                    EXPECT_EQ(f.m_bSelAnyKey, 8);
                    EXPECT_EQ(f.m_bSelEnter, 9);
                    EXPECT_EQ(f.m_bSelEsc, 10);
                    EXPECT_EQ(f.m_bSelSpace, 11);
                    EXPECT_EQ(f.m_bSelAnyMouse, 12);
                    EXPECT_EQ(f.m_bSelLeftUp, 13);
                    EXPECT_EQ(f.m_bSelMouse2, 14);
                    EXPECT_EQ(f.m_bSelMoved, 15);
                    EXPECT_EQ(f.m_bSelRightDown, 16);
                    EXPECT_EQ(f.m_bSelMouse5, 17);
                    EXPECT_EQ(f.m_bCombineAll, 18);
                    // The condition is not a path, so both "$" signs must survive, and the comma
                    // must not cut it in two.
                    EXPECT_EQ(f.m_strCondition, "$$a>1,b");
                    EXPECT_EQ(f.m_strThen, "THEN");
                    EXPECT_EQ(f.m_strElse, "ELSE");
                    EXPECT_EQ(f.m_nStep, 22);
                    EXPECT_EQ(f.m_strLabel, "LBL");
                  }});
  // Field 6 is the document to open, with only its leading "$" replaced. The inner rectangle is
  // fields 10 to 13.
  rows.push_back({QMK_POPWND, NumberedElement("QMPopwnd", 22, {{6, "$pop$a.qmd"}}), [](CPageObject* o, const CEngineApp&) {
                    auto& p = dynamic_cast<CQMPopwnd&>(*o);
                    EXPECT_EQ(p.m_strName, "1");
                    ExpectRect(p.m_rcObj, 2);
                    EXPECT_EQ(p.m_strDocument, "C:\\w\\pop$a.qmd");  // a second "$" stays
                    EXPECT_EQ(p.m_nFrameStyle, 7);
                    EXPECT_EQ(p.m_nShort1, 8);
                    EXPECT_EQ(p.m_nShort2, 9);
                    ExpectRect(p.m_rcInner, 10);
                    // The array does not follow field order: fields 17 and 18 come first, then 14
                    // to 16, then 19 and 20. Sorting the list would hide a change in where each
                    // setting is stored.
                    EXPECT_EQ(p.m_settings, (std::array<SHORT, 7>{17, 18, 14, 15, 16, 19, 20}));
                    EXPECT_EQ(p.m_nStep, 21);
                    EXPECT_EQ(p.m_strLabel, "22");
                  }});
  // Version 1.0: the answer is the body, inserted as field 6; fields 7 to 14 are written as 6 to 13.
  rows.push_back({QMK_FILLER, NumberedElement("QMFiller", 13, {{6, "7"}, {7, "8"}, {8, "R"}, {9, "W"}, {10, "2"},
                                                               {11, "1"}, {12, "13"}, {13, "14"}}) +
                                  "an,swer</QMFiller>",
                  [](CPageObject* o, const CEngineApp&) {
                    auto& f = dynamic_cast<CQMFiller&>(*o);
                    EXPECT_EQ(f.m_strName, "1");
                    ExpectRect(f.m_rcObj, 2);
                    EXPECT_EQ(f.m_strAnswer, "an,swer");
                    EXPECT_EQ(f.m_nTries, 7);
                    EXPECT_EQ(f.m_bHover, 8);
                    EXPECT_EQ(f.m_strRightAction, "R");
                    EXPECT_EQ(f.m_strWrongAction, "W");
                    EXPECT_EQ(f.m_nShowMode, 2);
                    EXPECT_EQ(f.m_bIgnoreCase, 1);
                    EXPECT_EQ(f.m_nStep, 13);
                    EXPECT_EQ(f.m_strLabel, "14");
                  }});
  // Shifted in the same way as QMFiller, with the body as field 6. The answers and the names are
  // semicolon lists, and both are expected as one unsplit string.
  rows.push_back({QMK_FSERVER, NumberedElement("QMFServer", 13, {{6, "7"}, {7, "8"}, {8, "ok"}, {9, "give"},
                                                                 {10, "wrong"}, {11, "f1;f2"}, {12, "13"}, {13, "14"}}) +
                                   "a;b</QMFServer>",
                  [](CPageObject* o, const CEngineApp&) {
                    auto& s = dynamic_cast<CQMFServer&>(*o);
                    EXPECT_EQ(s.m_strName, "1");
                    ExpectRect(s.m_rcObj, 2);
                    EXPECT_EQ(s.m_strAnswers, "a;b");
                    EXPECT_EQ(s.m_nTries, 7);
                    EXPECT_EQ(s.m_nMode, 8);
                    EXPECT_EQ(s.m_strAllRightAction, "ok");
                    EXPECT_EQ(s.m_strGiveUpAction, "give");
                    EXPECT_EQ(s.m_strWrongAction, "wrong");
                    EXPECT_EQ(s.m_strNames, "f1;f2");
                    EXPECT_EQ(s.m_nStep, 13);
                    EXPECT_EQ(s.m_strLabel, "14");
                  }});
  // Picture, click and hover sound of a page button: every "$" becomes "\".
  rows.push_back({QMK_BUTTON, NumberedElement("QMButton", 17, {{6, "4"}, {9, "$bmp$b.bmp"}, {12, "LOAD:a.qmd"},
                                                               {13, "//$Ans=1"}, {14, "$wav$c.wav"}, {15, "h.wav"}}),
                  [](CPageObject* o, const CEngineApp& app) {
                    auto& b = dynamic_cast<CQMButton&>(*o);
                    EXPECT_EQ(b.m_strName, "1");
                    ExpectRect(b.m_rcButton, 2);
                    // Taken as written. The adding of one seen for the sound and video buttons
                    // does not apply to a page button.
                    EXPECT_EQ(b.m_nLayout, 4);
                    EXPECT_EQ(b.m_nResetState, 7);
                    EXPECT_EQ(b.m_nFrames, 8);
                    EXPECT_EQ(b.m_strPicture, "C:\\w\\bmp\\b.bmp");
                    EXPECT_EQ(b.m_nPicX, 10);
                    EXPECT_EQ(b.m_nPicY, 11);
                    EXPECT_EQ(b.m_strAction, "LOAD:a.qmd");
                    // The script contains a "$" as well, but it has to arrive unchanged; only the
                    // picture and the sounds are turned into paths.
                    EXPECT_EQ(b.m_strScript, "//$Ans=1");
                    EXPECT_EQ(b.m_strClickSound, "C:\\w\\wav\\c.wav");
                    EXPECT_EQ(b.m_strHoverSound, "h.wav");
                    EXPECT_EQ(b.m_nStep, 16);
                    EXPECT_EQ(b.m_strLabel, "17");
                    // Loading alone must not mark the button as shown.
                    EXPECT_EQ(b.m_bShown, 0);
                    EXPECT_EQ(app.m_bAnimObjects, 1);
                  }});
  // The variable's name, value, kind and scope come before the rectangle, which therefore starts
  // at field 6. The value is kept as a string, "0", while kind and scope are read as numbers.
  rows.push_back({QMK_VAR, NumberedElement("QMvar", 11, {{2, "分数"}, {3, "0"}, {4, "1"}, {5, "0"}}),
                  [](CPageObject* o, const CEngineApp&) {
                    auto& v = dynamic_cast<CQMvar&>(*o);
                    EXPECT_EQ(v.m_strName, "1");
                    EXPECT_EQ(v.m_strVarName, "分数");
                    EXPECT_EQ(v.m_strValue, "0");
                    EXPECT_EQ(v.m_nKind, 1);
                    EXPECT_EQ(v.m_nScope, 0);
                    ExpectRect(v.m_rcObj, 6);
                    EXPECT_EQ(v.m_nStep, 10);
                    EXPECT_EQ(v.m_strLabel, "11");
                  }});
  rows.push_back({QMK_GIF, NumberedElement("QMGif", 10, {{8, "$gif$g.gif"}}), [](CPageObject* o, const CEngineApp&) {
                    auto& g = dynamic_cast<CQMGif&>(*o);
                    EXPECT_EQ(g.m_strName, "1");
                    ExpectRect(g.m_rcObj, 2);
                    EXPECT_EQ(g.m_bFlag, 6);
                    EXPECT_EQ(g.m_nSpeed, 7);
                    EXPECT_EQ(g.m_strFile, "C:\\w\\gif\\g.gif");
                    EXPECT_EQ(g.m_nStep, 9);
                    EXPECT_EQ(g.m_strLabel, "10");
                  }});
  // Step and label sit in the middle, at 12 and 13, and the font closes the numbered part with
  // fields 19 to 32. The body is split here, unlike QMFiller's: its comma-separated parts become
  // the answer, the template and the mask.
  rows.push_back({QMK_MFILLER, NumberedElement("QMMFiller", 32, {{8, "R"}, {9, "W"}, {24, "300"}, {32, "楷体"}}) +
                                   "ans,__-__,0123456789</QMMFiller>",
                  [](CPageObject* o, const CEngineApp&) {
                    auto& f = dynamic_cast<CQMMFiller&>(*o);
                    EXPECT_EQ(f.m_strName, "1");
                    ExpectRect(f.m_rcObj, 2);
                    EXPECT_EQ(f.m_nTries, 6);
                    EXPECT_EQ(f.m_bHover, 7);
                    EXPECT_EQ(f.m_strRightAction, "R");
                    EXPECT_EQ(f.m_strWrongAction, "W");
                    EXPECT_EQ(f.m_nShowMode, 10);
                    EXPECT_EQ(f.m_bIgnoreCase, 11);
                    EXPECT_EQ(f.m_nStep, 12);
                    EXPECT_EQ(f.m_strLabel, "13");
                    EXPECT_EQ(f.m_crText, 14u);
                    EXPECT_EQ(f.m_crBack, 15u);
                    EXPECT_EQ(f.m_nSetting1, 16);
                    EXPECT_EQ(f.m_nSetting2, 17);
                    EXPECT_EQ(f.m_nBorder, 18);
                    ExpectFont(f.m_lfFont, 19, "楷体");
                    EXPECT_EQ(f.m_strAnswer, "ans");
                    EXPECT_EQ(f.m_strTemplate, "__-__");
                    EXPECT_EQ(f.m_strMask, "0123456789");
                  }});
  // Field 14 is the point count and the pairs start at field 18, so two points use 18 to 21 and
  // the step follows at 18 + 2 x 2 = 22. The first x and the last y pin both ends of that range.
  rows.push_back({QMK_LINE, NumberedElement("QMLine", 23, {{6, "箭头"}, {7, "圆点"}, {14, "2"}}),
                  [](CPageObject* o, const CEngineApp&) {
                    auto& l = dynamic_cast<CQMLine&>(*o);
                    EXPECT_EQ(l.m_strName, "1");
                    ExpectRect(l.m_rcObj, 2);
                    EXPECT_EQ(l.m_strStartDecoration, "箭头");
                    EXPECT_EQ(l.m_strEndDecoration, "圆点");
                    EXPECT_EQ(l.m_nLineType, 8);
                    EXPECT_EQ(l.m_nPenStyle, 9);
                    EXPECT_EQ(l.m_nPenBrush, 10);
                    EXPECT_EQ(l.m_crColor, 11u);
                    EXPECT_EQ(l.m_nWidth, 12);
                    EXPECT_EQ(l.m_nEndCap, 13);
                    EXPECT_EQ(l.m_nPoints, 2);
                    EXPECT_EQ(l.m_effect, (std::array<int, 3>{15, 16, 17}));
                    EXPECT_EQ(l.m_points[0].x, 18);
                    EXPECT_EQ(l.m_points[1].y, 21);
                    EXPECT_EQ(l.m_nStep, 22);
                    EXPECT_EQ(l.m_strLabel, "23");
                  }});
  // Without the two end decorations the numbers start two fields earlier than in QMLine, so the
  // count is field 12. The two fill fields, 16 and 17, make up for it, and the points again start
  // at 18.
  rows.push_back({QMK_SHAPE, NumberedElement("QMShape", 23, {{12, "2"}}), [](CPageObject* o, const CEngineApp&) {
                    auto& s = dynamic_cast<CQMShape&>(*o);
                    EXPECT_EQ(s.m_strName, "1");
                    ExpectRect(s.m_rcObj, 2);
                    EXPECT_EQ(s.m_nLineType, 6);
                    EXPECT_EQ(s.m_nPenStyle, 7);
                    EXPECT_EQ(s.m_nPenBrush, 8);
                    EXPECT_EQ(s.m_crColor, 9u);
                    EXPECT_EQ(s.m_nWidth, 10);
                    EXPECT_EQ(s.m_nEndCap, 11);
                    EXPECT_EQ(s.m_nPoints, 2);
                    EXPECT_EQ(s.m_effect, (std::array<int, 3>{13, 14, 15}));
                    EXPECT_EQ(s.m_nFillStyle, 16);
                    EXPECT_EQ(s.m_crFill, 17u);
                    EXPECT_EQ(s.m_points[0].x, 18);
                    EXPECT_EQ(s.m_points[0].y, 19);
                    EXPECT_EQ(s.m_points[1].x, 20);
                    EXPECT_EQ(s.m_points[1].y, 21);
                    EXPECT_EQ(s.m_nStep, 22);
                    EXPECT_EQ(s.m_strLabel, "23");
                  }});
  // Field 11 counts the key frames, and each takes two fields from 12 on, a time and an action.
  // Step and label come before them, at 9 and 10, so they don't move with the count. The body
  // follows the last frame.
  rows.push_back({QMK_TS, NumberedElement("QMTS", 15, {{7, "$ts$v.avi"}, {11, "2"}, {13, "显示"}, {15, "隐藏"}}) +
                              "sf=25;endshow=true</QMTS>",
                  [](CPageObject* o, const CEngineApp&) {
                    auto& t = dynamic_cast<CQMTS&>(*o);
                    EXPECT_EQ(t.m_strName, "1");
                    ExpectRect(t.m_rcObj, 2);
                    EXPECT_EQ(t.m_bHasVideo, 6);
                    EXPECT_EQ(t.m_strFile, "C:\\w\\ts\\v.avi");
                    EXPECT_EQ(t.m_nKept, 8);
                    EXPECT_EQ(t.m_nStep, 9);
                    EXPECT_EQ(t.m_strLabel, "10");
                    // Fatal, so the two frames below are read only if both exist. Inside a lambda
                    // it ends just this check, and the test goes on with the next tag.
                    ASSERT_EQ(t.m_nKeyFrames, 2);
                    EXPECT_EQ(t.m_keyFrames[0].m_nTime, 12);
                    EXPECT_EQ(t.m_keyFrames[0].m_strAction, "显示");
                    EXPECT_EQ(t.m_keyFrames[1].m_nTime, 14);
                    EXPECT_EQ(t.m_keyFrames[1].m_strAction, "隐藏");
                    // The body is kept whole and also parsed: "sf=25" gives 25 and "endshow=true"
                    // gives 1 in the members below.
                    EXPECT_EQ(t.m_strSettings, "sf=25;endshow=true");
                    EXPECT_EQ(t.m_nSf, 25);
                    EXPECT_EQ(t.m_bEndShow, 1);
                    // Zero-based position in the layer, not a field of the element: 23 rows stand
                    // before this one.
                    EXPECT_EQ(t.m_nIndexInLayer, 23);
                  }});
  // The text is an ordinary field, number 6, and not a body, so the element needs no closing tag.
  rows.push_back({QMK_TSEND, NumberedElement("QMTSEND", 8), [](CPageObject* o, const CEngineApp&) {
                    auto& e = dynamic_cast<CQMTSEnd&>(*o);
                    EXPECT_EQ(e.m_strName, "1");
                    ExpectRect(e.m_rcObj, 2);
                    EXPECT_EQ(e.m_strText, "6");
                    EXPECT_EQ(e.m_nStep, 7);
                    EXPECT_EQ(e.m_strLabel, "8");
                  }});
  // Members 1 and 3 exist; 0 and 999 leave their slots empty.
  rows.push_back({QMK_X, NumberedElement("QMX", 12, {{6, "4"}, {7, "1"}, {8, "0"}, {9, "999"}, {10, "3"}}),
                  [](CPageObject* o, const CEngineApp&) {
                    auto& x = dynamic_cast<CQMX&>(*o);
                    EXPECT_EQ(x.m_strName, "1");
                    ExpectRect(x.m_rcObj, 2);
                    // The count includes the slots that found no object, so a member keeps the
                    // index of its field: field 10 stays slot 3.
                    ASSERT_EQ(x.m_nMembers, 4);
                    EXPECT_NE(dynamic_cast<CQMText*>(x.m_members[0]), nullptr);
                    EXPECT_EQ(x.m_memberKinds[0], QMK_TEXT);
                    EXPECT_EQ(x.m_members[1], nullptr);
                    EXPECT_EQ(x.m_members[2], nullptr);
                    EXPECT_NE(dynamic_cast<CQMBmp*>(x.m_members[3]), nullptr);
                    EXPECT_EQ(x.m_memberKinds[3], QMK_BMP);
                    EXPECT_EQ(x.m_nStep, 11);
                    EXPECT_EQ(x.m_strLabel, "12");
                  }});
  return rows;
}

// Loads the rows as one document from a file, then compares each object on layer 0 with the row of
// the same index. A tag that built no object would shift those behind it, so the object count is
// checked before the loop.
TEST(ObjectRecords, EveryTagBuildsItsKindInDocumentOrderWithEveryField) {
  const std::vector<TagRow> rows = EveryTag();
  // A new tag needs a new row, this number and the object count below changed together.
  ASSERT_EQ(rows.size(), 26u);
  std::string doc = kHeader10;
  for (const TagRow& row : rows) doc += row.element + "\r\n";

  ScratchFolder folder;
  PageFixture page;
  ASSERT_EQ(page.reader.LoadFile(folder.Write("all.qmd", doc)), 0);
  ASSERT_EQ(page.site.m_nCount[0], 26);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Names the tag in a failure message, as the shared helpers report only their own lines.
    SCOPED_TRACE(QMKindTag(rows[i].kind));
    auto [object, kind] = page.site.GetObjectAt(0, static_cast<SHORT>(i));
    // Needed before the check, which dereferences the pointer.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(kind, rows[i].kind);
    rows[i].check(object, page.app);
  }
}

// A text element's last three fields are step, label and text only when the
// label or the text is written; otherwise field 25 is the text.
TEST(ObjectRecords, TextStepAndLabelRule) {
  // The field counts in `what` include the tag name as field 0: NumberedElement with 24 fields
  // plus the tag name makes 25, and the body comes on top.
  struct Row {
    const char* what;
    std::string element;
    int step;
    const char* label;
    const char* text;
  };
  // In the first row the body is field 25, so it is the text. In the second, 25, 26 and the body
  // are step, label and text. In the third the body fills field 26, the label, and no text is
  // left. In the last, label and body are both empty, so the "4" in field 25 is read as text and
  // the step stays 0.
  const Row rows[] = {
      {"25 comma fields", NumberedElement("QMText", 24) + "hello</QMText>", 0, "", "hello"},
      {"27 comma fields", NumberedElement("QMText", 26, {{25, "4"}, {26, "L"}}) + "hello</QMText>", 4, "L", "hello"},
      {"26: the body becomes the label", NumberedElement("QMText", 25, {{25, "4"}}) + "hello</QMText>", 4, "hello", ""},
      {"27 with empty label and body", NumberedElement("QMText", 26, {{25, "4"}, {26, ""}}) + "</QMText>", 0, "", "4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new page for each row, so the element is always object 0.
    PageFixture page;
    page.Load(row.element);
    auto* t = page.At<CQMText>(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nStep, row.step);
    EXPECT_EQ(t->m_strLabel, row.label);
    EXPECT_EQ(t->m_strText, row.text);
  }
}

TEST(ObjectRecords, ShortElementKeepsDefaultsWhereFieldsAreMissing) {
  PageFixture page;
  // QMAni stops at field 8, its point count of 40. QMBmp and QMFiller have just a name, and QMvar
  // has no field at all.
  page.Load("<QMBmp,pic><QMFiller,f><QMAni,a,1,2,3,4,5,6,40><QMvar>");
  auto* bmp = page.At<CQMBmp>(0);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->m_strName, "pic");
  EXPECT_EQ(bmp->m_rcObj, CRect());
  EXPECT_EQ(bmp->m_strFile, "");  // an empty field replaces the default picture
  auto* filler = page.At<CQMFiller>(1);
  ASSERT_NE(filler, nullptr);
  EXPECT_EQ(filler->m_nTries, 0);
  EXPECT_EQ(filler->m_strAnswer, "");
  // 40 points announced, none written: no point is stored.
  auto* ani = page.At<CQMAni>(2);
  ASSERT_NE(ani, nullptr);
  EXPECT_EQ(ani->m_nPoints, 0);
  // The step would follow the announced points, far behind the last field written, so it reads as
  // 0.
  EXPECT_EQ(ani->m_nStep, 0);
  // Even an element with nothing but its tag name builds an object.
  EXPECT_NE(page.At<CQMvar>(3), nullptr);
}

// Announced counts are held against two limits: the fields the record really has and the room in
// the object.
TEST(ObjectRecords, PointAndMemberCountsStayInsideTheRecordAndTheObject) {
  // 70 points announced and written (a record holds 100 fields, so only the
  // first 39 pairs fit): the object takes what the record holds, at most 64.
  std::map<int, std::string> many = {{8, "70"}};
  PageFixture page;
  // With 99 numbered fields and the tag name, QMAni and QMShape fill a record to its 100 fields.
  // The other three are shorter, so there the written fields set the limit.
  page.Load(NumberedElement("QMAni", 99, many) + NumberedElement("QMLine", 20, {{14, "-5"}}) +
            NumberedElement("QMShape", 99, {{12, "2147483647"}}) + NumberedElement("QMX", 20, {{6, "100000"}}) +
            NumberedElement("QMTS", 20, {{11, "999999999"}}) + "body</QMTS>");
  auto* ani = page.At<CQMAni>(0);
  ASSERT_NE(ani, nullptr);
  // Pairs start at field 21, so the 39th is fields 97 and 98. Field 99 is left without a partner
  // and makes no point.
  EXPECT_EQ(ani->m_nPoints, 39);
  EXPECT_EQ(ani->m_points[38].x, 97);
  EXPECT_EQ(ani->m_points[38].y, 98);
  EXPECT_EQ(ani->m_nStep, 0);  // its field (21 + 2 x 64) lies past the record
  auto* line = page.At<CQMLine>(1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_nPoints, 0);
  EXPECT_EQ(line->m_nStep, 18);  // a negative count reads as none
  auto* shape = page.At<CQMShape>(2);
  ASSERT_NE(shape, nullptr);
  // Pairs start at field 18, so fields 18 to 99 give 82 / 2 = 41 points. The largest int as a
  // count also shows that working out the end of the list must not overflow.
  EXPECT_EQ(shape->m_nPoints, 41);
  auto* group = page.At<CQMX>(3);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->m_nMembers, 14);  // fields 7 to 20
  auto* ts = page.At<CQMTS>(4);
  ASSERT_NE(ts, nullptr);
  EXPECT_EQ(ts->m_nKeyFrames, 5);  // fields 12 to 21, the body included
  // The last key frame has used the body as its action, so nothing is left for the settings.
  EXPECT_EQ(ts->m_strSettings, "");
}

// The sound and video button layouts add one to a number read from the
// document; the largest int must not overflow, nor make the page animated.
TEST(ObjectRecords, ButtonLayoutOfTheLargestNumber) {
  PageFixture page;
  page.Load(NumberedElement("QMWav", 17, {{6, "1"}, {7, "3"}, {9, "2147483647"}}) +
            NumberedElement("QMAvi", 22, {{8, "0"}, {14, "2147483647"}}));
  // Fatal, so the lookups below run only when both objects were built.
  ASSERT_EQ(page.site.m_nCount[0], 2);
  EXPECT_EQ(page.app.m_bAnimObjects, 0);
  // Only its 16 bits are kept, as the member is 16-bit.
  EXPECT_EQ(page.At<CQMWav>(0)->m_button.m_nLayout, static_cast<SHORT>(2147483648LL));
}

// Calls AddLineObject with a record made by hand, since a record of 100 fields has room for only
// 41 line points and could not reach the limit of 64.
TEST(ObjectRecords, SixtyFourPointsAtMost) {
  CRecord record{"QMLine"};
  // Field 0 is the tag name and each further field holds its own number up to 199. That is room
  // for 91 pairs from field 18 on, so the 80 announced below are there and only the object's limit
  // cuts them.
  for (int i = 1; i < 200; ++i) record.emplace_back(std::to_string(i).c_str());
  record[14] = "80";
  CEngineApp app;
  // The site is given the app's address; as the app is declared first, it is destroyed after the
  // site.
  CSite site(&app);
  AddLineObject(&site, 0, record);
  auto* line = dynamic_cast<CQMLine*>(site.GetObjectAt(0, 0).first);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_nPoints, 64);
  // Point 63 starts 2 x 63 = 126 fields after the first, at field 144.
  EXPECT_EQ(line->m_points[63].x, 18 + 126);
  EXPECT_EQ(line->m_nStep, 18 + 128);  // the step after the 64 points kept
}

TEST(ObjectRecords, FontFaceIsCutAtThirtyOneBytesOnACharacterBoundary) {
  // Fields 0 to 24, empty at first. With the font starting at 11, the face name is field 11 + 13 =
  // 24, the last one.
  CRecord record(25);
  record[24] = CString(std::string(30, 'a')) + "宋体";  // 30 + 4 bytes
  // A cut at 31 bytes would keep half of the first two-byte character, so that character is
  // dropped whole and 30 bytes remain.
  EXPECT_EQ(FontFromRecord(record, 11).lfFaceName, CString(std::string(30, 'a')));
  record[24] = CString(std::string(40, 'b'));
  // With single-byte characters the full 31 bytes are used.
  EXPECT_EQ(FontFromRecord(record, 11).lfFaceName.GetLength(), 31);
}

// Tests the helpers directly, for input that a document may contain: leading blanks, a sign, text
// after the number, no number at all, and numbers too large for an int.
TEST(ObjectRecords, ReadingRules) {
  EXPECT_EQ(LeadingInt("  -12abc"), -12);
  EXPECT_EQ(LeadingInt("+7"), 7);
  EXPECT_EQ(LeadingInt("abc"), 0);
  EXPECT_EQ(LeadingInt(""), 0);
  // Out-of-range numbers stop at the nearest int limit instead of wrapping round.
  EXPECT_EQ(LeadingInt("99999999999"), 2147483647);
  // Written as a subtraction because 2147483648 does not fit in an int, so the smallest int can't
  // be spelled as a plain negated int literal.
  EXPECT_EQ(LeadingInt("-99999999999"), -2147483647 - 1);
  EXPECT_DOUBLE_EQ(LeadingDouble(" 1.5x"), 1.5);
  EXPECT_DOUBLE_EQ(LeadingDouble("-2.25"), -2.25);
  EXPECT_DOUBLE_EQ(LeadingDouble("abc"), 0.0);
  EXPECT_EQ(FolderPath("$a$b", "C:\\w"), "C:\\w\\a\\b");
  // Without a "$" at the start the text is not taken as a path in the folder, and a later "$" is
  // left alone too.
  EXPECT_EQ(FolderPath("a$b", "C:\\w"), "a$b");
  EXPECT_EQ(FolderPathFirstSign("$a$b", "C:\\w"), "C:\\w\\a$b");
  // An empty name stays empty and does not turn into the folder itself.
  EXPECT_EQ(FolderPathFirstSign("", "C:\\w"), "");
}

}  // namespace
