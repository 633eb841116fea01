#include "media/menu/MenuPicture.h"

#include <filesystem>
#include <system_error>

#include "platform/base/File.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"

bool MenuFileExists(const CString& name) {
  if (name.IsEmpty()) return false;
  // Only plain files: a device or pipe named in a menu file must not block the reader.
  std::error_code ec;
  return std::filesystem::is_regular_file(ToHostPath(name), ec);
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
