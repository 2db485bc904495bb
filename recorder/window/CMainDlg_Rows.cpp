// Rows and slots: a camera record goes into a slot of the fixed table and a
// row of the list; the row carries its slot index as item data.
#include "recorder/window/CMainDlg.h"

#include "camera/session/StateLock.h"
#include "recorder/logic/CameraColumns.h"
#include "recorder/logic/ColumnFit.h"
#include "recorder/logic/RecordLogic.h"
#include "recorder/logic/StatusLook.h"
#include "recorder/program/CGlobalInfo.h"
#include "resources/VXKSTRes/resource.h"

#include <algorithm>
#include <utility>

namespace {

CString LoadText(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

}  // namespace

int CMainDlg::SlotOfRow(int row)
{
    if (row < 0 || row >= m_listCamera.GetItemCount())
        return -1;
    auto slot = static_cast<int>(m_listCamera.GetItemData(row));
    return slot >= 0 && slot < MAX_CAMERA ? slot : -1;
}

bool CMainDlg::AnyCameraRunning()
{
    for (const STIPCfgKst& slot : m_arrSlot) {
        if (slot.m_hFinishEvent)
            return true;
    }
    return false;
}

STHDDFreeSpace CMainDlg::GetDriveInfo(const CString& path)
{
    STHDDFreeSpace none;
    CopyTextField(none.szFreeSpace, "-");
    record_logic::DriveId drive;
    if (!m_bLocksReady || !record_logic::DriveOfFolder(path, drive))
        return none;
    CSectionLock lock(m_csHDD);
    for (INT_PTR i = 0; i < m_arrHDDFreeSpace.GetSize(); ++i) {
        if (m_arrHDDFreeSpace[i].ullDevice == drive.device)
            return m_arrHDDFreeSpace[i];
    }
    return none;
}

void CMainDlg::WriteRowColumns(int row, const STIPCfgKst& slot)
{
    CString number;
    number.Format("%d", row + 1);
    m_listCamera.SetItemText(row, 1, number);
    m_listCamera.SetItemText(row, 2, slot.IP);
    m_listCamera.SetItemText(row, 3, slot.NAME);
    const CString type = LoadText(camera_columns::TypeStringId(slot.TYPE));
    m_listCamera.SetItemText(row, 4, type);
    const CString channel = LoadText(IDS_COL_CHANNEL) + camera_columns::ChannelNumber(slot.CHANNEL).c_str();
    m_listCamera.SetItemText(row, 5, channel);
    const CString stream = LoadText(camera_columns::StreamStringId(slot.STREAM));
    m_listCamera.SetItemText(row, 6, stream);
    m_listCamera.SetItemText(row, 7, GetDriveInfo(slot.m_stCameraInfo.REC_PATH).szFreeSpace);
    // The columns grow to what their rows hold; the name, the one text of
    // any length, is kept to what they leave.
    for (const auto& [column, text] : {std::pair<int, CString>(2, slot.IP), std::pair<int, CString>(4, type),
                                       std::pair<int, CString>(5, channel), std::pair<int, CString>(6, stream)}) {
        const int fit = FitColumnWidth(m_listCamera, 0, CString(), {text});
        if (fit > m_listCamera.GetColumnWidth(column))
            m_listCamera.SetColumnWidth(column, fit);
    }
    m_nWidestName = std::max(m_nWidestName, FitColumnWidth(m_listCamera, 0, CString(), {slot.NAME}));
    FitNameColumn();
}

void CMainDlg::FitNameColumn()
{
    // The status is what a person looks for: it stays in view, whole, at
    // the list's right edge. The name takes what the other columns leave
    // (at least its heading's width) and shows a name it cuts in its
    // tooltip.
    CRect client;
    m_listCamera.GetClientRect(&client);
    int others = 0;
    for (int column = 0; column < camera_columns::kColumnCount; ++column) {
        if (column != kNameColumn)
            others += m_listCamera.GetColumnWidth(column);
    }
    // Room for the vertical scroll bar is kept, so that the status stays
    // whole when enough rows come to show one.
    const int room = client.Width() - others - GetSystemMetrics(SM_CXVSCROLL);
    const int width = std::max(m_nNameHeading, std::min(m_nWidestName, room));
    if (width != m_listCamera.GetColumnWidth(kNameColumn))
        m_listCamera.SetColumnWidth(kNameColumn, width);
}

void CMainDlg::ShowStatus(int row, UINT text, int image)
{
    const int slot = SlotOfRow(row);
    if (slot >= 0)
        m_arrStatusText[slot] = text;
    m_listCamera.SetItem(row, 0, LVIF_TEXT | LVIF_IMAGE, LoadText(text), image, 0, 0, 0);
}

void CMainDlg::OnListGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(pNMHDR);
    const int slot = SlotOfRow(tip->iItem);
    if (tip->iSubItem != 0 || slot < 0 || !tip->pszText || tip->cchTextMax <= 0)
        return;
    const UINT why = StatusTip(m_arrStatusText[slot]);
    if (why)
        CopyTextField(tip->pszText, static_cast<size_t>(tip->cchTextMax), LoadText(why));
}

int CMainDlg::InsertCameraItem(const STIPCfgKst& record, int row)
{
    int index = -1;
    {
        CSectionLock lock(m_csSlot);
        for (int i = 0; i < MAX_CAMERA; ++i) {
            if (m_arrSlot[i].CAMERAID == record.CAMERAID && record.CAMERAID > 0) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            for (int i = 0; i < MAX_CAMERA; ++i) {
                if (m_arrSlot[i].CAMERAID <= 0) {
                    index = i;
                    break;
                }
            }
        }
        if (index < 0)
            return -1;
        m_arrSlot[index] = record;
        m_arrSlot[index].m_pOwner = this;
    }
    // The list belongs to this (the GUI) thread: no lock needed around it.
    const bool added = row < 0;
    if (added)
        row = m_listCamera.InsertItem(m_listCamera.GetItemCount(), "");
    WriteRowColumns(row, m_arrSlot[index]);
    m_listCamera.SetItemData(row, static_cast<DWORD_PTR>(index));
    if (added) {
        // A camera nobody started yet says so, rather than nothing.
        UINT text = 0;
        int image = 0;
        StatusLook(0, text, image);
        ShowStatus(row, text, image);
    }
    return index;
}

int CMainDlg::UpdateButtons()
{
    m_nCameraCount = static_cast<int>(GlobalInfo().m_arrCameras.GetSize());
    const BOOL any = m_nCameraCount > 0;
    for (int id : {IDC_BTN_REC_SCHEDULE, IDC_BTN_REC_QUERY, IDC_BTN_START_ALL, IDC_BTN_STOP_ALL, IDC_BTN_DELETE_ALL})
        Button(id).EnableWindow(any);
    const BOOL full = m_nCameraCount >= MAX_CAMERA;
    m_btnAddCamera.EnableWindow(!full);
    return full ? 1 : 0;
}

void CMainDlg::OnListRClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* item = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    m_nSelItem = item ? item->iItem : -1;
    int slot = SlotOfRow(m_nSelItem);
    if (slot < 0 || m_arrSlot[slot].CAMERAID <= 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_MENU_LIST))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    if (m_arrSlot[slot].m_hFinishEvent) {
        popup->EnableMenuItem(ID_MENU_EDIT_CAMERA, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(ID_MENU_DELETE_CAMERA, MF_BYCOMMAND | MF_GRAYED);
        popup->RemoveMenu(ID_MENU_START_CAMERA, MF_BYCOMMAND);
    } else {
        popup->RemoveMenu(ID_MENU_STOP_CAMERA, MF_BYCOMMAND);
    }
    CPoint pt = item->ptAction;
    m_listCamera.ClientToScreen(&pt);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}
