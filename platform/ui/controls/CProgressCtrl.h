/*
 * Wraps a progress bar so that each member sends one PBM_ message. Both 16-bit and 32-bit range
 * setters are offered, and position changes return the previous position.
 */
#pragma once
// Progress bars (GUI thread).

#include "platform/ui/api/commctrl.h"
#include "platform/ui/classes/CWnd.h"

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::CreateEx(0, PROGRESS_CLASS, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
    }
    // Lower bound in the low word, upper in the high word, each cut to 16 bits; SetRange32 takes
    // the full int bounds.
    void SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
    void GetRange(int& nLower, int& nUpper) const
    {
        // PBM_GETRANGE fills a two-int low/high pair through lParam. The array starts at zero, so
        // a failed call reports 0..0.
        int r[2] = {0, 0};
        SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(r));
        nLower = r[0];
        nUpper = r[1];
    }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
    // Moves the bar by nPos relative to where it is, so -5 moves it back five; returns the
    // position before the move.
    int OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
    int SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
    // Advances by the amount set with SetStep, wrapping to the lower bound past the upper one;
    // returns the old position.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};
