/*
 * Wraps a scroll bar control with SBM_ messages for position and range. The scroll-info calls go
 * through CWnd with SB_CTL.
 */
#pragma once
// Scroll bar controls; the parent moves them in answer to WM_HSCROLL /
// WM_VSCROLL (GUI thread).

#include "platform/ui/classes/CWnd.h"

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)

public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::CreateEx(0, "SCROLLBAR", "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
    }
    int GetScrollPos() const { return static_cast<int>(SendMessage(SBM_GETPOS)); }
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE)
    {
        return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
    }
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const
    {
        // SBM_GETRANGE writes the minimum through the wParam pointer and the maximum through the
        // lParam pointer.
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
    }
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        SendMessage(SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
    }
    // Returns only the upper bound of the range; for a range of 0..100 this is 100, with no page
    // size taken off.
    int GetScrollLimit() const
    {
        int lo = 0;
        int hi = 0;
        GetScrollRange(&lo, &hi);
        return hi;
    }
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE)
    {
        // SB_CTL makes CWnd's scroll-info call address this control itself rather than a window's
        // own scroll bars.
        return CWnd::SetScrollInfo(SB_CTL, lpScrollInfo, bRedraw);
    }
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL)
    {
        return CWnd::GetScrollInfo(SB_CTL, lpScrollInfo, nMask);
    }
};
