#include "media/PictureFile.h"

#include "platform/base/File.h"
#include "platform/base/FileSystem.h"

CString FindPicture(const CString& name) {
  if (FileExists(name)) return name;
  if (name.GetLength() < 3) return CString();
  const CString twin = name.Left(name.GetLength() - 3) + "jpg";
  return FileExists(twin) ? twin : CString();
}

bool LoadPicture(CDib& dib, const CString& path) {
  dib.Free();
  if (!FileExists(path)) return false;  // a folder or a pipe is no picture
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  BYTE magic[2] = {0, 0};
  const UINT got = file.Read(magic, 2);
  if (got == 2 && magic[0] == 0xFF && magic[1] == 0xD8) {
    file.Close();
    dib.LoadJpeg(path);
  } else {
    file.SeekToBegin();
    dib.Read(&file);
  }
  return dib.m_pBits != nullptr;
}
