#include "media/menu/MenuPicture.h"

#include "platform/base/File.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MessageBox.h"

bool MenuFileExists(const CString& name) {
  if (name.IsEmpty()) return false;
  const DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

bool ReadBmp(CDib& dib, const CString& name) {
  CFile file;
  if (!file.Open(name, CFile::modeRead | CFile::shareDenyNone)) {
    dib.Free();
    return false;
  }
  const BOOL ok = dib.Read(&file);
  file.Close();
  return ok && dib.m_pBits != nullptr;
}

}  // namespace

bool LoadMenuPicture(CDib& dib, const CString& name, bool reportMissing) {
  CString lower = name;
  lower.MakeLower();
  const CString twin = (lower.GetLength() >= 3 ? lower.Left(lower.GetLength() - 3) : CString()) + "jpg";

  if (!MenuFileExists(lower) && MenuFileExists(twin)) {
    dib.LoadJpeg(twin);
    return dib.m_pBits != nullptr;
  }
  if (MenuFileExists(lower)) {
    if (lower.GetLength() >= 4 && lower.Right(4) == ".jpg") {
      dib.LoadJpeg(lower);
      return dib.m_pBits != nullptr;
    }
    return ReadBmp(dib, lower);
  }
  dib.Free();
  if (reportMissing) {
    CString text;
    text.Format("BMP文件%s不能打开.", lower);
    AfxMessageBox(text);
  }
  return false;
}
