#pragma once
// The framework's root object with its run-time class record, and the archive
// that serialisable objects are stored to and loaded from. The archive reads
// and writes its file directly; Flush passes through to the file.

#include "platform/base/File.h"
#include "platform/base/WinTypes.h"

class CObject;
class CArchive;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                   // 0xFFFF for classes that are not serialisable
  CObject* (*m_pfnCreateObject)();  // null for classes that cannot be created by name
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  BOOL IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_SERIAL(name)                                        \
 public:                                                            \
  static const CRuntimeClass class##name;                          \
  const CRuntimeClass* GetRuntimeClass() const override;           \
  static CObject* CreateObject();

#define IMPLEMENT_SERIAL(name, base, schema)                                                             \
  CObject* name::CreateObject() { return new name; }                                                    \
  const CRuntimeClass name::class##name = {#name, sizeof(name), schema, &name::CreateObject,            \
                                           RUNTIME_CLASS(base)};                                          \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1 };

  CArchive(CFile* file, UINT mode) : m_pFile(file), m_nMode(mode) {}
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }
  void Flush() {
    if (m_pFile && IsStoring()) m_pFile->Flush();
  }
  void Close() {
    Flush();
    m_pFile = nullptr;
  }
  UINT Read(void* buffer, UINT count) { return m_pFile ? m_pFile->Read(buffer, count) : 0; }
  void Write(const void* buffer, UINT count) {
    if (m_pFile) m_pFile->Write(buffer, count);
  }

  CFile* m_pFile;

 private:
  UINT m_nMode;
};
