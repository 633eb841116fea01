/*
 * Resolves a picture name to an existing file, then fills a CDib from a path with the decoder its
 * suffix selects.
 */
#include "media/PictureFile.h"

#include "platform/base/File.h"
#include "platform/base/FileSystem.h"

CString FindPicture(const CString& name) {
  if (FileExists(name)) return name;
  if (name.GetLength() < 3) return CString();
  // "tree.bmp" gives "tree.jpg": the dot stays.
  const CString twin = name.Left(name.GetLength() - 3) + "jpg";
  return FileExists(twin) ? twin : CString();
}

bool LoadPicture(CDib& dib, const CString& path) {
  dib.Free();
  if (!FileExists(path)) return false;  // a folder or a pipe is no picture
  if (path.GetLength() >= 4 && path.Right(4) == ".jpg") {
    dib.LoadJpeg(path);
    return dib.m_pBits != nullptr;
  }
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  if (!dib.Read(&file)) dib.Free();
  // Success is judged by the bits, whichever reader ran.
  return dib.m_pBits != nullptr;
}
