/*
 * Turns parsed records, read by fixed field number, into page objects and stores them in one layer
 * of a site. Each loader creates its object, copies the fields by position, resolves file names
 * against a folder and gives the object away through Store. Records of variable length carry a
 * count, which is clamped before it is used to find the fields behind the list. Several kinds, and
 * buttons with layout 4, also raise an application-wide animation flag, but only once the layer
 * has taken the object. Groups refer to objects stored earlier in the same layer, so the order of
 * loading matters.
 */
#include "engine/Loaders.h"

#include <algorithm>
#include <memory>

#include "engine/ActionObjects.h"
#include "engine/AnimObjects.h"
#include "engine/FillerObjects.h"
#include "engine/LineObjects.h"
#include "engine/MediaObjects.h"
#include "engine/QMButton.h"
#include "engine/Site.h"
#include "engine/TextObjects.h"

namespace {

// The static empty string gives the returned reference something lasting to refer to when there is
// no site or application.
const CString& WorkDir(const CSite* site) {
  static const CString kNone;
  return site && site->m_pApp ? site->m_pApp->m_strWorkDir : kNone;
}

// Only sound files are resolved against this folder; pictures, videos and documents go through
// WorkDir.
const CString& MediaDir(const CSite* site) {
  static const CString kNone;
  return site && site->m_pApp ? site->m_pApp->m_strMediaDir : kNone;
}

// The flag belongs to the application, not the layer, and nothing here clears it. Loaders raise it
// after Store has succeeded, so a refused object leaves it alone.
void SetAnimated(CSite* site) {
  if (site->m_pApp) site->m_pApp->m_bAnimObjects = 1;
}

// Stores the object; true when the layer took it.
template <class T>
bool Store(CSite* site, int layer, std::unique_ptr<T> object, BYTE kind) {
  // Ownership leaves the loader here, so nothing may touch the object afterwards; what is still
  // needed, such as the animated result, is kept in a local. A negative index means the layer
  // refused it.
  return site->AddObject(layer, std::move(object), kind) >= 0;
}

// An out-of-range layer counts as empty, which also keeps AddXObject from indexing the layer
// arrays with it.
int LayerCount(const CSite* site, int layer) {
  return layer >= 0 && layer < CSite::kLayers ? site->m_nCount[layer] : 0;
}

// A count read from the record that positions further fields: never negative,
// never above `limit`, so that index arithmetic stays small.
int ClampCount(int n, int limit) { return std::clamp(n, 0, limit); }

// How many (x, y) pairs from field `first` on lie inside the record.
int PairsInRecord(const CRecord& record, int first) {
  // A lone last field makes no pair: 25 fields with the first pair at 18 leave 7, so 3 pairs. A
  // record that ends before `first` gives a negative difference, raised to 0.
  return std::max(0, (static_cast<int>(record.size()) - first) / 2);
}

// The label is taken from the field right after the step, so one field number places both.
void ReadStepLabel(CQMObj& obj, const CRecord& record, int stepField) {
  obj.m_nStep = FieldInt(record, stepField);
  obj.m_strLabel = FieldAt(record, stepField + 1);
}

// Fields 1 to 24 shared by the three text kinds; 25 to 27 by the step/label rule.
void ReadText(CQMText& text, const CRecord& record, const CFontRecord& font) {
  text.m_strName = FieldAt(record, 1);
  text.m_rcObj = FieldRect(record, 2);
  text.m_crText = static_cast<COLORREF>(FieldInt(record, 6));
  text.m_crBack = static_cast<COLORREF>(FieldInt(record, 7));
  text.m_nBkMode = FieldInt(record, 8);
  text.m_nFormat = static_cast<UINT>(FieldInt(record, 9));
  text.m_bWordWrap = FieldFlag(record, 10) ? 1 : 0;
  // The caller has already read the font from fields 11 to 24: five numbers at 11 to 15, eight
  // bytes at 16 to 23 and the face name at 24.
  text.m_lfFont = font;
}

void ReadStepLabelText(CQMText& text, const CRecord& record, int first) {
  // Two record forms exist, told apart by whether either later field holds text. With `first` at
  // 25, the fields "3", "intro", "Hello" give step 3, label "intro" and text "Hello". When 26 and
  // 27 are both empty, field 25 itself is the text, and step and label keep their initial values.
  if (!FieldAt(record, first + 1).IsEmpty() || !FieldAt(record, first + 2).IsEmpty()) {
    text.m_nStep = FieldInt(record, first);
    text.m_strLabel = FieldAt(record, first + 1);
    text.m_strText = FieldAt(record, first + 2);
  } else {
    text.m_strText = FieldAt(record, first);
  }
}

// The picture-button form of a sound or video object; true when it is an animation.
bool ReadEmbeddedButton(CQMButton& button, CSite* site, const CRecord& record, int layoutField, bool plusOne,
                        int pictureField, int picXField) {
  // Widened: the document may hold the largest int, and one is added to it.
  const long long layout = static_cast<long long>(FieldInt(record, layoutField)) + (plusOne ? 1 : 0);
  // The comparisons with 4 below use the widened value, not this narrowed copy.
  button.m_nLayout = static_cast<SHORT>(layout);
  if (layout == 4) {
    // These two fields are read for layout 4 alone; with another layout the button keeps its
    // initial values.
    button.m_nResetState = FieldByte(record, layoutField + 1);
    button.m_nFrames = FieldByte(record, layoutField + 2);
  }
  button.m_strPicture = FolderPathFirstSign(FieldAt(record, pictureField), WorkDir(site));
  button.m_nPicX = FieldInt(record, picXField);
  button.m_nPicY = FieldInt(record, picXField + 1);
  return layout == 4;
}

void ReadPoints(CQMLine& line, const CRecord& record, int countField, int firstPoint) {
  // n is the count the record claims, limited to the size of m_points. It positions what follows
  // the points, while m_nPoints below is what the record really holds.
  const int n = ClampCount(FieldInt(record, countField), CQMLine::kMaxPoints);
  // A shortened record may claim more points than it has. With a count of 3 from field 18 but only
  // 22 fields, (22 - 18) / 2 = 2 points are stored, and the loop stays inside both record and
  // array.
  line.m_nPoints = std::min(n, PairsInRecord(record, firstPoint));
  for (int i = 0; i < line.m_nPoints; ++i) {
    line.m_points[i] = POINT{FieldInt(record, firstPoint + 2 * i), FieldInt(record, firstPoint + 2 * i + 1)};
  }
  // Placed by the claimed count, not the stored one: 3 points from field 18 fill 18 to 23, so the
  // step is at 24 and the label at 25. Using m_nPoints on a shortened record could take a
  // coordinate for the step.
  ReadStepLabel(line, record, firstPoint + 2 * n);
}

}  // namespace

CFontRecord FontFromRecord(const CRecord& record, int firstNumber) {
  CFontRecord font;
  font.lfHeight = FieldInt(record, firstNumber);
  font.lfWidth = FieldInt(record, firstNumber + 1);
  font.lfEscapement = FieldInt(record, firstNumber + 2);
  font.lfOrientation = FieldInt(record, firstNumber + 3);
  font.lfWeight = FieldInt(record, firstNumber + 4);
  // Eight byte-sized fields start here, which puts the face name at firstNumber + 13: field 24 for
  // the text kinds, 32 for the fill-in box with text.
  const int b = firstNumber + 5;
  font.lfItalic = FieldByte(record, b);
  font.lfUnderline = FieldByte(record, b + 1);
  font.lfStrikeOut = FieldByte(record, b + 2);
  font.lfCharSet = FieldByte(record, b + 3);
  font.lfOutPrecision = FieldByte(record, b + 4);
  font.lfClipPrecision = FieldByte(record, b + 5);
  font.lfQuality = FieldByte(record, b + 6);
  font.lfPitchAndFamily = FieldByte(record, b + 7);
  const CString& face = FieldAt(record, b + 8);
  // Cut at a character boundary so that no half of a double-byte character stays.
  int keep = 0;
  while (keep < face.GetLength()) {
    // The cast matters because char may be signed and lead bytes lie above 127. A lead byte at the
    // very end has no partner and counts as one byte, so the loop never steps past the string.
    const int width = IsGbkLeadByte(static_cast<unsigned char>(face[keep])) && keep + 1 < face.GetLength() ? 2 : 1;
    // Stops before a character that would not fit whole. Sixteen double-byte characters take 32
    // bytes; with the limit of 31, fifteen of them are kept, 30 bytes.
    if (keep + width > CFontRecord::kMaxFaceName) break;
    keep += width;
  }
  font.lfFaceName = face.Left(keep);
  return font;
}

void AddTextObject(CSite* site, int layer, const CRecord& record) {
  const CFontRecord font = FontFromRecord(record, 11);
  auto obj = std::make_unique<CQMText>(site->m_pApp);
  ReadText(*obj, record, font);
  ReadStepLabelText(*obj, record, 25);
  Store(site, layer, std::move(obj), QMK_TEXT);
}

// Uses the same record layout as AddTextObject; just the class and the kind byte differ, so a
// change to the shared readers affects both.
void AddExpressionObject(CSite* site, int layer, const CRecord& record) {
  const CFontRecord font = FontFromRecord(record, 11);
  auto obj = std::make_unique<CQMExpression>(site->m_pApp);
  ReadText(*obj, record, font);
  ReadStepLabelText(*obj, record, 25);
  Store(site, layer, std::move(obj), QMK_EXPRESSION);
}

void AddText2Object(CSite* site, int layer, const CRecord& record) {
  const CFontRecord font = FontFromRecord(record, 11);
  auto obj = std::make_unique<CQMText2>(site->m_pApp);
  ReadText(*obj, record, font);
  obj->m_nAngle = FieldInt(record, 25);
  obj->m_nRop2 = FieldInt(record, 26);
  obj->m_bGradRed = FieldInt(record, 27);
  obj->m_bGradGreen = FieldInt(record, 28);
  obj->m_bGradBlue = FieldInt(record, 29);
  obj->m_nFillStyle = FieldInt(record, 30);
  obj->m_strExtra = FieldAt(record, 31);
  obj->m_nEffect = FieldInt(record, 32);
  obj->m_nEffectDuration = FieldInt(record, 33);
  obj->m_bEffectWait = FieldInt(record, 34);
  // Fields 25 to 34 hold the angle, fill and effect settings, so step, label and text have fixed
  // places at 35 to 37. The short form of ReadStepLabelText does not exist for this kind.
  ReadStepLabel(*obj, record, 35);
  obj->m_strText = FieldAt(record, 37);
  if (Store(site, layer, std::move(obj), QMK_TEXT2)) SetAnimated(site);
}

namespace {
// Reads the part common to both picture kinds, fields 1 to 10. Each caller continues at field 11
// with its own layout.
void ReadBmp(CQMBmp& bmp, CSite* site, const CRecord& record) {
  bmp.m_strName = FieldAt(record, 1);
  bmp.m_rcObj = FieldRect(record, 2);
  bmp.m_bNaturalSize = FieldInt(record, 6);
  bmp.m_cx = FieldInt(record, 7);
  bmp.m_cy = FieldInt(record, 8);
  bmp.m_nShowEffect = static_cast<SHORT>(FieldInt(record, 9));
  bmp.m_strFile = FolderPath(FieldAt(record, 10), WorkDir(site));
}
}  // namespace

void AddBmpObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMBmp>(site->m_pApp);
  ReadBmp(*obj, site, record);
  ReadStepLabel(*obj, record, 11);
  Store(site, layer, std::move(obj), QMK_BMP);
}

void AddBmp2Object(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMBmp2>(site->m_pApp);
  ReadBmp(*obj, site, record);
  obj->m_crKey = static_cast<COLORREF>(FieldInt(record, 11));
  obj->m_nDuration = FieldInt(record, 12);
  obj->m_bWait = FieldInt(record, 13);
  obj->m_bTransparent = FieldInt(record, 14);
  // The four extra settings at 11 to 14 push step and label to 15 and 16, where the plain picture
  // has them at 11 and 12.
  ReadStepLabel(*obj, record, 15);
  if (Store(site, layer, std::move(obj), QMK_BMP2)) SetAnimated(site);
}

void AddWavObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMWav>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_bButton = static_cast<SHORT>(FieldInt(record, 6));
  obj->m_nPlayMode = static_cast<SHORT>(FieldInt(record, 7));
  obj->m_bLoop = static_cast<SHORT>(FieldInt(record, 8));
  // The file comes after fields 9 to 14, which describe the picture button and are read below only
  // when field 6 is not 0.
  obj->m_strFile = FolderPath(FieldAt(record, 15), MediaDir(site));
  ReadStepLabel(*obj, record, 16);
  bool animated = false;
  if (FieldInt(record, 6) != 0) {
    animated = ReadEmbeddedButton(obj->m_button, site, record, 9, FieldInt(record, 7) > 2, 14, 12);
    // The button covers the whole rectangle of the sound, whereas a video's button has a rectangle
    // of its own in the record.
    obj->m_button.m_rcButton = obj->m_rcObj;
  }
  if (Store(site, layer, std::move(obj), QMK_WAV) && animated) SetAnimated(site);
}

void AddAviObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMAVI>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_bControls = FieldInt(record, 6);
  obj->m_bLoop = FieldInt(record, 7);
  obj->m_nDisplayMode = static_cast<SHORT>(FieldInt(record, 8));
  obj->m_bNaturalSize = FieldInt(record, 9);
  obj->m_strFile = FolderPath(FieldAt(record, 20), WorkDir(site));
  ReadStepLabel(*obj, record, 21);
  bool animated = false;
  // Display mode 1 shows the window at once and has no button form. The other modes take the
  // button from fields 14 to 19 and its rectangle from 10 to 13.
  if (FieldInt(record, 8) != 1) {
    // Layout numbers above 2 are raised by one, so a 3 in the record becomes 4, the animated
    // layout, while 2 stays 2.
    animated = ReadEmbeddedButton(obj->m_button, site, record, 14, FieldInt(record, 14) > 2, 19, 17);
    obj->m_button.m_rcButton = FieldRect(record, 10);
  }
  if (Store(site, layer, std::move(obj), QMK_AVI) && animated) SetAnimated(site);
}

void AddAniObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMAni>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_nFramesPerPass = static_cast<SHORT>(FieldInt(record, 6));
  obj->m_nFrameCount = static_cast<SHORT>(FieldInt(record, 7));
  // As in ReadPoints, n is the claimed count, used to find step and label, and m_nPoints is the
  // number of points present.
  const int n = ClampCount(FieldInt(record, 8), CQMAni::kMaxPoints);
  obj->m_nFps = static_cast<SHORT>(FieldInt(record, 9));
  obj->m_bBackground = FieldInt(record, 10);
  obj->m_bPath = FieldInt(record, 11);
  obj->m_nPasses = FieldInt(record, 12);
  obj->m_bNotify = FieldInt(record, 13);
  obj->m_strKept1 = FieldAt(record, 14);
  obj->m_strKept2 = FieldAt(record, 15);
  obj->m_nEndMode = FieldInt(record, 16);
  obj->m_nKept1 = FieldInt(record, 17);
  obj->m_nKept2 = FieldInt(record, 18);
  obj->m_crKey = static_cast<COLORREF>(FieldInt(record, 19));
  obj->m_strFile = FolderPathFirstSign(FieldAt(record, 20), WorkDir(site));
  obj->m_nPoints = static_cast<SHORT>(std::min(n, PairsInRecord(record, 21)));
  for (int i = 0; i < obj->m_nPoints; ++i) {
    obj->m_points[i] = POINT{FieldInt(record, 21 + 2 * i), FieldInt(record, 22 + 2 * i)};
  }
  // With n = 2 the points fill fields 21 to 24, so the step is read from 25 and the label from 26.
  ReadStepLabel(*obj, record, 21 + 2 * n);
  if (Store(site, layer, std::move(obj), QMK_ANI)) SetAnimated(site);
}

void AddCoorObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMCoor>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  // The values are stored as float but read as integers. Neither coordinate kind reads a step or a
  // label, so those members keep their initial values.
  for (int i = 0; i < 7; ++i) obj->m_values[i] = static_cast<float>(FieldInt(record, 2 + i));
  for (int i = 0; i < 3; ++i) obj->m_settings[i] = FieldInt(record, 9 + i);
  obj->m_rcObj = FieldRect(record, 12);
  Store(site, layer, std::move(obj), QMK_COOR);
}

void AddCoorFuncObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMCoorFunc>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  for (int i = 0; i < 7; ++i) obj->m_values[i] = static_cast<float>(FieldInt(record, 2 + i));
  // These two are crossed, field 10 going to index 7 and field 9 to index 8, so they cannot simply
  // be folded into the loop above.
  obj->m_values[7] = static_cast<float>(FieldInt(record, 10));
  obj->m_values[8] = static_cast<float>(FieldInt(record, 9));
  obj->m_strFunction = FieldAt(record, 11);
  obj->m_settings[0] = FieldInt(record, 12);
  obj->m_strLineStyle = FieldAt(record, 13);
  obj->m_settings[1] = FieldInt(record, 14);
  obj->m_rcObj = FieldRect(record, 15);
  obj->m_strThird = FieldAt(record, 19);
  Store(site, layer, std::move(obj), QMK_COORFUNC);
}

void AddLinkObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMLink>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_strText2 = FieldAt(record, 6);
  // Kept as written, with no folder put in front, because CQMLink::Run chooses what to do by the
  // prefix, such as "OPEN:" or "LOAD:".
  obj->m_strTarget = FieldAt(record, 7);
  // Follows the rule of ReadStepLabelText with the first field at 8: if 9 or 10 holds text, the
  // fields are step, label and text; otherwise 8 is the text.
  if (!FieldAt(record, 9).IsEmpty() || !FieldAt(record, 10).IsEmpty()) {
    ReadStepLabel(*obj, record, 8);
    obj->m_strText = FieldAt(record, 10);
  } else {
    obj->m_strText = FieldAt(record, 8);
  }
  obj->m_rcButton = obj->m_rcObj;
  // The click is hit-tested on the link's own button, so it covers the link.
  obj->m_button.m_rcButton = obj->m_rcObj;
  Store(site, layer, std::move(obj), QMK_LINK);
}

void AddEraseObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMErase>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  // CQMErase::Draw replaces this path with the application's default background whenever it holds
  // no bitmap yet.
  obj->m_strPicture = FolderPath(FieldAt(record, 2), WorkDir(site));
  obj->m_rcObj = FieldRect(record, 3);
  // The rectangle ends at field 6 and field 7 is not read, so the step is at 8.
  ReadStepLabel(*obj, record, 8);
  Store(site, layer, std::move(obj), QMK_ERASE);
}

void AddSelectObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMSelect>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  // CQMSelect::Run strips the blanks from the user's answer but not from this one, so it has to be
  // written without blanks to match.
  obj->m_strAnswer = FieldAt(record, 2);
  obj->m_bMultiple = static_cast<SHORT>(FieldInt(record, 3));
  // With 0 or a negative number CQMSelect::Run asks nothing and marks the question as answered.
  obj->m_nTries = static_cast<SHORT>(FieldInt(record, 4));
  // The wrong action comes before the right one here; the fill-in box records have them the other
  // way round.
  obj->m_strWrongAction = FieldAt(record, 5);
  obj->m_strRightAction = FieldAt(record, 6);
  obj->m_rcObj = FieldRect(record, 7);
  ReadStepLabel(*obj, record, 11);
  Store(site, layer, std::move(obj), QMK_SELECT);
}

void AddIfElseObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMIFELSE>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_bUnconditional = FieldInt(record, 6);
  obj->m_bUseExpression = FieldInt(record, 7);
  // Fields 8 to 17 fill ten separate selection flags in record order, so several can be set
  // together. An added field would shift the condition and both branches behind them.
  obj->m_bSelAnyKey = FieldInt(record, 8);
  obj->m_bSelEnter = FieldInt(record, 9);
  obj->m_bSelEsc = FieldInt(record, 10);
  obj->m_bSelSpace = FieldInt(record, 11);
  obj->m_bSelAnyMouse = FieldInt(record, 12);
  obj->m_bSelLeftUp = FieldInt(record, 13);
  obj->m_bSelMouse2 = FieldInt(record, 14);
  obj->m_bSelMoved = FieldInt(record, 15);
  obj->m_bSelRightDown = FieldInt(record, 16);
  obj->m_bSelMouse5 = FieldInt(record, 17);
  obj->m_bCombineAll = FieldInt(record, 18);
  // Condition and branches are stored as plain text; nothing is evaluated while loading.
  obj->m_strCondition = FieldAt(record, 19);
  obj->m_strThen = FieldAt(record, 20);
  obj->m_strElse = FieldAt(record, 21);
  ReadStepLabel(*obj, record, 22);
  Store(site, layer, std::move(obj), QMK_IFELSE);
}

void AddPopwndObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMPopwnd>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_strDocument = FolderPathFirstSign(FieldAt(record, 6), WorkDir(site));
  obj->m_nFrameStyle = FieldInt(record, 7);
  obj->m_nShort1 = static_cast<SHORT>(FieldInt(record, 8));
  obj->m_nShort2 = static_cast<SHORT>(FieldInt(record, 9));
  obj->m_rcInner = FieldRect(record, 10);
  // Gives the field for each setting index. Fields 14 to 20 are each used once but out of order:
  // setting 0 comes from field 17 and setting 2 from field 14.
  static constexpr int kSettingFields[7] = {17, 18, 14, 15, 16, 19, 20};
  for (int i = 0; i < 7; ++i) obj->m_settings[i] = static_cast<SHORT>(FieldInt(record, kSettingFields[i]));
  ReadStepLabel(*obj, record, 21);
  Store(site, layer, std::move(obj), QMK_POPWND);
}

void AddFillerObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMFiller>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_strAnswer = FieldAt(record, 6);
  obj->m_nTries = FieldInt(record, 7);
  obj->m_bHover = FieldInt(record, 8);
  obj->m_strRightAction = FieldAt(record, 9);
  obj->m_strWrongAction = FieldAt(record, 10);
  obj->m_nShowMode = FieldInt(record, 11);
  obj->m_bIgnoreCase = FieldInt(record, 12);
  ReadStepLabel(*obj, record, 13);
  Store(site, layer, std::move(obj), QMK_FILLER);
}

void AddFServerObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMFServer>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_strAnswers = FieldAt(record, 6);
  obj->m_nTries = FieldInt(record, 7);
  obj->m_nMode = FieldInt(record, 8);
  obj->m_strAllRightAction = FieldAt(record, 9);
  obj->m_strGiveUpAction = FieldAt(record, 10);
  obj->m_strWrongAction = FieldAt(record, 11);
  obj->m_strNames = FieldAt(record, 12);
  ReadStepLabel(*obj, record, 13);
  Store(site, layer, std::move(obj), QMK_FSERVER);
}

void AddButtonObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMButton>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  // The rectangle goes into m_rcButton, where the other loaders fill m_rcObj.
  obj->m_rcButton = FieldRect(record, 2);
  obj->m_nLayout = static_cast<SHORT>(FieldInt(record, 6));
  // Read for every layout, whereas ReadEmbeddedButton reads this pair for layout 4 alone. The
  // layout number is also taken as it stands, without the raise by one.
  obj->m_nResetState = FieldByte(record, 7);
  obj->m_nFrames = FieldByte(record, 8);
  // A page button's picture and sounds take every "$" as a "\", unlike
  // most other records, which replace only the first.
  obj->m_strPicture = FolderPath(FieldAt(record, 9), WorkDir(site));
  obj->m_nPicX = FieldInt(record, 10);
  obj->m_nPicY = FieldInt(record, 11);
  obj->m_strAction = FieldAt(record, 12);
  obj->m_strScript = FieldAt(record, 13);
  obj->m_strClickSound = FolderPath(FieldAt(record, 14), WorkDir(site));
  obj->m_strHoverSound = FolderPath(FieldAt(record, 15), WorkDir(site));
  obj->m_nStep = FieldInt(record, 16);
  obj->m_strLabel = FieldAt(record, 17);
  const bool animated = FieldInt(record, 6) == 4;
  if (Store(site, layer, std::move(obj), QMK_BUTTON) && animated) SetAnimated(site);
}

void AddVarObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMvar>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_strVarName = FieldAt(record, 2);
  // The value stays text whatever the kind number says.
  obj->m_strValue = FieldAt(record, 3);
  obj->m_nKind = FieldInt(record, 4);
  obj->m_nScope = FieldInt(record, 5);
  obj->m_rcObj = FieldRect(record, 6);
  ReadStepLabel(*obj, record, 10);
  Store(site, layer, std::move(obj), QMK_VAR);
}

void AddGifObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMGif>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_bFlag = FieldInt(record, 6);
  obj->m_nSpeed = FieldInt(record, 7);
  obj->m_strFile = FolderPath(FieldAt(record, 8), WorkDir(site));
  ReadStepLabel(*obj, record, 9);
  // Does not raise the animation flag, unlike AddAniObject; a GIF is run by the object's own
  // control.
  Store(site, layer, std::move(obj), QMK_GIF);
}

void AddMFillerObject(CSite* site, int layer, const CRecord& record) {
  const CFontRecord font = FontFromRecord(record, 19);
  auto obj = std::make_unique<CQMMFiller>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_nTries = FieldInt(record, 6);
  obj->m_bHover = FieldInt(record, 7);
  obj->m_strRightAction = FieldAt(record, 8);
  obj->m_strWrongAction = FieldAt(record, 9);
  obj->m_nShowMode = FieldInt(record, 10);
  obj->m_bIgnoreCase = FieldInt(record, 11);
  // Step and label sit in the middle of this record. The font occupies 19 to 32, and the answer,
  // template and mask follow at 33 to 35.
  ReadStepLabel(*obj, record, 12);
  obj->m_crText = static_cast<COLORREF>(FieldInt(record, 14));
  obj->m_crBack = static_cast<COLORREF>(FieldInt(record, 15));
  obj->m_nSetting1 = FieldInt(record, 16);
  obj->m_nSetting2 = FieldInt(record, 17);
  obj->m_nBorder = FieldInt(record, 18);
  obj->m_lfFont = font;
  obj->m_strAnswer = FieldAt(record, 33);
  obj->m_strTemplate = FieldAt(record, 34);
  obj->m_strMask = FieldAt(record, 35);
  Store(site, layer, std::move(obj), QMK_MFILLER);
}

void AddLineObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMLine>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_strStartDecoration = FieldAt(record, 6);
  obj->m_strEndDecoration = FieldAt(record, 7);
  obj->m_nLineType = FieldInt(record, 8);
  obj->m_nPenStyle = FieldInt(record, 9);
  obj->m_nPenBrush = FieldInt(record, 10);
  obj->m_crColor = static_cast<COLORREF>(FieldInt(record, 11));
  obj->m_nWidth = FieldInt(record, 12);
  obj->m_nEndCap = FieldInt(record, 13);
  for (int i = 0; i < 3; ++i) obj->m_effect[i] = FieldInt(record, 15 + i);
  // The count is at 14 and the points start at 18, because the three effect numbers lie between
  // them.
  ReadPoints(*obj, record, 14, 18);
  // Each stored line raises the flag, whatever its effect numbers are.
  if (Store(site, layer, std::move(obj), QMK_LINE)) SetAnimated(site);
}

void AddShapeObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMShape>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_nLineType = FieldInt(record, 6);
  obj->m_nPenStyle = FieldInt(record, 7);
  obj->m_nPenBrush = FieldInt(record, 8);
  obj->m_crColor = static_cast<COLORREF>(FieldInt(record, 9));
  obj->m_nWidth = FieldInt(record, 10);
  obj->m_nEndCap = FieldInt(record, 11);
  for (int i = 0; i < 3; ++i) obj->m_effect[i] = FieldInt(record, 13 + i);
  obj->m_nFillStyle = FieldInt(record, 16);
  obj->m_crFill = static_cast<COLORREF>(FieldInt(record, 17));
  // CQMShape passes as a CQMLine here. Its count is at 12, and the effect and fill fields 13 to 17
  // come before the points.
  ReadPoints(*obj, record, 12, 18);
  if (Store(site, layer, std::move(obj), QMK_SHAPE)) SetAnimated(site);
}

void AddTSObject(CSite* site, int layer, CRecord& record) {
  auto obj = std::make_unique<CQMTS>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_bHasVideo = FieldInt(record, 6);
  // The size check keeps a short record from being written past its end. The path is stored in the
  // record itself, so the caller sees it too, and the next line reads it back.
  if (record.size() > 7) record[7] = FolderPath(record[7], WorkDir(site));
  obj->m_strFile = FieldAt(record, 7);
  obj->m_nKept = FieldInt(record, 8);
  ReadStepLabel(*obj, record, 9);
  // A record has at most 100 fields, so no more key frames can be written.
  const int n = ClampCount(FieldInt(record, 11), 100);
  // Each key frame is a pair of time and action, so the pair count limits it as it does points.
  const int stored = std::min(n, PairsInRecord(record, 12));
  obj->m_keyFrames.reserve(static_cast<size_t>(stored));
  for (int i = 0; i < stored; ++i) {
    obj->m_keyFrames.push_back(CTSKeyFrame{FieldInt(record, 12 + 2 * i), FieldAt(record, 13 + 2 * i)});
  }
  obj->m_nKeyFrames = stored;
  // Found by the claimed count: with n = 2 the times are at 12 and 14, the actions at 13 and 15,
  // and the settings at 16.
  obj->m_strSettings = FieldAt(record, 12 + 2 * n);
  // Needs m_strSettings filled first; it also sets m_nSf as a side effect.
  obj->m_bEndShow = obj->ParseSettings();
  // Taken before Store, while the count still equals the zero-based position of the next object.
  obj->m_nIndexInLayer = LayerCount(site, layer);
  Store(site, layer, std::move(obj), QMK_TS);
}

void AddTSEndObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMTSEnd>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  obj->m_strText = FieldAt(record, 6);
  ReadStepLabel(*obj, record, 7);
  Store(site, layer, std::move(obj), QMK_TSEND);
}

void AddXObject(CSite* site, int layer, const CRecord& record) {
  auto obj = std::make_unique<CQMX>(site->m_pApp);
  obj->m_strName = FieldAt(record, 1);
  obj->m_rcObj = FieldRect(record, 2);
  const int n = ClampCount(FieldInt(record, 6), CQMX::kMaxMembers);
  // Counted before the group itself is stored, so a group can refer to earlier objects of its
  // layer but not to itself or later ones.
  const int loadedBefore = LayerCount(site, layer);
  obj->m_nMembers = std::min(n, std::max(0, static_cast<int>(record.size()) - 7));
  // Slots start as null and stay so when their number is invalid, which keeps each member at the
  // same index as its kind.
  obj->m_members.assign(static_cast<size_t>(obj->m_nMembers), nullptr);
  for (int i = 0; i < obj->m_nMembers; ++i) {
    const int number = FieldInt(record, 7 + i);
    // Numbers in the record start at 1. With 4 objects loaded, number 1 takes index 0, while 0 or
    // 5 leaves the slot null.
    if (number >= 1 && number <= loadedBefore) {
      // A borrowed pointer: the layer keeps ownership, so the member must outlive its use by the
      // group.
      obj->m_members[i] = site->m_arrObjects[layer][number - 1].get();
      obj->m_memberKinds[i] = site->m_kinds[layer][number - 1];
    }
  }
  // Placed behind all claimed members: with n = 3 they fill fields 7 to 9, and the step is at 10.
  ReadStepLabel(*obj, record, 7 + n);
  Store(site, layer, std::move(obj), QMK_X);
}
