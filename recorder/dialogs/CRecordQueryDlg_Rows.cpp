// Row actions of the recording search: open, open folder, delete, cut and
// copy of the row last double-clicked or right-clicked.

#include "recorder/dialogs/CRecordQueryDlg.h"

#include "resources/VXKSTRes/resource.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

struct OpenerWatch {
    HANDLE process;
    HWND window;
    LPARAM token;
};

DWORD WINAPI WatchOpener(LPVOID param)
{
    std::unique_ptr<OpenerWatch> watch(static_cast<OpenerWatch*>(param));
    WaitForSingleObject(watch->process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(watch->process, &code);
    CloseHandle(watch->process);
    // A dialog closed meanwhile takes no post; nothing else of it is touched.
    ::PostMessage(watch->window, CRecordQueryDlg::UM_OPENER_ENDED, code, watch->token);
    return 0;
}

int RowOf(NMHDR* pNMHDR)
{
    return reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
}

}  // namespace

void CRecordQueryDlg::OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    m_nClickedRow = RowOf(pNMHDR);
    OnOpen();
    *pResult = 0;
}

void CRecordQueryDlg::OnListRClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    // The click's own point: the cursor may have moved since.
    CPoint at = item->ptAction;
    m_list.ClientToScreen(&at);
    ShowRowMenu(item->iItem, at);
}

void CRecordQueryDlg::ShowRowMenu(int row, CPoint screen)
{
    m_nClickedRow = row;
    if (m_nClickedRow < 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_MENU_RECORD))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

BOOL CRecordQueryDlg::PreTranslateMessage(MSG* pMsg)
{
    // Before the dialog's own keys: Return would press the default button
    // (a new search) instead of opening the row.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_list.GetSafeHwnd() && RowKey(static_cast<UINT>(pMsg->wParam)))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

bool CRecordQueryDlg::RowKey(UINT vk)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool menuKey = vk == VK_APPS || (vk == VK_F10 && shift && !control);
    const bool open = vk == VK_RETURN && !shift && !control;
    const bool remove = vk == VK_DELETE && !shift && !control;
    const bool copy = control && !shift && (vk == 'C' || vk == 'X');
    if (!menuKey && !open && !remove && !copy)
        return false;
    // The row the keys act on is the one selected (and focused).
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return false;
    m_nClickedRow = row;
    if (open) {
        OnOpen();
    } else if (remove) {
        OnDelete();
    } else if (copy) {
        PlaceOnClipboard(vk == 'X' ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
    } else {
        // The menu stands at the row, as a right click there would open it.
        CRect cell;
        m_list.GetSubItemRect(row, 1, LVIR_BOUNDS, cell);
        CPoint at(cell.left + 8, cell.bottom);
        m_list.ClientToScreen(&at);
        ShowRowMenu(row, at);
    }
    return true;
}

CString CRecordQueryDlg::ClickedPath() const
{
    if (m_nClickedRow < 0 || m_nClickedRow >= m_list.GetItemCount())
        return CString();
    return m_list.GetItemText(m_nClickedRow, 4);
}

void CRecordQueryDlg::OnOpen()
{
    CString path = ClickedPath();
    if (!path.IsEmpty())
        OpenWithDesktop(path, false);
}

void CRecordQueryDlg::OnOpenFolder()
{
    CString path = ClickedPath();
    if (path.IsEmpty())
        return;
    char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
    _splitpath(path, drive, dir, nullptr, nullptr);
    OpenWithDesktop(CString(drive) + dir, true);
}

void CRecordQueryDlg::OpenWithDesktop(const CString& target, bool folder)
{
    const CString quoted = "\"" + target + "\"";
    SHELLEXECUTEINFO sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.hwnd = GetSafeHwnd();
    sei.lpVerb = folder ? nullptr : "open";
    sei.lpFile = folder ? nullptr : quoted.GetString();
    sei.lpDirectory = folder ? target.GetString() : nullptr;
    sei.nShow = folder ? SW_SHOW : SW_SHOWNORMAL;
    if (!ShellExecuteEx(&sei)) {
        const auto result = reinterpret_cast<intptr_t>(sei.hInstApp);
        UINT reason = IDS_OPEN_NO_PROGRAM;
        if (result == SE_ERR_FNF || result == SE_ERR_PNF)
            reason = folder ? IDS_OPEN_FOLDER_MISSING : IDS_OPEN_MISSING;
        else if (result == SE_ERR_ACCESSDENIED)
            reason = IDS_OPEN_REFUSED;
        else if (result == SE_ERR_DLLNOTFOUND)
            reason = IDS_OPEN_NO_OPENER;
        ShowOpenFailure(target, folder, reason);
        return;
    }
    if (!sei.hProcess)
        return;
    // The opener starts even when nothing can open the file; it says so
    // only by its exit status, which may take as long as the program it
    // runs: waited for off the GUI thread.
    const LPARAM token = m_nNextOpen++;
    m_mapOpens[token] = PendingOpen{target, folder};
    auto* watch = new OpenerWatch{sei.hProcess, GetSafeHwnd(), token};
    HANDLE thread = CreateThread(nullptr, 0, WatchOpener, watch, 0, nullptr);
    if (!thread) {
        delete watch;
        CloseHandle(sei.hProcess);
        m_mapOpens.erase(token);
        return;
    }
    CloseHandle(thread);
}

LRESULT CRecordQueryDlg::OnOpenerEnded(WPARAM exitCode, LPARAM token)
{
    auto it = m_mapOpens.find(token);
    if (it == m_mapOpens.end())
        return 0;
    const PendingOpen open = it->second;
    m_mapOpens.erase(it);
    if (exitCode == 0)
        return 0;
    // The opener's own codes: 2 the target is not there, 3 no program for
    // its kind, anything else the program it ran failed.
    UINT reason = IDS_OPEN_PROGRAM_FAILED;
    if (exitCode == 2)
        reason = open.folder ? IDS_OPEN_FOLDER_MISSING : IDS_OPEN_MISSING;
    else if (exitCode == 3)
        reason = IDS_OPEN_NO_PROGRAM;
    ShowOpenFailure(open.target, open.folder, reason);
    return 0;
}

void CRecordQueryDlg::ShowOpenFailure(const CString& target, bool folder, UINT reason)
{
    // A double-click that does nothing leaves the person guessing: name
    // the file and the reason.
    MessageBox(Text(folder ? IDS_OPEN_FOLDER_FAILED : IDS_OPEN_RECORD_FAILED) + "\n" + target + "\n\n" + Text(reason),
               Text(IDS_ERROR_CAPTION), MB_ICONERROR);
}

void CRecordQueryDlg::OnDelete()
{
    CString path = ClickedPath();
    if (path.IsEmpty())
        return;
    if (MessageBox(Text(IDS_ASK_DELETE_RECORD), Text(IDS_CAPTION), MB_YESNO) != IDYES)
        return;
    if (!DeleteFileA(path)) {
        MessageBox(Text(IDS_DELETE_RECORD_FAILED), Text(IDS_ERROR_CAPTION), MB_ICONERROR);
        return;
    }
    m_nClickedRow = -1;
    EnableSearch(FALSE);
    RunSearch();
    EnableSearch(TRUE);
}

void CRecordQueryDlg::OnCut()
{
    PlaceOnClipboard(DROPEFFECT_MOVE);
}

void CRecordQueryDlg::OnCopy()
{
    PlaceOnClipboard(DROPEFFECT_COPY);
}

std::string CRecordQueryDlg::DropFilesBlock(const CString& path)
{
    // The converted length, terminator included, sizes the block; the zero
    // fill after it gives the list's second terminator.
    const int chars = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (chars <= 0)
        return std::string();
    std::string block(sizeof(DROPFILES) + (size_t(chars) + 1) * sizeof(WCHAR), '\0');
    DROPFILES header = {};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(block.data(), &header, sizeof header);
    MultiByteToWideChar(CP_ACP, 0, path, -1, reinterpret_cast<LPWSTR>(block.data() + sizeof(DROPFILES)), chars);
    return block;
}

void CRecordQueryDlg::PlaceOnClipboard(DWORD effect)
{
    CString path = ClickedPath();
    if (path.IsEmpty())
        return;
    const std::string drop = DropFilesBlock(path);
    if (drop.empty())
        return;
    HGLOBAL files = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, drop.size());
    HGLOBAL value = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(DWORD));
    if (!files || !value) {
        if (files)
            GlobalFree(files);
        if (value)
            GlobalFree(value);
        return;
    }
    std::memcpy(GlobalLock(files), drop.data(), drop.size());
    GlobalUnlock(files);
    std::memcpy(GlobalLock(value), &effect, sizeof effect);
    GlobalUnlock(value);
    if (!::OpenClipboard(GetSafeHwnd())) {
        GlobalFree(files);
        GlobalFree(value);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_HDROP, files);
    SetClipboardData(RegisterClipboardFormat("Preferred DropEffect"), value);
    CloseClipboard();
}
