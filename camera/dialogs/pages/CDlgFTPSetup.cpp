/*
 * Edits the camera's FTP upload settings through DDX into an ftp_form values struct. The passive
 * flag is mirrored in the int m_bPassive that DDX_Check needs. ShowValues parses a reply and
 * pushes it to the controls. ApplyPath pulls the controls back with range and length limits, then
 * lets ftp_form::Check refuse with a message and a focused field before composing the request.
 */
#include "camera/dialogs/pages/CDlgFTPSetup.h"

#include "camera/dialogs/CVXCamApp.h"
#include "resources/vxcam/resource.h"

CDlgFTPSetup::CDlgFTPSetup(CCameraSetupDlg* pOwner) : CSettingsTestPage(IDD_FTP, IDS_PAGE_FTP, pOwner) {}

int CDlgFTPSetup::TestTextId() const
{
    return IDS_PROGRESS_FTP;
}

BOOL CDlgFTPSetup::OnInitDialog()
{
    CSettingsTestPage::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgFTPSetup::DoDataExchange(CDataExchange* pDX)
{
    CSettingsTestPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FTP_SERVER, m_v.server);
    DDX_Text(pDX, IDC_FTP_PORT, m_v.port);
    DDV_MinMaxInt(pDX, m_v.port, 1, 50000);
    DDX_Text(pDX, IDC_FTP_USER, m_v.user);
    DDV_MaxChars(pDX, m_v.user, 63);
    DDX_Text(pDX, IDC_FTP_PASSWORD, m_v.password);
    DDV_MaxChars(pDX, m_v.password, 63);
    DDX_Check(pDX, IDC_FTP_PASSIVE, m_bPassive);
    DDX_Text(pDX, IDC_FTP_PATH, m_v.path);
    DDV_MaxChars(pDX, m_v.path, 255);
}

void CDlgFTPSetup::ShowValues(const CString& reply)
{
    ftp_form::ParseLoad(reply, m_v);
    m_bPassive = m_v.passive ? 1 : 0;
    UpdateData(FALSE);
}

CString CDlgFTPSetup::ApplyPath()
{
    if (!UpdateData(TRUE))
        return CString();
    // Copied back after UpdateData so Check and ComposeApply see the box's state.
    m_v.passive = m_bPassive != 0;
    if (ftp_form::Refusal refused = ftp_form::Check(m_v); refused.textId) {
        if (!ShowError(refused.textId))
            return CString();
        // Indexed by refused.field, e.g. field 2 focuses IDC_FTP_USER.
        const int fields[] = {0, IDC_FTP_SERVER, IDC_FTP_USER, IDC_FTP_PASSWORD, IDC_FTP_PATH};
        if (CWnd* field = GetDlgItem(fields[refused.field]))
            field->SetFocus();
        return CString();
    }
    return ftp_form::ComposeApply(m_v);
}
