/*
 * Builds a temporary screen DC seeded with the default text and background colours. It sends the
 * WM_CTLCOLOR* message to the parent with that DC and the control handle. It then reads back the
 * colours and background mode the handler left on the DC, plus the brush it returned, into a
 * CtlColors. The DC is freed before returning, so handlers must not keep it.
 */
#include "platform/ui/native/CtlColorQuery_p.h"

#include "platform/gdi/DcHandle_p.h"
#include "platform/gdi/GdiObject_p.h"
#include "platform/ui/api/winuser.h"

using namespace vxgdi;

namespace vxw {

vxgdi::CtlColors QueryCtlColor(HWND parent, UINT msg, HWND control, QColor defaultText, QColor defaultBackground)
{
    CtlColors out;
    out.text = defaultText;
    out.background = defaultBackground;
    // Without a parent the defaults come back unchanged and no message is sent.
    if (!parent)
        return out;
    // A DC with nothing to draw on: the handler only sets colours and modes.
    auto dc = std::make_unique<DcHandle>();
    dc->kind = DcHandle::Kind::Screen;
    HDC hdc = NewDc(std::move(dc));
    DcHandle* d = FromHdc(hdc);
    // QColor is converted to COLORREF here and back with ToQColor after the call.
    d->st.text = RGB(defaultText.red(), defaultText.green(), defaultText.blue());
    d->st.bk = RGB(defaultBackground.red(), defaultBackground.green(), defaultBackground.blue());
    LRESULT r = ::SendMessage(parent, msg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control));
    // The DC is looked up again by handle after the send, and its state is read only if the handle
    // still resolves.
    if ((d = FromHdc(hdc))) {
        out.text = ToQColor(d->st.text);
        out.background = ToQColor(d->st.bk);
        out.transparent = d->st.bkMode == TRANSPARENT;
    }
    // The handler's return value is read as a brush handle. A BS_NULL brush sets nullBrush; any
    // other brush sets brush and its colour.
    if (BrushObj* b = Brush(reinterpret_cast<HGDIOBJ>(r))) {
        if (b->lb.lbStyle == BS_NULL) {
            out.nullBrush = true;
        } else {
            out.brush = true;
            out.brushColor = ToQColor(b->lb.lbColor);
        }
    }
    FreeDc(hdc);
    return out;
}

}  // namespace vxw
