/*
 * Edits the recorder's system settings. OnInitDialog copies the shared settings object into the
 * dialog's fields, clamped to what the controls can hold, and DoDataExchange moves them to and
 * from the controls with range checks. OnOK writes them to the SysParam section of the
 * configuration file, has the settings object reload that section, then adds or removes the
 * run-at-logon entry from the reloaded auto-run flag. SetRunAtLogon builds that entry's command
 * from the executable the process actually runs and the program folder two levels above the
 * configuration file.
 */
#include "recorder/dialogs/CSysParamDlg.h"

#include "platform/kernel/command_line.h"
#include "recorder/program/AppPath.h"
#include "recorder/program/CGlobalInfo.h"
#include "resources/VXKSTRes/resource.h"
#include "utility/vx_log.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum {
    IDC_RECORD_LENGTH = 428,
    IDC_FREE_SPACE = 429,
    IDC_START_RECORD = 5180,
    IDC_MIN_HIDE = 5181,
    IDC_AUTO_RUN = 5182,
    IDC_START_MIN = 5183,
    IDC_RECORD_TYPE = 5248,
};

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The executable's file name without its extension.
std::string ApplicationName(const std::string& exe)
{
    // Only '/' separates folders, and a dot at position 0 is kept: "/x/rec.bin" gives "rec", while
    // "/x/.rec" gives ".rec".
    size_t slash = exe.find_last_of('/');
    std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

std::string RealExecutable()
{
    std::string buf(PATH_MAX, '\0');
    // readlink writes no terminator and returns the link's length; a result that fills the whole
    // buffer may be cut, so it is treated as unknown, like a failure.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size())
        return std::string();
    buf.resize(static_cast<size_t>(n));
    return buf;
}

// The program folder is the one whose "config/vxkstcfg.ini" the settings
// object reads.
CString ProgramFolderOf(const CString& configFile)
{
    CString dir = configFile;
    // Two trailing parts are cut, the file and then its folder: "/opt/app/config/vxkstcfg.ini"
    // becomes "/opt/app/", and a path with too few slashes ends as "/".
    for (int i = 0; i < 2; ++i) {
        int slash = dir.ReverseFind('/');
        dir = slash < 0 ? CString() : dir.Left(slash);
    }
    return dir.IsEmpty() ? CString("/") : dir + "/";
}

}  // namespace

CSysParamDlg::CSysParamDlg(CWnd* pParent) : CDialog(IDD_SYS_PARAM, pParent) {}

void CSysParamDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_RECORD_TYPE, m_nRecordType);
    DDX_Text(pDX, IDC_RECORD_LENGTH, m_nRecordLength);
    // A length outside 1..30 or a free space under 200 makes UpdateData(TRUE) fail with the
    // framework's message, which keeps the dialog open in OnOK.
    DDV_MinMaxUInt(pDX, m_nRecordLength, 1, 30);
    DDX_Text(pDX, IDC_FREE_SPACE, m_nFreeSpace);
    DDV_MinMaxUInt(pDX, m_nFreeSpace, 200, UINT_MAX);
    DDX_Check(pDX, IDC_START_RECORD, m_bStartRecord);
    DDX_Check(pDX, IDC_START_MIN, m_bStartMin);
    DDX_Check(pDX, IDC_MIN_HIDE, m_bMinHide);
    DDX_Check(pDX, IDC_AUTO_RUN, m_bAutoRun);
}

BOOL CSysParamDlg::OnInitDialog()
{
    CGlobalInfo& info = GlobalInfo();
    // The type is always 1 and its list is disabled below, so it can't be changed here.
    m_nRecordType = 1;
    const uint64_t freeSpace = info.m_ullFreeSpace;
    // The setting holds 64 bits but the edit field is a UINT, so larger values show as 4294967295;
    // a negative length shows as 0, which the 1..30 check then refuses on OK until it is changed.
    m_nFreeSpace = freeSpace > UINT_MAX ? UINT_MAX : static_cast<UINT>(freeSpace);
    m_nRecordLength = static_cast<UINT>(std::max(info.m_nRecordLength.load(), 0));
    m_bStartRecord = info.m_nStartRecord ? 1 : 0;
    m_bStartMin = info.m_nStartMin ? 1 : 0;
    m_bMinHide = info.m_nMinHide ? 1 : 0;
    m_bAutoRun = info.m_nAutoRun ? 1 : 0;
    // The members must be set before this call, because the base OnInitDialog moves them into the
    // controls.
    CDialog::OnInitDialog();
    if (CWnd* list = GetDlgItem(IDC_RECORD_TYPE))
        list->EnableWindow(FALSE);
    return TRUE;
}

void CSysParamDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CGlobalInfo& info = GlobalInfo();
    CIniFile& ini = info.m_iniConfig;
    ini.WriteProfileInt("SysParam", "RecordType", m_nRecordType);
    CString number;
    number.Format("%u", m_nRecordLength);
    ini.WriteProfileStringA("SysParam", "RecordLength", number);
    // Unsigned text: the limit reaches 4294967295, which a signed integer
    // would write as -1.
    number.Format("%u", m_nFreeSpace);
    ini.WriteProfileStringA("SysParam", "FreeSpace", number);
    ini.WriteProfileInt("SysParam", "StartRecord", m_bStartRecord ? 1 : 0);
    ini.WriteProfileInt("SysParam", "StartMin", m_bStartMin ? 1 : 0);
    ini.WriteProfileInt("SysParam", "MinHide", m_bMinHide ? 1 : 0);
    ini.WriteProfileInt("SysParam", "AutoRun", m_bAutoRun ? 1 : 0);
    // Reloading lets the running threads see the new values, and the run-at-logon step reads the
    // auto-run flag as reloaded rather than the tick itself.
    info.LoadSysParam();
    SetRunAtLogon(info.m_nAutoRun != 0, ProgramFolderOf(info.m_iniConfig.GetPathName()), this);
    EndDialog(IDOK);
}

bool CSysParamDlg::SetRunAtLogon(bool on, const CString& programDir, CWnd* owner)
{
    // The executable itself, not its name under the program folder: the
    // folder may be redirected away from the executable (or be the per-user
    // folder of an installed program), and a logon start must find both.
    const std::string exe = RealExecutable();
    const std::string name = ApplicationName(exe);
    if (exe.empty() || name.empty()) {
        vx_log(2, "CSysParamDlg::SetRunAtLogon: the program's path is unknown");
        return false;
    }
    const std::string command =
        vxk::JoinArguments({exe, kProgramDirOption, std::string(static_cast<const char*>(programDir))});
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
    if (rc != ERROR_SUCCESS) {
        vx_log(2, "CSysParamDlg::SetRunAtLogon: the run key cannot be opened (%ld)", static_cast<long>(rc));
        return false;
    }
    if (on) {
        // The size counts the terminating NUL, which REG_SZ data carries.
        rc = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>(command.size() + 1));
    } else {
        rc = RegDeleteValueA(key, name.c_str());
        // Removing an entry that isn't there counts as done, so turning off a setting that is
        // already off succeeds.
        if (rc == ERROR_FILE_NOT_FOUND)
            rc = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    // This is the only failure shown to the person; every other failure is only logged.
    if (rc == ERROR_INVALID_DATA) {
        // A path no desktop entry can hold (a control character, bytes that
        // are no UTF-8): an entry that starts nothing would be worse than
        // none, and the person must learn why the tick does nothing.
        vx_log(2, "CSysParamDlg::SetRunAtLogon: the autostart entry cannot hold the command line of %s", name.c_str());
        CString text, caption;
        text.LoadString(IDS_AUTORUN_UNCARRIABLE);
        caption.LoadString(IDS_ERROR_CAPTION);
        const CString words = text + "\n" + CString(command.c_str());
        if (owner)
            owner->MessageBox(words, caption, MB_ICONERROR);
        else
            ::MessageBoxA(nullptr, words, caption, MB_ICONERROR);
        return false;
    }
    if (rc != ERROR_SUCCESS) {
        vx_log(2, "CSysParamDlg::SetRunAtLogon %s %s failed (%ld)", on ? "set" : "delete", name.c_str(),
               static_cast<long>(rc));
        return false;
    }
    return true;
}
