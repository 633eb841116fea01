#pragma once
// The media control interface in the subset the system uses: the "sequencer"
// (MIDI through FluidSynth) and digital video ("MPEGVideo", "MPEGVideo2", or
// chosen by the file's extension; AVI, MPEG and sound files through FFmpeg),
// by command records (mciSendCommand) and by command strings (mciSendString),
// with aliases and MM_MCINOTIFY end notices.

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// Also declared by the other layer's header; one definition for both.
#ifndef QM_MM_MCINOTIFY_DEFINED
#define QM_MM_MCINOTIFY_DEFINED
constexpr UINT MM_MCINOTIFY = 0x3B9;
#endif
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x1;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x2;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x4;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x8;

// Commands.
constexpr UINT MCI_OPEN = 0x803;
constexpr UINT MCI_CLOSE = 0x804;
constexpr UINT MCI_PLAY = 0x806;
constexpr UINT MCI_SEEK = 0x807;
constexpr UINT MCI_STOP = 0x808;
constexpr UINT MCI_PAUSE = 0x809;
constexpr UINT MCI_SET = 0x80D;
constexpr UINT MCI_STEP = 0x80E;
constexpr UINT MCI_STATUS = 0x814;
constexpr UINT MCI_WINDOW = 0x841;
constexpr UINT MCI_PUT = 0x842;
constexpr UINT MCI_WHERE = 0x843;
constexpr UINT MCI_RESUME = 0x855;

constexpr MCIDEVICEID MCI_ALL_DEVICE_ID = 0xFFFF;

// Flags common to all commands.
constexpr DWORD MCI_NOTIFY = 0x1;
constexpr DWORD MCI_WAIT = 0x2;
constexpr DWORD MCI_FROM = 0x4;
constexpr DWORD MCI_TO = 0x8;

// MCI_OPEN.
constexpr DWORD MCI_OPEN_SHAREABLE = 0x100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x200;
constexpr DWORD MCI_OPEN_ALIAS = 0x400;
constexpr DWORD MCI_OPEN_TYPE = 0x2000;
constexpr DWORD MCI_DGV_OPEN_WS = 0x10000;
constexpr DWORD MCI_DGV_OPEN_PARENT = 0x20000;

// MCI_PLAY.
constexpr DWORD MCI_DGV_PLAY_REPEAT = 0x10000;
constexpr DWORD MCI_DGV_PLAY_REVERSE = 0x20000;
constexpr DWORD MCI_MCIAVI_PLAY_WINDOW = 0x1000000;
constexpr DWORD MCI_MCIAVI_PLAY_FULLSCREEN = 0x2000000;

// MCI_SEEK.
constexpr DWORD MCI_SEEK_TO_START = 0x100;
constexpr DWORD MCI_SEEK_TO_END = 0x200;

// MCI_SET.
constexpr DWORD MCI_SET_TIME_FORMAT = 0x400;
constexpr DWORD MCI_SET_AUDIO = 0x800;
constexpr DWORD MCI_SET_ON = 0x2000;
constexpr DWORD MCI_SET_OFF = 0x4000;
constexpr DWORD MCI_DGV_SET_SPEED = 0x20000;
constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_FORMAT_FRAMES = 3;

// MCI_STATUS.
constexpr DWORD MCI_STATUS_ITEM = 0x100;
constexpr DWORD MCI_STATUS_LENGTH = 0x1;
constexpr DWORD MCI_STATUS_POSITION = 0x2;
constexpr DWORD MCI_STATUS_MODE = 0x4;
constexpr DWORD MCI_STATUS_TIME_FORMAT = 0x6;
constexpr DWORD MCI_STATUS_READY = 0x7;
constexpr DWORD MCI_DGV_STATUS_SPEED = 0x4003;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;
constexpr DWORD MCI_MODE_SEEK = 528;
constexpr DWORD MCI_MODE_PAUSE = 529;
constexpr DWORD MCI_MODE_OPEN = 530;

// MCI_STEP.
constexpr DWORD MCI_DGV_STEP_REVERSE = 0x10000;
constexpr DWORD MCI_DGV_STEP_FRAMES = 0x20000;

// MCI_WINDOW.
constexpr DWORD MCI_DGV_WINDOW_HWND = 0x10000;
constexpr DWORD MCI_DGV_WINDOW_STATE = 0x40000;

// MCI_PUT and MCI_WHERE. Their rectangles are left, top, width, height.
constexpr DWORD MCI_DGV_RECT = 0x10000;
constexpr DWORD MCI_DGV_PUT_SOURCE = 0x20000;
constexpr DWORD MCI_DGV_PUT_DESTINATION = 0x40000;
constexpr DWORD MCI_DGV_PUT_WINDOW = 0x200000;
constexpr DWORD MCI_DGV_PUT_CLIENT = 0x400000;
constexpr DWORD MCI_DGV_WHERE_SOURCE = 0x20000;
constexpr DWORD MCI_DGV_WHERE_DESTINATION = 0x40000;
constexpr DWORD MCI_DGV_WHERE_WINDOW = 0x200000;

// Errors.
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = 259;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_HARDWARE = 262;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = 264;
constexpr MCIERROR MCIERR_DEVICE_OPEN = 265;
constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = 266;
constexpr MCIERROR MCIERR_MISSING_COMMAND_STRING = 267;
constexpr MCIERROR MCIERR_BAD_INTEGER = 270;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 284;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = 289;
constexpr MCIERROR MCIERR_INVALID_FILE = 296;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;

struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;
};

struct MCI_OPEN_PARMS {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
};

struct MCI_DGV_OPEN_PARMS {
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
  DWORD dwStyle;
  HWND hWndParent;
};

struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};
using MCI_DGV_PLAY_PARMS = MCI_PLAY_PARMS;

struct MCI_SEEK_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTo;
};

struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback;
  DWORD_PTR dwReturn;
  DWORD dwItem;
  DWORD dwTrack;
};
using MCI_DGV_STATUS_PARMS = MCI_STATUS_PARMS;

struct MCI_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
};

struct MCI_DGV_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
  DWORD dwFileFormat;
  DWORD dwSpeed;
};

struct MCI_DGV_STEP_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrames;
};

struct MCI_DGV_WINDOW_PARMS {
  DWORD_PTR dwCallback;
  HWND hWnd;
  UINT nCmdShow;
  LPCSTR lpstrText;
};

struct MCI_DGV_RECT_PARMS {
  DWORD_PTR dwCallback;
  RECT rc;
};
using MCI_DGV_PUT_PARMS = MCI_DGV_RECT_PARMS;
using MCI_DGV_WHERE_PARMS = MCI_DGV_RECT_PARMS;

// `param` points at the command's record (cast to DWORD_PTR, as callers do).
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param);
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param);

// Command strings: open, close, play, stop, pause, resume, seek, status, set,
// with "alias", "type", "from", "to", "notify", "wait" and "repeat".
MCIERROR mciSendString(LPCSTR command, LPSTR returnText, UINT returnSize, HWND callback);
MCIERROR mciSendStringA(LPCSTR command, LPSTR returnText, UINT returnSize, HWND callback);
