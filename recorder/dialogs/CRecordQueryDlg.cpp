/*
 * Searches one camera's recorded files between two date-times and lists them. OnInitDialog builds
 * five columns sized to their headers and typical values, and loads each camera's schedule so a
 * combo index selects that camera's record folder. OnSearch disables the inputs, RunSearch checks
 * the range and passes it with the folder to CSearchRecordFile, and FillList rebuilds the rows and
 * refits the path column.
 */
#include "recorder/dialogs/CRecordQueryDlg.h"

#include "recorder/logic/ColumnFit.h"
#include "recorder/program/CGlobalInfo.h"
#include "resources/VXKSTRes/resource.h"

#include <algorithm>
#include <vector>

namespace {

enum {
    IDC_CAMERA = 1021,
    IDC_SEARCH = 242,
    IDC_RESULTS = 1412,
    IDC_START_DATE = 1416,
    IDC_START_TIME = 1417,
    IDC_END_TIME = 1418,
    IDC_END_DATE = 1419,
};

CString Text(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

// Dates outside these years are refused before any search.
bool YearUsable(int year)
{
    return year >= 1970 && year <= 2038;
}

}  // namespace

BEGIN_MESSAGE_MAP(CRecordQueryDlg, CDialog)
ON_BN_CLICKED(IDC_SEARCH, OnSearch)
ON_NOTIFY(NM_DBLCLK, IDC_RESULTS, OnListDblClk)
ON_NOTIFY(NM_RCLICK, IDC_RESULTS, OnListRClick)
ON_COMMAND(ID_MENU_RECORD_OPEN, OnOpen)
ON_COMMAND(ID_MENU_RECORD_FOLDER, OnOpenFolder)
ON_COMMAND(ID_MENU_RECORD_DELETE, OnDelete)
ON_COMMAND(ID_MENU_RECORD_CUT, OnCut)
ON_COMMAND(ID_MENU_RECORD_COPY, OnCopy)
ON_MESSAGE(CRecordQueryDlg::UM_OPENER_ENDED, OnOpenerEnded)
END_MESSAGE_MAP()

CRecordQueryDlg::CRecordQueryDlg(CWnd* pParent) : CDialog(IDD_RECORD_QUERY, pParent)
{
    // Defaults to today from 00:00:00 to 23:59:59; the date and time members are joined only in
    // RunSearch.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_dtStartDate.SetDate(now.GetYear(), now.GetMonth(), now.GetDay());
    m_dtEndDate = m_dtStartDate;
    m_dtStartTime.SetTime(0, 0, 0);
    m_dtEndTime.SetTime(23, 59, 59);
}

void CRecordQueryDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CAMERA, m_cmbCamera);
    DDX_Control(pDX, IDC_RESULTS, m_list);
    DDX_DateTimeCtrl(pDX, IDC_START_DATE, m_dtStartDate);
    DDX_DateTimeCtrl(pDX, IDC_END_DATE, m_dtEndDate);
    DDX_DateTimeCtrl(pDX, IDC_START_TIME, m_dtStartTime);
    DDX_DateTimeCtrl(pDX, IDC_END_TIME, m_dtEndTime);
}

BOOL CRecordQueryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    // A first column cannot be centred: a throw-away one takes its place
    // until the real ones stand.
    m_list.InsertColumn(0, "dummy", LVCFMT_LEFT, 10);
    const struct {
        UINT heading;
        int format;
        int width;
    } columns[] = {{IDS_QUERY_COL_NUMBER, LVCFMT_CENTER, 35},
                   {IDS_QUERY_COL_FILE, LVCFMT_LEFT, 120},
                   {IDS_QUERY_COL_START, LVCFMT_LEFT, 120},
                   {IDS_QUERY_COL_SIZE, LVCFMT_RIGHT, 80},
                   {IDS_QUERY_COL_PATH, LVCFMT_LEFT, 300}};
    // The widths above are the least a column gets: each grows to what its
    // header and a typical value need in the list's font.
    const std::vector<CString> typical[] = {{"9999"}, {"20240105120000.mp4"}, {"2024-01-05 12:00:00"}, {"488.2MB"}, {}};
    // Columns go in at i + 1 after the dummy one; deleting column 0 shifts them to 0 through 4,
    // and the number column keeps its centring. The path column has no typical value because
    // FitPathColumn sizes it.
    for (int i = 0; i < 5; ++i) {
        const CString heading = Text(columns[i].heading);
        m_list.InsertColumn(i + 1, heading, columns[i].format,
                            FitColumnWidth(m_list, columns[i].width, heading, typical[i]));
    }
    m_list.DeleteColumn(0);
    // With no rows yet, this stretches the path column to the list's right edge.
    FitPathColumn();

    m_cmbCamera.ResetContent();
    m_arrPlans.RemoveAll();
    CGlobalInfo& g = GlobalInfo();
    // Kept in the settings object's camera order, so the combo index is the plan index.
    for (INT_PTR i = 0; i < g.m_arrCameras.GetSize(); ++i) {
        m_cmbCamera.AddString(g.m_arrCameras[i].NAME);
        STCameraInfoKst plan;
        plan.CAMERAID = g.m_arrCameras[i].CAMERAID;
        g.m_db.LoadSchedule(plan, TRUE);
        m_arrPlans.Add(plan);
    }
    // With no camera, the search button, date and time fields and list are disabled.
    if (m_cmbCamera.GetCount() > 0)
        m_cmbCamera.SetCurSel(0);
    else
        EnableSearch(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CRecordQueryDlg::EnableSearch(BOOL enable)
{
    for (int id : {IDC_SEARCH, IDC_START_DATE, IDC_START_TIME, IDC_END_DATE, IDC_END_TIME, IDC_RESULTS}) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(enable);
    }
}

// Disabling the inputs stops a second search from starting during this one; they come back whether
// RunSearch succeeds or refuses.
void CRecordQueryDlg::OnSearch()
{
    EnableSearch(FALSE);
    RunSearch();
    EnableSearch(TRUE);
}

bool CRecordQueryDlg::RunSearch()
{
    if (!UpdateData(TRUE))
        return false;
    // Enables the controls again before the message, so the focus can go to the field at fault,
    // since a disabled window takes no focus.
    const auto refuse = [this](UINT text, int focus) {
        EnableSearch(TRUE);
        MessageBox(Text(text), Text(IDS_ERROR_CAPTION), MB_ICONERROR);
        if (CWnd* w = GetDlgItem(focus))
            w->SetFocus();
        return false;
    };
    const int y1 = m_dtStartDate.GetYear(), mo1 = m_dtStartDate.GetMonth(), d1 = m_dtStartDate.GetDay();
    const int y2 = m_dtEndDate.GetYear(), mo2 = m_dtEndDate.GetMonth(), d2 = m_dtEndDate.GetDay();
    const int h1 = m_dtStartTime.GetHour(), mi1 = m_dtStartTime.GetMinute(), s1 = m_dtStartTime.GetSecond();
    const int h2 = m_dtEndTime.GetHour(), mi2 = m_dtEndTime.GetMinute(), s2 = m_dtEndTime.GetSecond();
    // Midnight of each date, so the order test compares the days alone.
    const COleDateTime day1(y1, mo1, d1, 0, 0, 0), day2(y2, mo2, d2, 0, 0, 0);
    if (!YearUsable(y1))
        return refuse(IDS_DATE_RANGE, IDC_START_DATE);
    if (!YearUsable(y2) || day2 < day1)
        return refuse(IDS_DATE_RANGE, IDC_END_DATE);
    // On one day the start must come before the end. For example, 10:00:00 to 10:00:00 gives 36000
    // on both sides and is refused. A refusal with the same hour and minute, such as 10:00:30 to
    // 10:00:10, also clears the list.
    if (day1 == day2) {
        const int from = h1 * 3600 + mi1 * 60 + s1, to = h2 * 3600 + mi2 * 60 + s2;
        if (from >= to) {
            if (h1 == h2 && mi1 == mi2)
                m_list.DeleteAllItems();
            return refuse(IDS_TIME_RANGE, IDC_END_TIME);
        }
    }
    CWaitCursor wait;
    CArray<STRecordFileKst> results;
    const int sel = m_cmbCamera.GetCurSel();
    // Without a valid camera selection no search runs and the list is emptied.
    if (m_cmbCamera.GetCount() > 0 && sel >= 0 && sel < m_arrPlans.GetSize()) {
        const COleDateTime from(y1, mo1, d1, h1, mi1, s1), to(y2, mo2, d2, h2, mi2, s2);
        CSearchRecordFile().SearchFiles(from, to, m_arrPlans[sel].REC_PATH, results);
    }
    FillList(results);
    return true;
}

void CRecordQueryDlg::FillList(const CArray<STRecordFileKst>& results)
{
    // Redraw stays off while the rows are rebuilt; row numbers start at 1.
    m_list.SetRedraw(FALSE);
    m_list.DeleteAllItems();
    CString number;
    for (INT_PTR i = 0; i < results.GetSize(); ++i) {
        const STRecordFileKst& r = results[i];
        number.Format("%d", static_cast<int>(i + 1));
        const int row = m_list.InsertItem(static_cast<int>(i), number);
        m_list.SetItemText(row, 1, r.strFileName);
        m_list.SetItemText(row, 2, r.strStartTime);
        m_list.SetItemText(row, 3, r.strSize);
        m_list.SetItemText(row, 4, r.strFilePath);
    }
    FitPathColumn();
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CRecordQueryDlg::FitPathColumn()
{
    constexpr int kPath = 4;
    // A month of segments is tens of thousands of rows: only the longest
    // paths by their length in bytes are measured (those of one folder
    // differ in a few digits), not every one.
    std::vector<CString> paths;
    int longest = 0;
    // The first pass finds the greatest byte length. The second keeps at most 32 paths within 2
    // bytes of it: with a longest of 60, a 58-byte path is measured and a 57-byte one is not.
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        longest = std::max(longest, m_list.GetItemText(row, kPath).GetLength());
    for (int row = 0; row < m_list.GetItemCount() && paths.size() < 32; ++row) {
        CString path = m_list.GetItemText(row, kPath);
        if (path.GetLength() + 2 >= longest)
            paths.push_back(path);
    }
    CRect client;
    m_list.GetClientRect(&client);
    int others = 0;
    for (int column = 0; column < kPath; ++column)
        others += m_list.GetColumnWidth(column);
    // The last column reaches the list's right edge (room kept for a
    // vertical scroll bar), and beyond it when a path is longer: the list
    // scrolls to it rather than cutting it.
    const int room = client.Width() - others - GetSystemMetrics(SM_CXVSCROLL);
    m_list.SetColumnWidth(kPath, std::max(room, FitColumnWidth(m_list, 0, Text(IDS_QUERY_COL_PATH), paths)));
}
