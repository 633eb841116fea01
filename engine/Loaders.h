#pragma once
// The loaders that turn one document element into a page object of a layer.
// Each builds its object from the record and stores it in the layer; a full
// layer refuses the object (it is deleted, nothing is added).

#include "engine/Fields.h"
#include "engine/QMObj.h"

class CSite;

// The font of a text element: five numbers from `firstNumber` (11 for the
// text kinds, 19 for the fill-in box with text), eight bytes after them, then the face name (cut to 31 bytes at a character boundary).
CFontRecord FontFromRecord(const CRecord& record, int firstNumber);

void AddTextObject(CSite* site, int layer, const CRecord& record);
void AddText2Object(CSite* site, int layer, const CRecord& record);
void AddExpressionObject(CSite* site, int layer, const CRecord& record);
void AddBmpObject(CSite* site, int layer, const CRecord& record);
void AddBmp2Object(CSite* site, int layer, const CRecord& record);
void AddWavObject(CSite* site, int layer, const CRecord& record);
void AddAviObject(CSite* site, int layer, const CRecord& record);
void AddAniObject(CSite* site, int layer, const CRecord& record);
void AddCoorObject(CSite* site, int layer, const CRecord& record);
void AddCoorFuncObject(CSite* site, int layer, const CRecord& record);
void AddLinkObject(CSite* site, int layer, const CRecord& record);
void AddEraseObject(CSite* site, int layer, const CRecord& record);
void AddSelectObject(CSite* site, int layer, const CRecord& record);
void AddIfElseObject(CSite* site, int layer, const CRecord& record);
void AddPopwndObject(CSite* site, int layer, const CRecord& record);
void AddFillerObject(CSite* site, int layer, const CRecord& record);
void AddFServerObject(CSite* site, int layer, const CRecord& record);
void AddButtonObject(CSite* site, int layer, const CRecord& record);
void AddVarObject(CSite* site, int layer, const CRecord& record);
void AddGifObject(CSite* site, int layer, const CRecord& record);
void AddMFillerObject(CSite* site, int layer, const CRecord& record);
void AddLineObject(CSite* site, int layer, const CRecord& record);
void AddShapeObject(CSite* site, int layer, const CRecord& record);
// The media-file field of the record is rewritten in place with the full path.
void AddTSObject(CSite* site, int layer, CRecord& record);
void AddTSEndObject(CSite* site, int layer, const CRecord& record);
void AddXObject(CSite* site, int layer, const CRecord& record);
