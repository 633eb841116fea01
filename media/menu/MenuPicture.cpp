/*
 * Turns a picture name into an installed file and loads it, optionally telling the user when there
 * is none.
 */
#include "media/menu/MenuPicture.h"

#include "media/PictureFile.h"
#include "platform/base/MessageBox.h"

bool LoadMenuPicture(CDib& dib, const CString& name, bool reportMissing) {
  CString lower = name;
  lower.MakeLower();
  const CString file = FindPicture(lower);
  if (!file.IsEmpty()) return LoadPicture(dib, file);
  // Empties the target, so a failed reload does not leave the previous picture in it.
  dib.Free();
  if (reportMissing) {
    CString text;
    text.Format("BMP文件%s不能打开.", lower);
    AfxMessageBox(text);
  }
  return false;
}
