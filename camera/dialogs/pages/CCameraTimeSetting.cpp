/*
 * Shows and sends the camera's clock, time zone, daylight switch, NTP and overlay settings through
 * time_form. Load calls LoadPath, which stops the clock; ShowLoaded fills the fields and, when the
 * camera's time is known, restarts a one-second timer that advances the shown time locally.
 * ApplyPath composes the settings request, OnSync the PC's local time and zone; Applied reloads
 * after success. Overlay codes depend on the camera's chip type and model version.
 */
#include "camera/dialogs/pages/CCameraTimeSetting.h"

#include "camera/dialogs/CVXCamApp.h"
#include "camera/dialogs/window/CCameraSetupDlg.h"
#include "camera/session/CWebWatchNB.h"
#include "resources/vxcam/resource.h"

namespace {
// Timer id of the once-a-second clock.
constexpr UINT_PTR kClockTimer = 100;
}

BEGIN_MESSAGE_MAP(CCameraTimeSetting, CSettingsPage)
ON_BN_CLICKED(IDC_TIME_APPLY, OnApply)
ON_BN_CLICKED(IDC_TIME_SYNC, OnSync)
ON_CBN_SELCHANGE(IDC_TIME_ZONE, OnZoneChange)
ON_WM_TIMER()
END_MESSAGE_MAP()

CCameraTimeSetting::CCameraTimeSetting(CCameraSetupDlg* pOwner)
    : CSettingsPage(IDD_TIME_SETTING, IDS_PAGE_NAME_TIME, pOwner, IDC_TIME_APPLY)
{}

BOOL CCameraTimeSetting::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    auto* zones = static_cast<CComboBox*>(GetDlgItem(IDC_TIME_ZONE));
    // Added in time_form order, as DDX_CBIndex uses the combo index as the zone index.
    for (int i = 0; zones && i < time_form::kZoneCount; ++i)
        zones->AddString(time_form::ZoneAt(i).shown);
    auto* servers = static_cast<CComboBox*>(GetDlgItem(IDC_TIME_NTP_SERVER));
    for (int i = 0; servers && i < time_form::kNtpServerCount; ++i)
        servers->AddString(time_form::NtpServerAt(i));
    auto* interval = static_cast<CComboBox*>(GetDlgItem(IDC_TIME_NTP_INTERVAL));
    // Index h-1 shows h hours, "01" to "24": an interval of 6 is index 5.
    for (int h = 1; interval && h <= 24; ++h) {
        CString text;
        text.Format("%02d", h);
        interval->AddString(text);
    }
    // Index 0 is Top, 1 Bottom, for both placements.
    for (int id : {IDC_TIME_PLACE, IDC_TIME_NAME_PLACE}) {
        if (auto* place = static_cast<CComboBox*>(GetDlgItem(id))) {
            place->AddString("Top");
            place->AddString("Bottom");
        }
    }
    if (auto* name = static_cast<CEdit*>(GetDlgItem(IDC_TIME_NAME)))
        name->SetLimitText(30);
    return TRUE;
}

void CCameraTimeSetting::DoDataExchange(CDataExchange* pDX)
{
    CSettingsPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_TIME_ZONE, m_nZone);
    DDX_Check(pDX, IDC_TIME_DST, m_bDaylight);
    DDX_CBString(pDX, IDC_TIME_NTP_SERVER, m_strNtpServer);
    DDX_CBIndex(pDX, IDC_TIME_NTP_INTERVAL, m_nNtpInterval);
    DDX_Check(pDX, IDC_TIME_NTP_ENABLE, m_bNtpEnabled);
    DDX_CBIndex(pDX, IDC_TIME_PLACE, m_nTimePlace);
    DDX_CBIndex(pDX, IDC_TIME_DATE_FORMAT, m_nDateFormat);
    DDX_Check(pDX, IDC_TIME_SHOW_TIME, m_bShowTime);
    DDX_Text(pDX, IDC_TIME_NAME, m_strName);
    DDX_CBIndex(pDX, IDC_TIME_NAME_PLACE, m_nNamePlace);
    DDX_Check(pDX, IDC_TIME_SHOW_NAME, m_bShowName);
}

bool CCameraTimeSetting::OwnCodes() const
{
    CWebWatchNB* camera = Camera();
    // No camera means no own codes.
    return camera && time_form::UsesOwnOverlayCodes(camera->GetChipType(), camera->GetModelVersion());
}

CString CCameraTimeSetting::LoadPath()
{
    // Stops the clock so it does not tick on while loading; ShowLoaded restarts it.
    KillTimer(kClockTimer);
    return time_form::kLoadPath;
}

void CCameraTimeSetting::ShowLoaded(const CString& reply)
{
    time_form::ParseLoad(reply, OwnCodes(), m_values);
    // The clock is blank when the camera's time is unknown.
    SetDlgItemText(IDC_TIME_CLOCK, m_values.timeKnown ? m_values.clock.Format("%Y-%m-%d %H:%M:%S") : CString());
    m_nZone = m_values.zone;
    m_strNtpServer = m_values.ntpServer;
    m_nNtpInterval = m_values.ntpInterval - 1;
    // NTP is always shown on and always sent on, whatever the reply says.
    m_bNtpEnabled = 1;
    m_nTimePlace = m_values.timePlace;
    m_nDateFormat = m_values.dateFormat;
    m_bShowTime = m_values.showTime;
    m_strName = m_values.name;
    m_nNamePlace = m_values.namePlace;
    m_bShowName = m_values.showName;
    // The reported switch, where the zone has daylight time at all.
    bool zoneHasDaylight = m_nZone < 0 || time_form::ZoneAt(m_nZone).daylight;
    m_bDaylight = zoneHasDaylight && m_values.daylight;
    UpdateData(FALSE);
    if (CWnd* check = GetDlgItem(IDC_TIME_DST))
        check->EnableWindow(zoneHasDaylight);
    if (m_values.timeKnown)
        SetTimer(kClockTimer, 1000, nullptr);
}

void CCameraTimeSetting::UpdateDaylightAvailability()
{
    // Reads the combo's current selection, as m_nZone is not updated until UpdateData; a new zone
    // checks the switch when it has daylight time, otherwise clears and disables it.
    int zone = static_cast<int>(SendDlgItemMessage(IDC_TIME_ZONE, CB_GETCURSEL));
    bool daylight = zone < 0 || time_form::ZoneAt(zone).daylight;
    CheckDlgButton(IDC_TIME_DST, daylight ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* check = GetDlgItem(IDC_TIME_DST))
        check->EnableWindow(daylight);
}

void CCameraTimeSetting::OnZoneChange()
{
    UpdateDaylightAvailability();
}

void CCameraTimeSetting::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kClockTimer) {
        CSettingsPage::OnTimer(nIDEvent);
        return;
    }
    // One second per tick on the loaded time; the camera is not asked again until the next load.
    m_values.clock += COleDateTimeSpan(0, 0, 0, 1);
    SetDlgItemText(IDC_TIME_CLOCK, m_values.clock.Format("%Y-%m-%d %H:%M:%S"));
}

CString CCameraTimeSetting::ApplyPath()
{
    // A failed exchange sends nothing, as every refusal here returns an empty path.
    if (!UpdateData(TRUE))
        return CString();
    // Starting from the loaded values keeps those the page does not show.
    time_form::Values v = m_values;
    v.zone = m_nZone;
    v.daylight = m_bDaylight != 0;
    v.ntpServer = m_strNtpServer;
    v.ntpInterval = m_nNtpInterval + 1;
    v.ntpEnabled = true;
    v.timePlace = m_nTimePlace;
    v.dateFormat = m_nDateFormat;
    v.showTime = m_bShowTime != 0;
    v.name = m_strName;
    v.namePlace = m_nNamePlace;
    v.showName = m_bShowName != 0;
    CString path;
    if (int refused = time_form::ComposeApply(v, OwnCodes(), path)) {
        // The page may be gone when the box returns; a refused name or NTP
        // server has a field of its own to mend.
        int field = refused == IDS_CAMERA_NAME_BAD_CHAR || refused == IDS_CAMERA_NAME_CONTROL ? IDC_TIME_NAME
                    : refused == IDS_NTP_SERVER_INVALID                                       ? IDC_TIME_NTP_SERVER
                                                                                              : 0;
        // Focus moves only when ShowError returns true.
        if (ShowError(static_cast<UINT>(refused)) && field) {
            if (CWnd* w = GetDlgItem(field))
                w->SetFocus();
        }
        return CString();
    }
    return path;
}

void CCameraTimeSetting::OnSync()
{
    // Ignored while a request job is running.
    if (m_job)
        return;
    TIME_ZONE_INFORMATION zone{};
    DWORD which = GetTimeZoneInformation(&zone);
    // Without the PC's zone there is nothing to sync.
    if (which == TIME_ZONE_ID_INVALID) {
        ShowError(IDS_PC_ZONE_UNKNOWN);
        return;
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString path;
    // Bias is the standard-time offset; daylight time only sets the switch.
    if (int refused = time_form::ComposeSync(now, zone.Bias, which == TIME_ZONE_ID_DAYLIGHT, path)) {
        ShowError(static_cast<UINT>(refused));
        return;
    }
    if (!StartRequest(Request::Sync, path, true, 3000))
        ShowError(IDS_APPLY_FAILED);
}

void CCameraTimeSetting::Applied(Request)
{
    // Reloads only when ShowSuccess returns true, so the page shows what the camera now reports.
    if (ShowSuccess())
        Load();
}
