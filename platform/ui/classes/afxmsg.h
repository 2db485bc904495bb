/*
 * Every ON_ macro expands to one braced initializer of a message-map entry. The slots, in order,
 * are a message number, a notification code, a first and a last control ID, a pointer-sized slot
 * and a handler built by VX_MSG_THUNK. Plain window messages fill only the message slot.
 * WM_COMMAND and WM_NOTIFY entries add a code and an inclusive ID range, and reflected entries add
 * WM_REFLECT_BASE to the message and leave the IDs zero. Every handler gets the target, both
 * parameters and the AFX_DISPATCH, and its return value is the message's LRESULT.
 */
#pragma once
// The ON_ entries of message maps. Each entry cracks wParam/lParam the way the
// classic handlers expect them and calls the handler on the class that owns
// the map (ThisClass, set by BEGIN_MESSAGE_MAP).

#include "platform/ui/classes/CCmdTarget.h"

// Builds a captureless lambda, which converts to a plain function pointer, so an entry can sit in
// a static table. The target is downcast with static_cast, so an entry must only be reached for
// objects of ThisClass or classes derived from it. The void casts silence unused-variable
// warnings, because each body uses only some of the four names.
#define VX_MSG_THUNK(body)                                                                                             \
    [](CCmdTarget* t_, WPARAM wParam_, LPARAM lParam_, AFX_DISPATCH& d_) -> LRESULT {                                  \
        auto* p_ = static_cast<ThisClass*>(t_);                                                                        \
        (void)p_;                                                                                                      \
        (void)wParam_;                                                                                                 \
        (void)lParam_;                                                                                                 \
        (void)d_;                                                                                                      \
        body                                                                                                           \
    }

// Entry for a plain window message, with the code, ID and extra slots all zero. The trailing comma
// lets entries follow one another directly inside the map's initializer list.
#define VX_ON_MSG(msg, body) {msg, 0, 0, 0, 0, VX_MSG_THUNK(body)},
// GET_X_LPARAM and GET_Y_LPARAM sign-extend each half of lParam, so a point left of or above the
// window arrives as a negative coordinate rather than a large positive one.
#define VX_PT_               CPoint(GET_X_LPARAM(lParam_), GET_Y_LPARAM(lParam_))

// OnCreate's int result is returned to the sender unchanged.
#define ON_WM_CREATE()    VX_ON_MSG(WM_CREATE, return p_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam_));)
// Handlers that return nothing report 0 as the message result, here and in the entries that
// follow.
#define ON_WM_DESTROY()   VX_ON_MSG(WM_DESTROY, p_->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() VX_ON_MSG(WM_NCDESTROY, p_->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE()     VX_ON_MSG(WM_CLOSE, p_->OnClose(); return 0;)
#define ON_WM_PAINT()     VX_ON_MSG(WM_PAINT, p_->OnPaint(); return 0;)
#define ON_WM_NCPAINT()   VX_ON_MSG(WM_NCPAINT, p_->OnNcPaint(); return 0;)
// wParam is wrapped as a CDC, and OnEraseBkgnd's result becomes the LRESULT.
#define ON_WM_ERASEBKGND()                                                                                             \
    VX_ON_MSG(WM_ERASEBKGND, return p_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam_)));)
// wParam is the timer ID, widened to UINT_PTR for the handler.
#define ON_WM_TIMER() VX_ON_MSG(WM_TIMER, p_->OnTimer(static_cast<UINT_PTR>(wParam_)); return 0;)
// wParam is the size type, and the width and height are the low and high words of lParam, each
// read as short.
#define ON_WM_SIZE()                                                                                                   \
    VX_ON_MSG(WM_SIZE, p_->OnSize(static_cast<UINT>(wParam_), (short)LOWORD(lParam_), (short)HIWORD(lParam_));         \
              return 0;)
// The position halves are read as short so that negative coordinates survive: a low word of 0xFFF6
// gives x = -10 instead of 65526.
#define ON_WM_MOVE() VX_ON_MSG(WM_MOVE, p_->OnMove((short)LOWORD(lParam_), (short)HIWORD(lParam_)); return 0;)
// wParam is the shown flag and lParam the status value, each cast to the handler's parameter type.
#define ON_WM_SHOWWINDOW()                                                                                             \
    VX_ON_MSG(WM_SHOWWINDOW, p_->OnShowWindow(static_cast<BOOL>(wParam_), static_cast<UINT>(lParam_)); return 0;)
#define ON_WM_ENABLE() VX_ON_MSG(WM_ENABLE, p_->OnEnable(static_cast<BOOL>(wParam_)); return 0;)
// The activation state is the low word of wParam and the minimised flag its high word, while
// lParam is the other window involved, wrapped by FromHandle.
#define ON_WM_ACTIVATE()                                                                                               \
    VX_ON_MSG(WM_ACTIVATE,                                                                                             \
              p_->OnActivate(LOWORD(wParam_), CWnd::FromHandle(reinterpret_cast<HWND>(lParam_)), HIWORD(wParam_));     \
              return 0;)
// wParam carries the window that is losing focus, wrapped by FromHandle.
#define ON_WM_SETFOCUS()                                                                                               \
    VX_ON_MSG(WM_SETFOCUS, p_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_))); return 0;)
// wParam carries the window that gains focus, wrapped the same way.
#define ON_WM_KILLFOCUS()                                                                                              \
    VX_ON_MSG(WM_KILLFOCUS, p_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_))); return 0;)
// wParam is the window under the cursor, the hit-test code is the low word of lParam and the mouse
// message its high word. The handler's BOOL is returned.
#define ON_WM_SETCURSOR()                                                                                              \
    VX_ON_MSG(WM_SETCURSOR, return p_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_)), LOWORD(lParam_), \
                                                   HIWORD(lParam_));)
// Mouse-button and move entries pass the key-state flags from wParam and the signed point from
// lParam.
#define ON_WM_MOUSEMOVE()   VX_ON_MSG(WM_MOUSEMOVE, p_->OnMouseMove(static_cast<UINT>(wParam_), VX_PT_); return 0;)
#define ON_WM_LBUTTONDOWN() VX_ON_MSG(WM_LBUTTONDOWN, p_->OnLButtonDown(static_cast<UINT>(wParam_), VX_PT_); return 0;)
#define ON_WM_LBUTTONUP()   VX_ON_MSG(WM_LBUTTONUP, p_->OnLButtonUp(static_cast<UINT>(wParam_), VX_PT_); return 0;)
#define ON_WM_LBUTTONDBLCLK()                                                                                          \
    VX_ON_MSG(WM_LBUTTONDBLCLK, p_->OnLButtonDblClk(static_cast<UINT>(wParam_), VX_PT_); return 0;)
#define ON_WM_RBUTTONDOWN() VX_ON_MSG(WM_RBUTTONDOWN, p_->OnRButtonDown(static_cast<UINT>(wParam_), VX_PT_); return 0;)
#define ON_WM_RBUTTONUP()   VX_ON_MSG(WM_RBUTTONUP, p_->OnRButtonUp(static_cast<UINT>(wParam_), VX_PT_); return 0;)
#define ON_WM_RBUTTONDBLCLK()                                                                                          \
    VX_ON_MSG(WM_RBUTTONDBLCLK, p_->OnRButtonDblClk(static_cast<UINT>(wParam_), VX_PT_); return 0;)
#define ON_WM_MBUTTONDOWN() VX_ON_MSG(WM_MBUTTONDOWN, p_->OnMButtonDown(static_cast<UINT>(wParam_), VX_PT_); return 0;)
#define ON_WM_MBUTTONUP()   VX_ON_MSG(WM_MBUTTONUP, p_->OnMButtonUp(static_cast<UINT>(wParam_), VX_PT_); return 0;)
// The key flags are the low word of wParam and the wheel delta is its high word, read as short so
// that rolling toward the user gives a negative value. The handler's result is returned.
#define ON_WM_MOUSEWHEEL()                                                                                             \
    VX_ON_MSG(WM_MOUSEWHEEL, return p_->OnMouseWheel(LOWORD(wParam_), (short)HIWORD(wParam_), VX_PT_);)
// OnMouseLeave takes no arguments, since nothing in wParam or lParam is passed.
#define ON_WM_MOUSELEAVE() VX_ON_MSG(WM_MOUSELEAVE, p_->OnMouseLeave(); return 0;)
#define ON_WM_MOUSEHOVER() VX_ON_MSG(WM_MOUSEHOVER, p_->OnMouseHover(static_cast<UINT>(wParam_), VX_PT_); return 0;)
// Keyboard entries split lParam into the repeat count (low word) and the flag bits (high word),
// with wParam as the key code.
#define ON_WM_KEYDOWN()                                                                                                \
    VX_ON_MSG(WM_KEYDOWN, p_->OnKeyDown(static_cast<UINT>(wParam_), LOWORD(lParam_), HIWORD(lParam_)); return 0;)
#define ON_WM_KEYUP()                                                                                                  \
    VX_ON_MSG(WM_KEYUP, p_->OnKeyUp(static_cast<UINT>(wParam_), LOWORD(lParam_), HIWORD(lParam_)); return 0;)
#define ON_WM_CHAR()                                                                                                   \
    VX_ON_MSG(WM_CHAR, p_->OnChar(static_cast<UINT>(wParam_), LOWORD(lParam_), HIWORD(lParam_)); return 0;)
// The command is taken from wParam, and lParam is passed through exactly as received.
#define ON_WM_SYSCOMMAND() VX_ON_MSG(WM_SYSCOMMAND, p_->OnSysCommand(static_cast<UINT>(wParam_), lParam_); return 0;)
#define ON_WM_GETDLGCODE() VX_ON_MSG(WM_GETDLGCODE, return p_->OnGetDlgCode();)
// The point passed to OnNcHitTest is taken signed from lParam, and the hit-test code it returns is
// the message result.
#define ON_WM_NCHITTEST()  VX_ON_MSG(WM_NCHITTEST, return p_->OnNcHitTest(VX_PT_);)
#define ON_WM_NCLBUTTONDOWN()                                                                                          \
    VX_ON_MSG(WM_NCLBUTTONDOWN, p_->OnNcLButtonDown(static_cast<UINT>(wParam_), VX_PT_); return 0;)
// lParam points at the MINMAXINFO that the handler fills in place.
#define ON_WM_GETMINMAXINFO()                                                                                          \
    VX_ON_MSG(WM_GETMINMAXINFO, p_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam_)); return 0;)
// The icon handle returned by the handler is reinterpreted as the LRESULT.
#define ON_WM_QUERYDRAGICON()  VX_ON_MSG(WM_QUERYDRAGICON, return reinterpret_cast<LRESULT>(p_->OnQueryDragIcon());)
#define ON_WM_SYSCOLORCHANGE() VX_ON_MSG(WM_SYSCOLORCHANGE, p_->OnSysColorChange(); return 0;)
#define ON_WM_CANCELMODE()     VX_ON_MSG(WM_CANCELMODE, p_->OnCancelMode(); return 0;)
// wParam is the window that was clicked, and the point comes signed from lParam.
#define ON_WM_CONTEXTMENU()                                                                                            \
    VX_ON_MSG(WM_CONTEXTMENU, p_->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam_)), VX_PT_); return 0;)
// Scroll entries take the request code from the low word of wParam and the thumb position, read as
// short, from its high word. lParam's control handle is wrapped by FromHandle and passed as a
// CScrollBar pointer.
#define ON_WM_HSCROLL()                                                                                                \
    VX_ON_MSG(WM_HSCROLL,                                                                                              \
              p_->OnHScroll(LOWORD(wParam_), (short)HIWORD(wParam_),                                                   \
                            reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam_))));         \
              return 0;)
// Cracked exactly like ON_WM_HSCROLL, but calls OnVScroll.
#define ON_WM_VSCROLL()                                                                                                \
    VX_ON_MSG(WM_VSCROLL,                                                                                              \
              p_->OnVScroll(LOWORD(wParam_), (short)HIWORD(wParam_),                                                   \
                            reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam_))));         \
              return 0;)
// Owner-draw entries pass the control ID from wParam and the structure from lParam, and report
// TRUE once the handler returns.
#define ON_WM_DRAWITEM()                                                                                               \
    VX_ON_MSG(WM_DRAWITEM, p_->OnDrawItem(static_cast<int>(wParam_), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam_));     \
              return TRUE;)
// Like ON_WM_DRAWITEM: the ID comes from wParam and the measure structure from lParam, and the
// result is TRUE.
#define ON_WM_MEASUREITEM()                                                                                            \
    VX_ON_MSG(WM_MEASUREITEM,                                                                                          \
              p_->OnMeasureItem(static_cast<int>(wParam_), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam_));            \
              return TRUE;)
// wParam is the HDC, lParam the control; the control kind travels in d_.nCode.
#define ON_WM_CTLCOLOR()                                                                                               \
    VX_ON_MSG(WM_CTLCOLOR, return reinterpret_cast<LRESULT>(                                                           \
                               p_->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam_)),                         \
                                              CWnd::FromHandle(reinterpret_cast<HWND>(lParam_)), d_.nCode));)
// A control painting itself asks for its own colours first (reflection).
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, 0,                                                                     \
            VX_MSG_THUNK(return reinterpret_cast<LRESULT>(                                                             \
                                    p_->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam_)), d_.nCode));)         \
    }                                                                                                                  \
    ,

// The handler sees the raw wParam and lParam, and its LRESULT goes back unchanged.
#define ON_MESSAGE(message, memberFxn)                                                                                 \
    {                                                                                                                  \
        static_cast<UINT>(message), 0, 0, 0, 0, VX_MSG_THUNK(return p_->memberFxn(wParam_, lParam_);)                  \
    }                                                                                                                  \
    ,
// VX_REGISTERED_MESSAGE_MARK goes in the message slot and the address of the variable, not its
// value, in the extra slot. The table therefore does not depend on what the variable holds when
// the table is built.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                             \
    {                                                                                                                  \
        VX_REGISTERED_MESSAGE_MARK, 0, 0, 0, reinterpret_cast<UINT_PTR>(&nMessageVariable),                            \
            VX_MSG_THUNK(return p_->memberFxn(wParam_, lParam_);)                                                      \
    }                                                                                                                  \
    ,

// ---- commands and control notifications (WM_COMMAND) ----
#define ON_COMMAND(id, memberFxn)                                                                                      \
    {                                                                                                                  \
        WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), 0, VX_MSG_THUNK(p_->memberFxn(); return 0;)       \
    }                                                                                                                  \
    ,
// Covers IDs id through idLast inclusive and passes d_.nID, so one handler can tell the commands
// in the range apart.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    {                                                                                                                  \
        WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(idLast), 0,                                            \
            VX_MSG_THUNK(p_->memberFxn(d_.nID); return 0;)                                                             \
    }                                                                                                                  \
    ,
// Carries the notification code next to a single ID in both range slots, and calls a handler that
// takes no arguments.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                         \
    {                                                                                                                  \
        WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), 0,                   \
            VX_MSG_THUNK(p_->memberFxn(); return 0;)                                                                   \
    }                                                                                                                  \
    ,
// Like ON_CONTROL over an inclusive ID range, with d_.nID passed to the handler.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                           \
    {                                                                                                                  \
        WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), 0,               \
            VX_MSG_THUNK(p_->memberFxn(d_.nID); return 0;)                                                             \
    }                                                                                                                  \
    ,
// These shorthands expand to ON_CONTROL with the named notification code.
#define ON_BN_CLICKED(id, memberFxn)       ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn)        ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn)        ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn)      ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn)     ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn)       ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn)    ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn)     ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn)      ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn)   ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn)     ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn)    ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn)    ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn)       ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn)      ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn)       ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- WM_NOTIFY ----
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                          \
    {                                                                                                                  \
        WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), 0,                    \
            VX_MSG_THUNK(p_->memberFxn(reinterpret_cast<NMHDR*>(lParam_), d_.pResult); return 0;)                      \
    }                                                                                                                  \
    ,
// Like ON_NOTIFY over an inclusive ID range, with d_.nID passed before the NMHDR and the result
// pointer.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                            \
    {                                                                                                                  \
        WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(idLast), 0,                \
            VX_MSG_THUNK(p_->memberFxn(d_.nID, reinterpret_cast<NMHDR*>(lParam_), d_.pResult); return 0;)              \
    }                                                                                                                  \
    ,
// The handler's BOOL is stored in d_.bHandled while the message itself returns 0, so the handled
// flag and the LRESULT travel separately.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                                       \
    {                                                                                                                  \
        WM_NOTIFY, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), 0,                    \
            VX_MSG_THUNK(d_.bHandled = p_->memberFxn(d_.nID, reinterpret_cast<NMHDR*>(lParam_), d_.pResult);           \
                         return 0;)                                                                                    \
    }                                                                                                                  \
    ,

// ---- reflected to the control that sent them ----
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                                     \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0, 0,                                         \
            VX_MSG_THUNK(p_->memberFxn(); return 0;)                                                                   \
    }                                                                                                                  \
    ,
// Like ON_CONTROL_REFLECT, but the handler's BOOL is stored in d_.bHandled.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                                  \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(wNotifyCode), 0, 0, 0,                                         \
            VX_MSG_THUNK(d_.bHandled = p_->memberFxn(); return 0;)                                                     \
    }                                                                                                                  \
    ,
// Reflected notifications carry WM_REFLECT_BASE + WM_NOTIFY and the code, with both ID slots left
// zero.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                                      \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0, 0,                                          \
            VX_MSG_THUNK(p_->memberFxn(reinterpret_cast<NMHDR*>(lParam_), d_.pResult); return 0;)                      \
    }                                                                                                                  \
    ,
// Like ON_NOTIFY_REFLECT, but the handler's BOOL is stored in d_.bHandled and the message returns
// 0.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                                   \
    {                                                                                                                  \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(wNotifyCode), 0, 0, 0,                                          \
            VX_MSG_THUNK(d_.bHandled = p_->memberFxn(reinterpret_cast<NMHDR*>(lParam_), d_.pResult); return 0;)        \
    }                                                                                                                  \
    ,
// Reflected form of BN_CLICKED, for a button class that handles its own clicks.
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)
