// The main window's buttons that open the schedule, search and system
// parameters dialogs.

#include "recorder/window/CMainDlg.h"

#include "recorder/dialogs/CRecScheduleDlg.h"
#include "recorder/dialogs/CRecordQueryDlg.h"
#include "recorder/dialogs/CSysParamDlg.h"
#include "recorder/program/CGlobalInfo.h"

// Opens the system parameter, schedule and record query dialogs modally from the main window; the
// schedule skin is loaded only while its dialog is open, and closing that dialog with OK reloads
// the schedules.
void CMainDlg::OnBtnSysParam()
{
    CSysParamDlg dlg(this);
    dlg.DoModal();
}

void CMainDlg::OnBtnRecSchedule()
{
    CGlobalInfo& global = GlobalInfo();
    global.LoadScheduleSkin();
    INT_PTR result = IDCANCEL;
    {
        // The inner scope destroys the dialog before FreeScheduleSkin runs.
        CRecScheduleDlg dlg(this);
        result = dlg.DoModal();
    }
    global.FreeScheduleSkin();
    if (result == IDOK)
        ReloadSchedules();
}

void CMainDlg::OnBtnRecQuery()
{
    CRecordQueryDlg dlg(this);
    dlg.DoModal();
    m_listCamera.Invalidate();
}
