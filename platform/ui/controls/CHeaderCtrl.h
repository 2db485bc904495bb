/*
 * Wraps the header of a list control; it has no Create, since CListCtrl::GetHeaderCtrl reaches the
 * existing header window through FromHandle.
 */
#pragma once
// The header of a report list (GUI thread).

#include "platform/ui/api/commctrl.h"
#include "platform/ui/classes/CWnd.h"

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)

public:
    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const
    {
        return static_cast<BOOL>(
            SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
    }
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const
    {
        return static_cast<BOOL>(
            SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    BOOL SetItem(int nPos, HDITEM* pHeaderItem)
    {
        return static_cast<BOOL>(
            SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
    }
    // Maps a display position to an item index; the two differ once columns are reordered.
    int OrderToIndex(int nOrder) const
    {
        return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
    }
    BOOL GetOrderArray(LPINT piArray, int iCount = -1) const
    {
        // A negative count means all items, so piArray must then hold GetItemCount() ints, one
        // item index per display position.
        if (iCount < 0)
            iCount = GetItemCount();
        return static_cast<BOOL>(
            SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
    }
    // Entry k of piArray names the item shown at display position k.
    BOOL SetOrderArray(int iCount, LPINT piArray)
    {
        return static_cast<BOOL>(
            SendMessage(HDM_SETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
    }
};
