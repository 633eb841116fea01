#pragma once
// The system's simple wave player, one sound at a time, shared by all callers.

#include "platform/base/WinTypes.h"

constexpr UINT SND_SYNC = 0x0;
constexpr UINT SND_ASYNC = 0x1;
constexpr UINT SND_NODEFAULT = 0x2;
constexpr UINT SND_LOOP = 0x8;
constexpr UINT SND_NOSTOP = 0x10;

// Plays a wave file: synchronously (returns when it has ended), asynchronously,
// or looped until the next call. A null name stops the sound. A file that
// does not play gives FALSE and silence.
BOOL sndPlaySound(LPCSTR name, UINT flags);
BOOL sndPlaySoundA(LPCSTR name, UINT flags);
