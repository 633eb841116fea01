#pragma once
// The stored form of an account password: 32 single-byte characters of random
// filler carrying the password bytes at positions of a fixed table, with a
// header at positions 6 (key), 16 (length + 1) and 24 (table row + 3).

#include "platform/base/CString.h"

// flag 1: password to stored form; flag 0: stored form back to password.
// Passwords longer than 16 bytes have no stored form (empty result); a stored
// form that is not 32 bytes or whose header is out of range reads as empty.
CString CodePassword(const CString& text, int flag);
