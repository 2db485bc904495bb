/*
 * Wraps a STATIC window. Image setters and getters use STM_SETIMAGE/STM_GETIMAGE with wParam
 * choosing the slot, and owner drawing is reflected to DrawItem.
 */
#pragma once
// Static texts, frames and pictures (GUI thread). The picture is a handle
// slot that the drawing layer paints.

#include "platform/ui/classes/CWnd.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF)
    {
        return CWnd::CreateEx(0, "STATIC", lpszText, dwStyle | WS_CHILD, rect, pParentWnd, nID);
    }
    HBITMAP SetBitmap(HBITMAP hBitmap)
    {
        // wParam 0 selects the bitmap slot and 1 the icon slot. Each setter returns the handle the
        // slot held before.
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, 0)); }
    HICON SetIcon(HICON hIcon)
    {
        return reinterpret_cast<HICON>(SendMessage(STM_SETIMAGE, 1, reinterpret_cast<LPARAM>(hIcon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETIMAGE, 1)); }

    // Empty default; OnChildNotify calls it for a reflected WM_DRAWITEM, so a derived class must
    // override it to draw anything.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
