/*
 * Declares the message numbers, style bits, control codes and message records that window
 * procedures, dialogs and controls exchange, as plain macros and C structs, so one value means the
 * same to every part of the system. It also declares the free functions that create, place, paint
 * and message windows. A message travels as a MSG or as a WNDPROC's (hWnd, msg, wParam, lParam),
 * and its larger records (CREATESTRUCT, WINDOWPOS, DRAWITEMSTRUCT and others) are reached through
 * lParam. Several names share one value, either as spelling aliases or because they are read from
 * different fields, so the field being decoded decides the meaning.
 */
#pragma once
// Window messages, styles and the records that travel with messages, with the
// public Win32 values the system's code relies on, plus the free window
// functions. Windows live on the GUI thread; the functions marked "any thread"
// below are the only ones a worker may call.

#include "platform/base/types.h"
#include "platform/gdi/paintstruct.h"

// ---- messages ----
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_CANCELMODE 0x001F
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGED 0x007D
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
// WM_MOUSEFIRST and WM_MOUSELAST bound the client mouse messages, so a test msg >= 0x0200 && msg
// <= 0x020A catches moves, every button press, release and double click, and the wheel. The WM_NC*
// mouse messages (0x00A0 to 0x00A3), WM_MOUSEHOVER and WM_MOUSELEAVE lie outside it.
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_USER 0x0400
#define WM_APP 0x8000

// Our message-map machinery reflects control notifications back to the
// control with this offset, as the classic frameworks do.
#define WM_REFLECT_BASE 0xBC00
// A pseudo message for the WM_CTLCOLOR* family, cracked into one handler.
#define WM_CTLCOLOR 0x0019

// Dialog messages are built from WM_USER: DM_GETDEFID is 0x0400 and DM_SETDEFID is 0x0401. In the
// Win32 convention these values follow, a DM_GETDEFID answer carries DC_HASDEFID in its high word
// and the default button's id in its low word.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// ---- WM_SIZE / WM_ACTIVATE / WM_SYSCOMMAND / WM_NCHITTEST values ----
#define SIZE_RESTORED 0
// Values of WM_SIZE's wParam; the new client width and height travel in lParam's low and high
// words.
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// System commands all lie at 0xF000 and above with their low four bits clear, so a WM_SYSCOMMAND
// handler compares wParam & 0xFFF0 with them.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
// WM_NCHITTEST answers; HTERROR and HTTRANSPARENT are negative, so an LRESULT carrying them must
// be read as signed.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define ICON_SMALL 0
#define ICON_BIG 1

// ---- mouse key state in wParam ----
#define MK_LBUTTON 0x0001
// Bits of wParam in mouse messages, OR-ed together: a left drag with Ctrl held gives MK_LBUTTON |
// MK_CONTROL = 0x0009.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- virtual keys ----
#define VK_LBUTTON 0x01
// Key codes in WM_KEYDOWN and WM_KEYUP's wParam and for GetKeyState; VK_MENU is the Alt key. The
// gaps follow the public numbering, and the function keys count up from VK_F1, so F10 is 0x70 + 9
// = 0x79.
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_APPS    0x5D  // the menu key
#define VK_F1 0x70
#define VK_F10     0x79

// ---- WM_GETDLGCODE results ----
#define DLGC_WANTARROWS 0x0001
// WM_GETDLGCODE answers are OR-ed flags. DLGC_WANTALLKEYS and DLGC_WANTMESSAGE share 0x0004, so a
// test for one also matches the other.
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---- CTLCOLOR kinds ----
#define CTLCOLOR_MSGBOX 0
// Each kind is its message's offset from WM_CTLCOLORMSGBOX (0x0132): WM_CTLCOLORLISTBOX is 0x0134,
// and 0x0134 - 0x0132 = 2 = CTLCOLOR_LISTBOX. One subtraction therefore tells the pseudo
// WM_CTLCOLOR handler which kind it serves.
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// ---- window styles ----
#define WS_OVERLAPPED 0x00000000u
// WS_OVERLAPPED is zero, so an overlapped window is the absence of WS_POPUP and WS_CHILD rather
// than a bit that can be tested. WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000),
// so a caption test needs (style & WS_CAPTION) == WS_CAPTION.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
// WS_MINIMIZEBOX and WS_MAXIMIZEBOX reuse the bits of WS_GROUP and WS_TABSTOP. The first pair
// applies to framed top-level windows and the second to controls in a dialog, so the window's kind
// decides how the bit reads.
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
// Worked out: 0x00C00000 | 0x00080000 | 0x00040000 | 0x00020000 | 0x00010000 = 0x00CF0000. That
// gives a caption, a system menu, a sizing frame and both boxes.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
// Here 0x80000000 | 0x00800000 | 0x00080000 = 0x80880000. It carries WS_SYSMENU but no WS_CAPTION;
// add WS_CAPTION when a caption is wanted.
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

// Extended styles live in their own word (GWL_EXSTYLE, CreateWindowEx's first argument), so their
// bits may repeat plain style bits with no clash. WS_EX_TRANSPARENT and ES_PASSWORD are both 0x20.
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_NOPARENTNOTIFY 0x00000004u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_TRANSPARENT 0x00000020u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_CONTROLPARENT 0x00010000u
#define WS_EX_STATICEDGE 0x00020000u
#define WS_EX_APPWINDOW 0x00040000u
#define WS_EX_LAYERED 0x00080000u

// ---- dialog styles ----
#define DS_SETFONT 0x40u
#define DS_MODALFRAME 0x80u
#define DS_CONTROL 0x0400u
#define DS_CENTER 0x0800u
#define DS_SHELLFONT (DS_SETFONT | 0x0040L)

// ---- button styles, messages, notifications ----
#define BS_PUSHBUTTON 0x00000000u
// The low four bits (BS_TYPEMASK) hold the button type as a number, not as flags. BS_OWNERDRAW
// (0x0B) contains the bit of BS_CHECKBOX (0x02), so a type is checked as (style & BS_TYPEMASK) ==
// BS_AUTORADIOBUTTON and not with a plain &. BS_LEFTTEXT, BS_BITMAP and BS_FLAT sit above the mask
// and combine freely.
#define BS_DEFPUSHBUTTON 0x00000001u
#define BS_CHECKBOX 0x00000002u
#define BS_AUTOCHECKBOX 0x00000003u
#define BS_RADIOBUTTON 0x00000004u
#define BS_3STATE 0x00000005u
#define BS_AUTO3STATE 0x00000006u
#define BS_GROUPBOX 0x00000007u
#define BS_AUTORADIOBUTTON 0x00000009u
#define BS_OWNERDRAW 0x0000000Bu
#define BS_TYPEMASK 0x0000000Fu
#define BS_LEFTTEXT 0x00000020u
#define BS_BITMAP 0x00000080u
#define BS_FLAT 0x00008000u
// BM_GETCHECK answers one of the BST_ check values 0 to 2. BM_GETSTATE may add BST_PUSHED and
// BST_FOCUS above them, so its check part is the result & 3.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
// The same small notification numbers recur for each control class: 1 is CBN_SELCHANGE,
// LBN_SELCHANGE and STN_DBLCLK. The sending control therefore decides which one a code is.
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// ---- edit ----
#define ES_LEFT 0x0000u
// ES_LEFT is zero and ES_CENTER and ES_RIGHT are 1 and 2, so the alignment reads as style & 3; the
// other ES_ values are single flags.
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_UPPERCASE 0x0008u
#define ES_LOWERCASE 0x0010u
#define ES_PASSWORD 0x0020u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_NOHIDESEL 0x0100u
#define ES_READONLY 0x0800u
#define ES_WANTRETURN 0x1000u
#define ES_NUMBER 0x2000u
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINECOUNT 0x00BA
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_GETLIMITTEXT 0x00D5
// Edit notifications differ in their high byte: EN_SETFOCUS is 0x0100 and EN_CHANGE is 0x0300,
// with EN_MAXTEXT at 0x0501.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// ---- static ----
#define SS_LEFT 0x00000000u
// The low five bits (SS_TYPEMASK, 0x1F) hold the static's type as a number. SS_ETCHEDFRAME is 0x12
// = 18, more than a four-bit mask could hold; the flags start at SS_NOPREFIX (0x80).
#define SS_CENTER 0x00000001u
#define SS_RIGHT 0x00000002u
#define SS_ICON 0x00000003u
#define SS_BLACKRECT 0x00000004u
#define SS_GRAYRECT 0x00000005u
#define SS_WHITERECT 0x00000006u
#define SS_BLACKFRAME 0x00000007u
#define SS_GRAYFRAME 0x00000008u
#define SS_WHITEFRAME 0x00000009u
#define SS_SIMPLE 0x0000000Bu
#define SS_LEFTNOWORDWRAP 0x0000000Cu
#define SS_OWNERDRAW 0x0000000Du
#define SS_BITMAP 0x0000000Eu
#define SS_ETCHEDFRAME 0x00000012u
#define SS_TYPEMASK 0x0000001Fu
#define SS_NOPREFIX 0x00000080u
#define SS_NOTIFY 0x00000100u
#define SS_CENTERIMAGE 0x00000200u
#define SS_SUNKEN 0x00001000u
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173

// ---- combo box ----
#define CBS_SIMPLE 0x0001u
// The low two bits hold the combo kind as a number: CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST
// 3. Since 3 has both other bits, compare style & 3 with the kind instead of testing single bits.
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_OWNERDRAWFIXED 0x0010u
#define CBS_AUTOHSCROLL 0x0040u
#define CBS_SORT 0x0100u
#define CBS_HASSTRINGS 0x0200u
// Failure answers arrive as LRESULT and must be compared signed: CB_ERR is -1 and CB_ERRSPACE is
// -2, and LB_ERR below is also -1.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETDROPPEDSTATE 0x0157
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- list box ----
#define LBS_NOTIFY 0x0001u
// LBS_MULTIPLESEL and LBS_EXTENDEDSEL pick the two multi-selection modes; with either,
// LB_GETSELCOUNT and LB_GETSELITEMS read the selection.
#define LBS_SORT 0x0002u
#define LBS_MULTIPLESEL 0x0008u
#define LBS_OWNERDRAWFIXED 0x0010u
#define LBS_HASSTRINGS 0x0040u
#define LBS_EXTENDEDSEL 0x0800u
#define LBS_NOSEL 0x4000u
// 0x0001 | 0x0002 | 0x00200000 | 0x00800000 = 0x00A00003. It mixes list-box bits with window bits,
// so it belongs in the whole style word.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ERR (-1)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_FINDSTRINGEXACT 0x01A2
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- scroll bar ----
#define SBS_HORZ 0x0000u
// SB_HORZ and SB_VERT name a window's own scroll bars, and SB_CTL names a scroll-bar control
// itself; the SBS_ values are that control's styles.
#define SBS_VERT 0x0001u
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
// Request codes for WM_HSCROLL and WM_VSCROLL. The UP/LEFT, DOWN/RIGHT, TOP/LEFT and BOTTOM/RIGHT
// pairs share values, so one handler can serve both directions.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
// SIF_ALL is 0x1 | 0x2 | 0x4 | 0x10 = 0x17, leaving out bit 0x8.
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

// fMask chooses which fields are read or filled: nMin and nMax with SIF_RANGE, nPage with
// SIF_PAGE, nPos with SIF_POS and nTrackPos with SIF_TRACKPOS. cbSize holds sizeof(SCROLLINFO).
typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// ---- ShowWindow / SetWindowPos ----
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
// These are reasons that WM_SHOWWINDOW gives in lParam, a different field from ShowWindow's
// command. That is why SW_PARENTCLOSING can equal SW_SHOWNORMAL (1) and SW_PARENTOPENING can equal
// SW_SHOWMAXIMIZED (3).
#define SW_PARENTCLOSING 1
#define SW_PARENTOPENING 3

// SetWindowPos flags are OR-ed. SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER = 0x0007 keeps place, size
// and order, so a call with 0x0027 only re-reads the frame through SWP_FRAMECHANGED.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED

// These are sentinel values for SetWindowPos's after argument, not windows. HWND_TOP is the null
// handle, and HWND_TOPMOST and HWND_NOTOPMOST are -1 and -2 cast to HWND.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// Negative indices select a window's built-in values. GWL_ID and GWLP_ID are the same index, while
// GWLP_USERDATA goes through the Ptr functions so it keeps a whole pointer.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_ID (-12)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

// GW_HWNDFIRST to GW_HWNDPREV walk siblings, GW_OWNER gives the owner and GW_CHILD the first
// child. A loop over the children starts with GW_CHILD and steps with GW_HWNDNEXT until null.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// ---- RedrawWindow ----
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ---- TrackMouseEvent ----
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF

// cbSize holds sizeof(TRACKMOUSEEVENT); dwHoverTime matters for TME_HOVER, and HOVER_DEFAULT asks
// for the system's delay.
typedef struct tagTRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;

// ---- message box ----
#define MB_OK 0x00000000u
// A MessageBox type packs the buttons (MB_TYPEMASK), the icon (MB_ICONMASK) and the default button
// (MB_DEFMASK) in separate nibbles, with flags above them. MB_YESNO | MB_ICONQUESTION |
// MB_DEFBUTTON2 = 0x124 reads back as 0x124 & 0xF = 4, & 0xF0 = 0x20 and & 0xF00 = 0x100.
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONMASK 0x000000F0u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFMASK 0x00000F00u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// The same numbers are MessageBox results and the control ids of standard dialog buttons; a Cancel
// button's id is 2, the value the box returns for Cancel.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
// An id that many controls may carry at once, so it names none of them in particular.
#define IDC_STATIC (-1)

// ---- cursors ----
#define IDC_ARROW ((LPCSTR)(uintptr_t)32512)
// Standard cursor ids are small integers cast to LPCSTR. Because 32512 >> 16 is 0, IS_INTRESOURCE
// treats them as ids and not as text.
#define IDC_IBEAM ((LPCSTR)(uintptr_t)32513)
#define IDC_WAIT ((LPCSTR)(uintptr_t)32514)
#define IDC_CROSS ((LPCSTR)(uintptr_t)32515)
#define IDC_UPARROW ((LPCSTR)(uintptr_t)32516)
#define IDC_SIZEALL ((LPCSTR)(uintptr_t)32646)
#define IDC_SIZENWSE ((LPCSTR)(uintptr_t)32642)
#define IDC_SIZENESW ((LPCSTR)(uintptr_t)32643)
#define IDC_SIZEWE ((LPCSTR)(uintptr_t)32644)
#define IDC_SIZENS ((LPCSTR)(uintptr_t)32645)
#define IDC_NO ((LPCSTR)(uintptr_t)32648)
#define IDC_HAND ((LPCSTR)(uintptr_t)32649)
#define IDC_APPSTARTING ((LPCSTR)(uintptr_t)32650)

// A numeric id passes through WORD, so only its low 16 bits survive: MAKEINTRESOURCE(0x12345)
// gives the id 0x2345, and ids must stay below 65536.
#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEA MAKEINTRESOURCE
// True when no bit above the low 16 is set. It tells an id from a name without reading memory,
// provided no name string lies in the lowest 64 KiB.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

// ---- system metrics ----
#define SM_CXSCREEN 0
// Indices for GetSystemMetrics in the public numbering, hence the jumps (SM_CXFRAME 32, SM_CXEDGE
// 45). CX names are widths and CY names are heights.
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXFRAME 32
#define SM_CYFRAME 33

// ---- records ----
typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // When and where the message was queued, pt in screen coordinates; GetMessageTime and
    // GetMessagePos give these values for the message taken last.
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

// WM_NOTIFY's lParam points at this head, and a control's larger record begins with it. A handler
// reads code first and then casts to the full record.
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

// WM_NCCREATE and WM_CREATE receive this through lParam, and lpCreateParams is CreateWindowEx's
// lpParam. The fields run cy, cx, y, x, the reverse of CreateWindowEx's x, y, nWidth, nHeight, so
// copies between them must go by name.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

// Passed with WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED; flags holds SWP_ values, and a
// CHANGING handler may alter x, y, cx or cy before the move.
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

// WM_GETMINMAXINFO's lParam: a handler raises ptMinTrackSize or lowers ptMaxTrackSize to bound
// resizing, with x as the width and y as the height.
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;


// Owner drawing: the control asks its parent to draw or measure an item.
#define ODT_MENU 1
// ODT_TAB and ODT_LISTVIEW start at 101, clear of the values 1 to 5 used for the other control
// types.
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODT_TAB 101
#define ODT_LISTVIEW 102
// itemAction says what changed (whole item, selection or focus). itemState is OR-ed ODS_ flags: a
// selected, focused item gives 0x0001 | 0x0010 = 0x0011.
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_HOTLIGHT 0x0040
#define ODS_NOFOCUSRECT 0x0200

typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

// For WM_MEASUREITEM the control fills the type, ids and itemData, and the handler writes
// itemWidth and itemHeight back.
typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// ---- functions ----
// Any thread.
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Any thread: on the GUI thread the window procedure runs at once; from
// another thread the call waits until the GUI thread has handled it. A message
// to a dead window returns 0.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Any thread: like SendMessage on the GUI thread, posted from others.
BOOL SendNotifyMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Any thread. Equal names (without case) give equal ids from 0xC000 up.
UINT RegisterWindowMessage(LPCSTR name);
#define RegisterWindowMessageA RegisterWindowMessage
#define PostMessageA PostMessage
#define SendMessageA SendMessage
// The message loop then fetches WM_QUIT with exitCode in its wParam.
void PostQuitMessage(int exitCode);
// Any thread. Replaces a timer of the same window and id.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// Finds the timer by the same (window, id) pair that SetTimer used.
BOOL KillTimer(HWND hWnd, UINT_PTR id);
// Any thread: false for a handle whose window is gone.
BOOL IsWindow(HWND hWnd);

// GUI thread.
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL enable);
BOOL ShowWindow(HWND hWnd, int cmd);
BOOL DestroyWindow(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL SetWindowPos(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
BOOL ClientToScreen(HWND hWnd, LPPOINT pt);
BOOL ScreenToClient(HWND hWnd, LPPOINT pt);
BOOL SetWindowText(HWND hWnd, LPCSTR text);
int GetWindowText(HWND hWnd, LPSTR buf, int max);
int GetWindowTextLength(HWND hWnd);
#define SetWindowTextA SetWindowText
#define GetWindowTextA GetWindowText
HWND GetParent(HWND hWnd);
// The desktop: no window of ours; calls on it fail.
HWND GetDesktopWindow();
// The newest top-level window of that class and text (null: any). GUI thread.
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);
#define FindWindowA FindWindow
// Null parent: the window becomes top-level. Returns the previous parent.
HWND SetParent(HWND hWnd, HWND hWndNewParent);
// Finds a child by the id it was created with, the GWL_ID value that GetDlgCtrlID reads back.
HWND GetDlgItem(HWND hDlg, int id);
int GetDlgCtrlID(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT cmd);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
// While a window holds capture it receives the mouse messages; ReleaseCapture ends that, and a
// window losing capture is told through WM_CAPTURECHANGED.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsChild(HWND parent, HWND hWnd);
LONG GetWindowLong(HWND hWnd, int index);
LONG SetWindowLong(HWND hWnd, int index, LONG value);
#define GetWindowLongA GetWindowLong
#define SetWindowLongA SetWindowLong
// The pointer-sized values: GWLP_USERDATA keeps a whole pointer.
LONG_PTR GetWindowLongPtr(HWND hWnd, int index);
LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value);
#define GetWindowLongPtrA GetWindowLongPtr
#define SetWindowLongPtrA SetWindowLongPtr
// A null rect means the whole client area; erase asks for WM_ERASEBKGND before WM_PAINT.
BOOL InvalidateRect(HWND hWnd, LPCRECT rect, BOOL erase);
BOOL InvalidateRgn(HWND hWnd, HRGN rgn, BOOL erase);
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, LPCRECT rect, HRGN rgn, UINT flags);
// Creates a window that no C++ object owns (a control of a template).
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                    int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
#define CreateWindowExA CreateWindowEx
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define DefWindowProcA DefWindowProc
// WM_PAINT's answer: BeginPaint fills ps and returns the DC, and each call is paired with EndPaint
// on the same PAINTSTRUCT.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps);
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme);
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
// Confines the cursor to a screen rectangle (null: free again). No desktop
// offers portable confinement, so while a rectangle is set the points of
// delivered mouse messages, GetCursorPos and GetMessagePos are clamped into
// it; the pressed window keeps the moves and the release through the
// implicit grab. GetClipCursor gives the rectangle, or the screen when none.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(LPRECT rect);
// Packs x in the low word and y in the high word as signed 16-bit values, so x = -10 on a
// left-hand screen arrives as 0xFFF6 and must be read through a SHORT.
DWORD GetMessagePos();
LONG GetMessageTime();
HWND WindowFromPoint(POINT pt);
int GetSystemMetrics(int index);
// A negative SHORT (high bit set) means the key is down; GetKeyState answers as of the message
// being handled, GetAsyncKeyState as of now.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL AttachThreadInput(DWORD idAttach, DWORD idAttachTo, BOOL attach);
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD processId);
// A modeless dialog's loop calls this before dispatching, so Tab, arrows, Enter and Esc move
// between controls, and skips the message when it returns true.
BOOL IsDialogMessage(HWND hDlg, LPMSG msg);
BOOL CheckDlgButton(HWND hDlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND hDlg, int id);
// Checks check and clears the other ids from first to last, so every id of the group must lie in
// that range.
BOOL CheckRadioButton(HWND hDlg, int first, int last, int check);
BOOL SetDlgItemText(HWND hDlg, int id, LPCSTR text);
UINT GetDlgItemText(HWND hDlg, int id, LPSTR buf, int max);
BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned);
// translated, when given, says whether the text was a number, as the result 0 alone cannot tell.
UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);

// The class name a window was made with ("#32770" for dialogs).
int GetClassName(HWND hWnd, LPSTR buf, int max);
#define GetClassNameA GetClassName

// Registered messages to the top-level windows of every program of this user
// that runs a message loop, this one included (unless BSF_IGNORECURRENTTASK).
// Only registered messages travel between programs, as their ids are the
// only ones the programs agree on by name; any thread.
#define BSF_IGNORECURRENTTASK 0x00000002
#define BSF_POSTMESSAGE 0x00000010
#define BSM_ALLCOMPONENTS 0x00000000
#define BSM_APPLICATIONS 0x00000008
// With BSF_POSTMESSAGE the message is posted rather than sent; recipients points at BSM_ flags
// that choose who receives it.
long BroadcastSystemMessage(DWORD flags, LPDWORD recipients, UINT msg, WPARAM wParam, LPARAM lParam);
#define BroadcastSystemMessageA BroadcastSystemMessage

// Message boxes: the owner is disabled while the box is up.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
#define MessageBoxA MessageBox

// Cursors: the standard shapes (IDC_ values) or a cursor resource of a module.
HCURSOR LoadCursor(HINSTANCE module, LPCSTR name);
#define LoadCursorA LoadCursor
// Returns the cursor that was shown before, so a caller can put it back.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);

// Strings of a resource module's string table.
int LoadString(HINSTANCE module, UINT id, LPSTR buf, int max);
#define LoadStringA LoadString
