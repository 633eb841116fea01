/*
 * Supplies the numbers and structures that controls, dialogs and their parents exchange, with
 * values of the Windows API where messages and styles are concerned. Styles mix single bits with
 * small type fields, which are masked and then compared. Control messages go down to a control,
 * while notifications come back as a code in WM_COMMAND or as a structure starting with NMHDR in
 * WM_NOTIFY. The macros at the end turn those notifications into message map entries, storing
 * handlers of two signatures in one slot.
 */
#pragma once
// Styles, messages, notification codes and structures of the standard
// controls and dialogs, as the system's code uses them.

#include <cstring>

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Wnd.h"

// Messages between dialogs, controls and their parents.
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_INITDIALOG = 0x0110;
// Asks a control which keys it wants for itself; the answer is a combination of the DLGC_ bits.
constexpr UINT WM_GETDLGCODE = 0x0087;
// These seven messages run in the same order as the CTLCOLOR_ kinds, so the kind is the message
// less this one: WM_CTLCOLORSTATIC gives 0x0138 - 0x0132 = 6, which is CTLCOLOR_STATIC.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;

// The kinds a WM_CTLCOLOR handler is asked about.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// Dialog styles and codes.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x0800;
// Numbers from WM_USER up are private to a window class, so these two mean something only when
// sent to a dialog.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
// Marks a DM_GETDEFID reply as valid: it fills the high word, and the default button's id the low
// word.
constexpr WORD DC_HASDEFID = 0x534B;
// Bits to be combined: a combo box answers DLGC_WANTARROWS | DLGC_WANTCHARS, which is 0x81.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// Buttons.
constexpr DWORD BS_PUSHBUTTON = 0x0;
// The types up to BS_OWNERDRAW are values, not bits: BS_AUTOCHECKBOX (3) contains the bits of both
// 1 and 2. Mask with BS_TYPEMASK, then compare.
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
// Strips the modifier bits that follow: 0x1003, a push-like automatic check box, gives 3.
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_LEFTTEXT = 0x20;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_FLAT = 0x8000;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
// The check state is one of three values in the low two bits.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;
// This and BST_FOCUS are bits beside the check state, so checked and pushed together make 5.
// Comparing a whole state with BST_CHECKED would then fail.
constexpr int BST_PUSHED = 4;
constexpr int BST_FOCUS = 8;

// Statics.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_BITMAP = 0xE;
// Five bits wide: SS_BITMAP | SS_CENTERIMAGE is 0x20E, and masking gives back 0xE.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr UINT STN_CLICKED = 0;

// Edits.
constexpr DWORD ES_LEFT = 0x0;
// Alignment is a value in the low two bits; left is zero and cannot be tested with &.
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// A second name for the same number, so one switch cannot have a case for each.
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_SETREADONLY = 0x00CF;
// Edit notifications travel in the high word of WM_COMMAND's wParam, so these codes must fit in 16
// bits.
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_MAXTEXT = 0x0501;

// List boxes.
constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_NOREDRAW = 0x4;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_USETABSTOPS = 0x80;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x400;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NOSEL = 0x4000;
// LBS_NOTIFY | LBS_SORT in the low bits, with the window styles WS_BORDER (0x00800000) and
// WS_VSCROLL (0x00200000) above them.
constexpr DWORD LBS_STANDARD = 0x00A00003;
// Negative because 0 is a valid index; test for it before using a result as a row.
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
// Codes are unique only within one kind of control: 3 is LBN_SELCANCEL here but CBN_SETFOCUS for a
// combo box. A handler has to know the sender.
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;

// Combo boxes.
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
// The drop-down list type has both bits set, so a type is recognised by masking and comparing, as
// CComboBox::Editable does.
constexpr DWORD CBS_TYPEMASK = 0x3;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD CBS_HASSTRINGS = 0x200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x800;
constexpr int CB_ERR = -1;
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
// On closing, a combo box sends either this or CBN_SELENDCANCEL and then CBN_CLOSEUP.
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;

// Scroll bars as controls.
constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
// Comes to 0x17: the four data fields without SIF_DISABLENOSCROLL, which is an instruction and
// names no field.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct SCROLLINFO {
  UINT cbSize;
  // Tells which of the fields below count; the rest are ignored or left alone.
  UINT fMask;
  int nMin;
  // The range includes this value. With a page set, the last reachable position is nMax - nPage +
  // 1: for 0 to 99 and a page of 10 it is 90.
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
// Flags for scrolling a window's contents; they share the SW_ prefix with the ShowWindow commands
// but belong to a different call.
constexpr UINT SW_SCROLLCHILDREN = 0x1;
constexpr UINT SW_INVALIDATE = 0x2;
constexpr UINT SW_ERASE = 0x4;

// Common-control notifications.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  // Unsigned, so the codes counted down from zero appear here as very large numbers.
  UINT code;
};
using LPNMHDR = NMHDR*;
constexpr UINT NM_FIRST = 0;
// The subtraction wraps, which is well defined for unsigned values: 0 - 2 is 0xFFFFFFFE. A handler
// must compare with the constant, not with -2.
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RCLICK = NM_FIRST - 5;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
constexpr UINT NM_RELEASEDCAPTURE = NM_FIRST - 16;

// Owner drawing.
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_LISTVIEW = 102;
// The ODA_ bits say why drawing is asked for, the ODS_ bits below what state to draw. The two sets
// overlap in value, so each belongs to its own field.
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_GRAYED = 0x2;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_CHECKED = 0x8;
constexpr UINT ODS_FOCUS = 0x10;
// Handed to whoever draws the item; the drawing goes to hDC within rcItem.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// List views.
constexpr DWORD LVS_ICON = 0x0;
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SMALLICON = 0x2;
constexpr DWORD LVS_LIST = 0x3;
// The view type is a two-bit value: LVS_LIST (3) contains the bits of LVS_REPORT and
// LVS_SMALLICON.
constexpr DWORD LVS_TYPEMASK = 0x3;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x400;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Extended styles are a separate set kept apart from the window style: 0x1 means grid lines here
// but LVS_REPORT there.
constexpr DWORD LVS_EX_GRIDLINES = 0x1;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
constexpr UINT LVIF_TEXT = 0x1;
constexpr UINT LVIF_IMAGE = 0x2;
constexpr UINT LVIF_PARAM = 0x4;
constexpr UINT LVIF_STATE = 0x8;
constexpr UINT LVIS_FOCUSED = 0x1;
constexpr UINT LVIS_SELECTED = 0x2;
constexpr UINT LVIS_CUT = 0x4;
constexpr UINT LVIS_DROPHILITED = 0x8;
constexpr UINT LVCF_FMT = 0x1;
constexpr UINT LVCF_WIDTH = 0x2;
constexpr UINT LVCF_TEXT = 0x4;
constexpr UINT LVCF_SUBITEM = 0x8;
constexpr int LVCFMT_LEFT = 0x0;
constexpr int LVCFMT_RIGHT = 0x1;
constexpr int LVCFMT_CENTER = 0x2;
constexpr UINT LVHT_NOWHERE = 0x1;
constexpr UINT LVHT_ONITEMICON = 0x2;
constexpr UINT LVHT_ONITEMLABEL = 0x4;
constexpr UINT LVHT_ONITEMSTATEICON = 0x8;
// Equals 0xE. Test with & to accept a hit on the icon, the label or the state icon alike.
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// Zero, so it sets no condition on the items searched.
constexpr UINT LVNI_ALL = 0x0;
constexpr UINT LVNI_SELECTED = 0x2;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;
constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_LABEL = 2;
// Wraps to 0xFFFFFF9C, and LVN_ITEMCHANGED to 0xFFFFFF9B, which keeps them clear of the NM_ codes
// near the top of the range.
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
struct LVITEM {
  // The LVIF_ bits here decide which other fields take part, so one structure can change the text
  // and leave the image alone.
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  // Names the bits of state that count. With LVIS_SELECTED here and state 0 an item is deselected
  // and keeps its focus mark.
  UINT stateMask;
  LPSTR pszText;
  // Matters when text is fetched: the size of the buffer at pszText, terminating zero included.
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
};
struct LVHITTESTINFO {
  // The point is the input; the remaining fields receive the result.
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;
struct NMLISTVIEW {
  // The header must stay the first member: WM_NOTIFY handlers get an NMHDR pointer and cast it to
  // this type.
  NMHDR hdr;
  int iItem;
  int iSubItem;
  // Compare with uOldState to see a change: an item was just selected when LVIS_SELECTED is set
  // here and clear there.
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};

// Trackbars.
constexpr DWORD TBS_AUTOTICKS = 0x1;
constexpr DWORD TBS_VERT = 0x2;
// Zero, like TBS_BOTTOM: it is the default and shows only in the absence of TBS_VERT.
constexpr DWORD TBS_HORZ = 0x0;
constexpr DWORD TBS_TOP = 0x4;
constexpr DWORD TBS_BOTTOM = 0x0;
constexpr DWORD TBS_BOTH = 0x8;
constexpr DWORD TBS_NOTICKS = 0x10;
// The TB_ codes reach the parent in the low word of a scroll message's wParam.
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

// Progress bars.
constexpr DWORD PBS_SMOOTH = 0x1;

// Spin (up-down) controls.
constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_ALIGNLEFT = 0x8;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_HORZ = 0x40;
constexpr DWORD UDS_NOTHOUSANDS = 0x80;
constexpr UINT UDN_FIRST = 0u - 721u;
// Wraps to 0xFFFFFD2E. It is sent before the position changes, so the handler can still alter or
// refuse the step.
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
struct NMUPDOWN {
  NMHDR hdr;
  // The position before the step; iDelta is the proposed change, negative for a step down.
  int iPos;
  int iDelta;
};

// Animation controls.
constexpr DWORD ACS_CENTER = 0x1;
constexpr DWORD ACS_TRANSPARENT = 0x2;
constexpr DWORD ACS_AUTOPLAY = 0x4;
constexpr DWORD ACS_TIMER = 0x8;

// Tool bars.
constexpr DWORD TBSTYLE_BUTTON = 0x0;
constexpr DWORD TBSTYLE_SEP = 0x1;
constexpr DWORD TBSTYLE_FLAT = 0x800;
constexpr DWORD TBSTYLE_TOOLTIPS = 0x100;
constexpr DWORD CBRS_ALIGN_TOP = 0x1000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x2000;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | 0x0100;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
// Zero is thus not available as the id of a real tool bar command.
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

// Notification entries of message maps. A handler takes the notification
// header and its result: void OnClick(NMHDR* header, LRESULT* result).
using AFX_PMSG_NOTIFY = void (CWnd::*)(NMHDR*, LRESULT*);
// Map entries that a control receives back from its own notifications.
constexpr UINT WM_REFLECT_BASE = 0xBC00;
// The entry keeps the handler in the command slot; these convert between the
// two kinds of member pointer (they have one size and representation).
inline AFX_PMSG_COMMAND NotifyHandlerAsCommand(AFX_PMSG_NOTIFY fn) {
  // The copy below is as long as the command pointer; with unequal sizes it would read past the
  // source or leave part of it out, so the build stops instead.
  static_assert(sizeof(AFX_PMSG_COMMAND) == sizeof(AFX_PMSG_NOTIFY));
  AFX_PMSG_COMMAND out;
  std::memcpy(static_cast<void*>(&out), &fn, sizeof out);
  return out;
}
// Undoes NotifyHandlerAsCommand. Use it only on entries made that way, before calling: a handler
// called through the wrong signature is undefined behaviour.
inline AFX_PMSG_NOTIFY CommandAsNotifyHandler(AFX_PMSG_COMMAND fn) {
  AFX_PMSG_NOTIFY out;
  std::memcpy(static_cast<void*>(&out), &fn, sizeof out);
  return out;
}
// The static_cast checks the handler's signature at compile time, before the conversion hides it.
// The class must have ThisClass defined, and the entry brings its own trailing comma.
#define ON_NOTIFY(code, id, memberFn)                                 \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), nullptr, \
   NotifyHandlerAsCommand(static_cast<AFX_PMSG_NOTIFY>(&ThisClass::memberFn))},
// Adding the base gives 0xBC00 + 0x4E = 0xBC4E, so a control's own notification cannot be confused
// with a WM_NOTIFY from its children. The id is 0 because the control itself is the sender.
#define ON_NOTIFY_REFLECT(code, memberFn)                                  \
  {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, nullptr,         \
   NotifyHandlerAsCommand(static_cast<AFX_PMSG_NOTIFY>(&ThisClass::memberFn))},
// The reflected form of WM_COMMAND; its handler takes no arguments and fits the slot without
// conversion.
#define ON_CONTROL_REFLECT(code, memberFn) \
  {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, nullptr, static_cast<AFX_PMSG_COMMAND>(&ThisClass::memberFn)},
#define ON_BN_CLICKED_REFLECT(memberFn) ON_CONTROL_REFLECT(BN_CLICKED, memberFn)
// This and the macros after it fix the notification code and leave the rest to ON_CONTROL.
#define ON_CBN_SELCHANGE(id, memberFn) ON_CONTROL(CBN_SELCHANGE, id, memberFn)
#define ON_CBN_CLOSEUP(id, memberFn) ON_CONTROL(CBN_CLOSEUP, id, memberFn)
#define ON_CBN_DROPDOWN(id, memberFn) ON_CONTROL(CBN_DROPDOWN, id, memberFn)
#define ON_CBN_EDITCHANGE(id, memberFn) ON_CONTROL(CBN_EDITCHANGE, id, memberFn)
#define ON_CBN_SELENDOK(id, memberFn) ON_CONTROL(CBN_SELENDOK, id, memberFn)
#define ON_CBN_KILLFOCUS(id, memberFn) ON_CONTROL(CBN_KILLFOCUS, id, memberFn)
#define ON_EN_KILLFOCUS(id, memberFn) ON_CONTROL(EN_KILLFOCUS, id, memberFn)
#define ON_EN_SETFOCUS(id, memberFn) ON_CONTROL(EN_SETFOCUS, id, memberFn)
#define ON_EN_UPDATE(id, memberFn) ON_CONTROL(EN_UPDATE, id, memberFn)
#define ON_EN_MAXTEXT(id, memberFn) ON_CONTROL(EN_MAXTEXT, id, memberFn)
#define ON_BN_DOUBLECLICKED(id, memberFn) ON_CONTROL(5, id, memberFn)
#define ON_STN_CLICKED(id, memberFn) ON_CONTROL(STN_CLICKED, id, memberFn)
// Colours, owner drawing and dialog start reach virtual handlers.
#define ON_WM_CTLCOLOR()
// These macros expand to nothing: a map may list them, but only an override of the virtual handler
// has an effect.
#define ON_WM_CTLCOLOR_REFLECT()
#define ON_WM_DRAWITEM()
#define ON_WM_DRAWITEM_REFLECT()
#define ON_WM_GETDLGCODE()
