#pragma once
// The COM result codes and variant basics the database layer's callers use.

#include <cstring>

#include "platform/base/DateTime.h"
#include "platform/base/WinTypes.h"

// The COM types shared with the sound interfaces' declarations: whichever
// header comes first defines them, under the same guard and with the same text.
#ifndef QM_COM_TYPES_DEFINED
#define QM_COM_TYPES_DEFINED
using HRESULT = LONG;

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
using REFIID = const GUID&;
using LPCGUID = const GUID*;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
#endif

#ifndef QM_VARIANT_TYPES_DEFINED
#define QM_VARIANT_TYPES_DEFINED
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);

using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

using VARTYPE = USHORT;
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
};

// COM needs no per-thread start here: these succeed and do nothing.
inline HRESULT CoInitialize(void*) { return S_OK; }
inline void CoUninitialize() {}
#endif
