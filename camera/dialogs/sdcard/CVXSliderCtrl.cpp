/*
 * Lets a click on the slider's channel move the thumb straight to the clicked point and tells the
 * parent with WM_HSCROLL and SB_THUMBPOSITION. A click on the thumb keeps the control's own
 * dragging.
 */
#include "camera/dialogs/sdcard/CVXSliderCtrl.h"

#include "platform/ui/api/commctrl.h"

#include <algorithm>
#include <cstdint>

BEGIN_MESSAGE_MAP(CVXSliderCtrl, CSliderCtrl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

bool CVXSliderCtrl::PositionAt(int x, int left, int right, int nMin, int nMax, int& nPos)
{
    // The arithmetic is done in 64 bits so that offset times range cannot overflow. For example,
    // left 10, right 110, range 0 to 50 and x 61 give (51*50+50)/100 = 26, rounded to the nearest
    // position.
    const int64_t width = int64_t(right) - left;
    const int64_t range = int64_t(nMax) - nMin;
    if (width <= 0 || range <= 0)
        return false;
    const int64_t offset = std::clamp<int64_t>(int64_t(x) - left, 0, width);
    nPos = static_cast<int>(nMin + (offset * range + width / 2) / width);
    return true;
}

void CVXSliderCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect thumb, channel;
    GetThumbRect(&thumb);
    GetChannelRect(&channel);
    int pos = 0;
    // An empty channel or range also falls back to the default handling.
    if (thumb.PtInRect(point) || !PositionAt(point.x, channel.left, channel.right, GetRangeMin(), GetRangeMax(), pos)) {
        // On the thumb: the slider's own dragging.
        CSliderCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    SetPos(pos);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)),
                            reinterpret_cast<LPARAM>(GetSafeHwnd()));
}
