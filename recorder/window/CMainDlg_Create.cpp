// Creation of the main window: skin, tray data, locks, slots, controls and
// the camera rows.
#include "recorder/window/CMainDlg.h"

#include "recorder/logic/CameraColumns.h"
#include "recorder/logic/ColumnFit.h"
#include "recorder/logic/StatusLook.h"
#include "recorder/program/CGlobalInfo.h"
#include "resources/VXKSTRes/resource.h"
#include "resources/recorder/resource.h"
#include "utility/vx_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

BOOL CMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CGlobalInfo& global = GlobalInfo();
    if (!m_hIcon) {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(IDR_MAINFRAME), RT_GROUP_ICON);
        if (module)
            m_hIcon = ::LoadIcon(module, MAKEINTRESOURCE(IDR_MAINFRAME));
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    ShowWindow(SW_HIDE);

    ModifyStyle(WS_CAPTION | WS_SYSMENU, 0, SWP_FRAMECHANGED);
    CString caption;
    caption.LoadString(IDS_CAPTION);
    SetWindowText(caption);
    // The skin's bitmap stays the settings object's: the window only shows it.
    if (global.m_skinCameraView.hBmp)
        m_bmpBack.Attach(global.m_skinCameraView.hBmp);
    const RECT& view = global.m_skinCameraView.rect;
    SetWindowPos(nullptr, view.left, view.top, view.right - view.left, view.bottom - view.top,
                 SWP_NOZORDER | SWP_NOREDRAW);

    m_nid.cbSize = 504;
    m_nid.hWnd = m_hWnd;
    m_nid.uID = TRAY_ICON_ID;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = WM_TRAY_NOTIFY;
    m_nid.hIcon = m_hIcon;
    CopyTextField(m_nid.szTip, caption);

    InitializeCriticalSection(&m_csSlot);
    InitializeCriticalSection(&m_csRecordMsg);
    InitializeCriticalSection(&m_csHDD);
    InitializeCriticalSection(&m_csPosted);
    m_bLocksReady = TRUE;
    m_arrRecordMsg.RemoveAll();
    m_arrHDDFreeSpace.RemoveAll();
    for (STIPCfgKst& slot : m_arrSlot)
        slot.Clear();

    InitControls();

    if (LoadCameraList())
        StartWithCameras();
    return TRUE;
}

bool CMainDlg::LoadCameraList()
{
    CGlobalInfo& global = GlobalInfo();
    CString why;
    bool busy = false;
    while (!global.m_db.LoadCameras(global.m_arrCameras, &why, &busy)) {
        // Going on with an empty list would look like a recorder without
        // cameras, and the next save would write over the rows not read.
        if (!AfxUserCanAnswer()) {
            // Nobody can answer a box: a database another program holds
            // locked is tried again, ever more slowly, while the loop runs
            // (a second start's "-exit" and SIGTERM still end the program);
            // a file that is no database ends the program, untouched.
            if (busy) {
                m_dwLoadRetryMs = m_dwLoadRetryMs ? std::min<DWORD>(m_dwLoadRetryMs * 2, kLoadRetryLongestMs) : 1000;
                vx_log(2, "CMainDlg: the camera database is locked (%s): trying again in %lu s", why.GetString(),
                       static_cast<unsigned long>(m_dwLoadRetryMs / 1000));
                SetTimer(LOAD_RETRY_TIMER, m_dwLoadRetryMs, nullptr);
                return false;
            }
            CString text;
            text.Format("VXKST-HD cannot start: the camera database %s cannot be read: %s. It is left as it is; "
                        "move it away to start with a new one, or put back a copy.",
                        global.m_strSqlitePath.GetString(), why.GetString());
            vx_log(1, "%s", text.GetString());
            std::fprintf(stderr, "%s\n", text.GetString());
            DoExit();
            EndDialog(IDABORT);
            return false;
        }
        if (::MessageBoxA(nullptr, CString("Failed to init camera data: ") + why, "Error",
                          MB_ICONERROR | MB_RETRYCANCEL)
            != IDRETRY) {
            DoExit();
            EndDialog(IDCANCEL);
            return false;
        }
    }
    return true;
}

void CMainDlg::RetryLoadCameraList()
{
    KillTimer(LOAD_RETRY_TIMER);
    if (m_bExit)
        return;
    if (LoadCameraList()) {
        vx_log(4, "CMainDlg: the camera database could be read");
        StartWithCameras();
    }
}

void CMainDlg::StartWithCameras()
{
    CGlobalInfo& global = GlobalInfo();
    m_nCameraCount = static_cast<int>(global.m_arrCameras.GetSize());
    UpdateButtons();
    for (INT_PTR i = 0; i < global.m_arrCameras.GetSize(); ++i)
        InsertCameraItem(global.m_arrCameras[i], -1);

    if (global.m_nStartMin == 1) {
        PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Sleep(0);
    } else {
        ShowWindow(SW_SHOW);
    }
    StartServiceThreads();
    if (global.m_nStartRecord == 1) {
        for (int row = 0; row < m_listCamera.GetItemCount(); ++row) {
            DoStartCamera(row);
            Sleep(0);
        }
    }
    vx_log(4, "CMainDlg::OnInitDialog %d cameras", m_nCameraCount);
    PostMessage(UM_OFFER_CRASH_REPORT, 0, 0);
}

void CMainDlg::SetUpButton(CMyBitmapButton& button, const STSkinElement& skin, UINT tipId)
{
    button.m_crKey = skin.crTrans;
    button.m_bUseKey = skin.bTrans;
    // Pressed image first, normal second, disabled third (or the first).
    button.SetBitmaps(skin.hBmp2, skin.hBmp1, skin.hBmp3 ? skin.hBmp3 : skin.hBmp1);
    if (tipId) {
        CString tip;
        tip.LoadString(tipId);
        button.SetToolTipText(tip, CString());
    }
    const RECT& r = skin.rect;
    button.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CMainDlg::InitControls()
{
    CGlobalInfo& g = GlobalInfo();
    SetUpButton(m_btnExit, g.m_skinExit, IDS_TIP_EXIT);
    SetUpButton(m_btnMin, g.m_skinMin, IDS_TIP_MIN);
    SetUpButton(m_btnMax, g.m_skinMax, 0);
    m_btnMax.EnableWindow(FALSE);
    SetUpButton(m_btnSysParam, g.m_skinSysParam, IDS_TIP_SYS_PARAM);
    SetUpButton(m_btnAddCamera, g.m_skinSetupCamera, IDS_TIP_SETUP_CAMERA);
    SetUpButton(m_btnRecSchedule, g.m_skinRecSchedule, IDS_TIP_REC_SCHEDULE);
    SetUpButton(m_btnRecQuery, g.m_skinRecQuery, IDS_TIP_REC_QUERY);
    SetUpButton(m_btnStartAll, g.m_skinStartAll, IDS_TIP_START_ALL);
    SetUpButton(m_btnStopAll, g.m_skinStopAll, IDS_TIP_STOP_ALL);
    SetUpButton(m_btnDeleteAll, g.m_skinDeleteAll, IDS_TIP_DELETE_ALL);

    const RECT& list = g.m_rcCameraList;
    m_listCamera.MoveWindow(list.left, list.top, list.right - list.left, list.bottom - list.top, TRUE);
    // A cell the list cuts shows its whole text as its tooltip, and the
    // status column tells why a camera is in its state.
    m_listCamera.SetExtendedStyle(m_listCamera.GetExtendedStyle() | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT
                                  | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_INFOTIP);
    const struct {
        UINT heading;
        int format;
        int width;
    } columns[camera_columns::kColumnCount] = {
        {IDS_COL_STATUS, LVCFMT_LEFT | LVCFMT_IMAGE, 160},
        {IDS_COL_NUMBER, LVCFMT_CENTER, 30},
        {IDS_COL_HOST, LVCFMT_LEFT, 0},
        {IDS_COL_NAME, LVCFMT_LEFT, 0},
        {IDS_COL_TYPE, LVCFMT_LEFT, 0},
        {IDS_COL_CHANNEL, LVCFMT_LEFT, 0},
        {IDS_COL_STREAM, LVCFMT_LEFT, 0},
        {IDS_COL_FREE_SPACE, LVCFMT_RIGHT, 70},
    };
    auto text = [](UINT id) {
        CString s;
        s.LoadString(id);
        return s;
    };
    // The values a column must show whole whatever its rows hold, so that
    // the widths above, the least a column gets, grow to what the font in
    // use needs; the other columns grow with their rows (WriteRowColumns).
    const std::vector<CString> typical[camera_columns::kColumnCount] = {
        // Every status: each may come to any row while it runs.
        [&] {
            std::vector<CString> all;
            for (UINT id : StatusTexts())
                all.push_back(text(id));
            return all;
        }(),
        {"300"},
        {},
        {},
        {},
        {},
        {},
        {"999.9GB"},
    };
    for (int i = 0; i < camera_columns::kColumnCount; ++i) {
        const CString heading = text(columns[i].heading);
        m_listCamera.InsertColumn(i, heading, columns[i].format, -1);
        // The status column's picture stands before its text.
        const int picture = i == 0 ? 20 : 0;
        m_listCamera.SetColumnWidth(i, FitColumnWidth(m_listCamera, columns[i].width - picture, heading, typical[i])
                                           + picture);
    }
    m_nNameHeading = m_listCamera.GetColumnWidth(kNameColumn);
    m_nWidestName = 0;
    std::vector<int> order = camera_columns::RotatedOrder();
    m_listCamera.SetColumnOrderArray(static_cast<int>(order.size()), order.data());

    m_imgList.Create(16, 16, ILC_COLOR16 | ILC_MASK, 1, 1);
    for (UINT id = IDI_STATUS_FIRST; id <= IDI_STATUS_LAST; ++id) {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_ICON);
        m_imgList.Add(module ? ::LoadIcon(module, MAKEINTRESOURCE(id)) : nullptr);
    }
    m_listCamera.SetImageList(&m_imgList, LVSIL_SMALL);
    m_listCamera.DeleteAllItems();
}
