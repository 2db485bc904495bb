/*
 * Implements the list control members that build an LVCOLUMN, LVITEM, RECT or hit-test structure
 * before sending a list-view message, so callers can pass plain arguments. Many overloads funnel
 * into one core form: InsertItem, SetItem and GetItemText fill a structure and call the pointer
 * version, and SetItemData goes through SetItem. Selection is walked with a POSITION that holds an
 * item index plus one.
 */
#include "platform/ui/controls/CListCtrl.h"

#include <string>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<LPSTR>(lpszColumnHeading);
    c.fmt = nFormat;
    // A width or subitem of -1 leaves that mask bit unset, so the control applies its own default.
    if (nWidth != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = nWidth;
    }
    if (nSubItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &c);
}

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) const
{
    // A negative count means all columns, taken from the header's item count, or 0 if there is no
    // header.
    if (iCount < 0) {
        CHeaderCtrl* h = GetHeaderCtrl();
        iCount = h ? h->GetItemCount() : 0;
    }
    return static_cast<BOOL>(
        SendMessage(LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    // The header adds no data: its object is a window object like any other.
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    LVITEM it{};
    it.mask = nMask;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    it.state = nState;
    it.stateMask = nStateMask;
    it.iImage = nImage;
    it.lParam = lParam;
    return InsertItem(&it);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                        LPARAM lParam)
{
    LVITEM it{};
    it.mask = nMask;
    it.iItem = nItem;
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    it.iImage = nImage;
    it.state = nState;
    it.stateMask = nStateMask;
    it.lParam = lParam;
    return SetItem(&it);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText)
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    // A null text is sent as an empty string.
    it.pszText = const_cast<LPSTR>(lpszText ? lpszText : "");
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grows the buffer until the text fits, as texts may be long.
    for (int size = 256; size <= (1 << 20); size *= 4) {
        std::string buf(static_cast<size_t>(size), '\0');
        int n = GetItemText(nItem, nSubItem, buf.data(), size);
        // A reply of size - 1 may mean the text was cut off, so the buffer grows fourfold: a
        // 300-character text gives 255 at 256, then 300 at 1024. Text that does not fit in 1 << 20
        // characters yields an empty string.
        if (n < size - 1)
            return CString(buf.data(), n);
    }
    return CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const
{
    LVITEM it{};
    it.iSubItem = nSubItem;
    it.pszText = lpszText;
    it.cchTextMax = nLen;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&it)));
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // Only LVIF_PARAM is set, so the item's text, image and state are left alone.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    // A failed lookup also returns 0, which looks the same as stored data of 0.
    return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM it{};
    it.state = nState;
    it.stateMask = nMask;
    return SetItemState(nItem, &it);
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // Adding 1 turns "none" (-1) into a null POSITION, so a loop on pos stops at once when nothing
    // is selected.
    int i = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<intptr_t>(i + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // Returns the item that pos points at and moves pos to the next selected one; with items 2 and
    // 5 selected, pos goes 3, 6, then 0.
    int i = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<intptr_t>(next + 1));
    return i;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // A null pImageList sends a null handle, which removes the list; the previous list comes back
    // wrapped.
    auto old = reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                    reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr)));
    return CImageList::FromHandle(old);
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType))));
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (!lpRect)
        return FALSE;
    // LVM_GETITEMRECT reads the portion code, such as LVIR_BOUNDS, from the left member of the
    // rectangle it fills.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(
        SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // LVM_GETSUBITEMRECT takes the area code in left and the subitem in top; ref changes only on
    // success.
    RECT rc{nArea, iSubItem, 0, 0};
    BOOL ok =
        static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&rc)));
    if (ok)
        ref = rc;
    return ok;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info{};
    info.pt = pt;
    int i = HitTest(&info);
    // pFlags may be null when the caller needs only the index.
    if (pFlags)
        *pFlags = info.flags;
    return i;
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // WM_DRAWITEM goes to DrawItem and is reported as handled; other messages go on to CWnd.
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
