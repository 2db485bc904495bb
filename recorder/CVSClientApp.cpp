#include "recorder/CVSClientApp.h"

#include "camera/session/CWebWatchBase.h"
#include "platform/kernel/program_folder.h"
#include "platform/kernel/runtime_folder.h"
#include "platform/ui/api/program_messages.h"
#include "recorder/program/AppPath.h"
#include "recorder/program/CGlobalInfo.h"
#include "recorder/program/CommandLine.h"
#include "recorder/program/CrashReport.h"
#include "recorder/program/InstanceLock.h"
#include "recorder/program/LogFile.h"
#include "recorder/program/RegisteredMessages.h"
#include "recorder/window/CMainDlg.h"
#include "resources/VXKSTRes/resource.h"
#include "resources/recorder/resource.h"
#include "utility/vx_log.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

LogFile& TheLog()
{
    static LogFile log;
    return log;
}

void LogToFile(int level, const char* line, int length)
{
    TheLog().Write(level, line, length);
}

// Before the log opens: kept for it, and what went wrong is told on
// standard error at once as well, as the log may stay off.
void LogEarly(int level, const char* line, int length)
{
    TheLog().Write(level, line, length);
    if (line && length > 0 && level <= VX_LOG_WARN)
        std::fwrite(line, static_cast<size_t>(length), 1, stderr);
}

}  // namespace

void StartEarlyLog()
{
    vx_log_set_log_func(&LogEarly);
}

void TickLog()
{
    TheLog().Tick();
}

const char* SelectForwardedMessage(const char* commandLine)
{
    const char* cmd = commandLine ? commandLine : "";
    if (std::strstr(cmd, "-exit"))
        return kMsgExitName;
    if (std::strstr(cmd, "-stop_rec"))
        return kMsgStopRecName;
    if (std::strstr(cmd, "-start_rec"))
        return kMsgStartRecName;
    return kMsgShowName;
}

int AppMessageBox(CWnd* owner, UINT captionId, UINT textId, UINT type)
{
    CString caption, text;
    caption.LoadString(captionId);
    text.LoadString(textId);
    caption.Replace("&&", "&");
    if (owner && owner->GetSafeHwnd())
        return owner->MessageBox(text, caption, type);
    return MessageBoxA(nullptr, text, caption, type);
}

BEGIN_MESSAGE_MAP(CVSClientApp, CWinApp)
END_MESSAGE_MAP()

CVSClientApp::CVSClientApp() : CWinApp("VXKST-HD") {}

CString CVSClientApp::GetAppPath()
{
    return GetRecorderAppPath();
}

void CVSClientApp::OpenLog(int level)
{
    CString path = m_strAppPath + "vxkst.log";
    if (level > 0 && TheLog().Open(path.GetString())) {
        vx_log_set_level(level);
        vx_log_set_log_func(&LogToFile);
    } else {
        vx_log_set_level(0);
        vx_log_set_log_func(nullptr);
        TheLog().Close();
    }
}

void CVSClientApp::CloseLog()
{
    vx_log_set_log_func(nullptr);
    TheLog().Close();
}

CVSClientApp::~CVSClientApp() = default;

BOOL CVSClientApp::InitApplication()
{
    m_hInstance = ProgramResourceHandle();
    if (WantsHelp(m_lpCmdLine)) {
        std::fputs(UsageText(), stdout);
        m_nEarlyExit = 0;
        return FALSE;
    }
    if (WantsVersion(m_lpCmdLine)) {
        std::fputs(VersionText(CGlobalInfo::GetFileVersion()).c_str(), stdout);
        m_nEarlyExit = 0;
        return FALSE;
    }
    // A mistyped option fails before anything is forwarded: forwarded, it
    // would only raise the running recorder's window and report success.
    std::string unknown;
    if (FindUnknownOption(m_lpCmdLine, unknown)) {
        std::fprintf(stderr, "VXKST-HD: unknown option \"%s\"\n%s", unknown.c_str(), UsageText());
        m_nEarlyExit = 2;
        return FALSE;
    }
    // "-exit" and "-stop_rec" never start a recorder, so they make nothing,
    // not even an installed program's folder; a start takes the lock.
    const bool request = FirstStartAction(m_lpCmdLine, unknown) == FirstStart::NotRunning;
    const std::string folder = request ? vxk::ProgramDataFolder() : std::string(GetAppPath().GetString());
    auto lock = std::make_unique<InstanceLock>();
    InstanceLock::Holder holder;
    std::string error;
    switch (request ? InstanceLock::Find(folder, holder, error) : lock->Take(folder, holder, error)) {
    case InstanceLock::Result::Won:
        m_pInstanceLock = std::move(lock);
        return TRUE;
    case InstanceLock::Result::NotRunning:
        std::fputs("VXKST-HD is not running\n", stderr);
        m_nEarlyExit = 1;
        return FALSE;
    case InstanceLock::Result::Failed:
        std::fprintf(stderr, "VXKST-HD: the single-instance lock of the program folder %s cannot be had: %s\n",
                     folder.c_str(), error.c_str());
        m_nEarlyExit = 1;
        return FALSE;
    case InstanceLock::Result::Held:
        break;
    }
    // The recorder of this program folder runs: it gets the option,
    // whichever runtime folder it was started with.
    const UINT msg = RegisterWindowMessageA(SelectForwardedMessage(m_lpCmdLine));
    if (holder.address.empty())
        error = "it names no address to receive requests at";
    else if (vxw::PostRegisteredMessageTo(holder.address, msg, 0, 0, error)) {
        m_nEarlyExit = 0;
        return FALSE;
    }
    std::fprintf(stderr, "VXKST-HD: the recorder of the program folder %s runs (pid %ld) but cannot be reached: %s\n",
                 folder.c_str(), holder.pid, error.c_str());
    m_nEarlyExit = 1;
    return FALSE;
}

BOOL CVSClientApp::InitInstance()
{
    // A second start finds this recorder through the address its lock names.
    const std::string address = vxw::MessageAddress();
    m_pInstanceLock->Publish(address);
    std::string runtimeRefusal = vxk::RuntimeFolderRefusal();
    if (address.empty())
        runtimeRefusal += std::string(runtimeRefusal.empty() ? "" : "; ")
                          + "no socket could be made for the requests of second starts: \"-exit\" and \"-stop_rec\" "
                            "cannot reach this recorder (SIGTERM ends it)";
    if (!runtimeRefusal.empty())
        std::fprintf(stderr, "VXKST-HD: %s\n", runtimeRefusal.c_str());
    // A fatal signal leaves a report that the next start offers; pure
    // virtual calls and std::terminate end in SIGABRT, which it covers too.
    InstallRecorderCrashHandler(GetAppPath());
    m_hResModule = LoadLibraryA("VXKSTRes.dll");
    if (m_hResModule)
        AfxSetResourceHandle(m_hResModule);
    else
        MessageBoxA(nullptr, "Failed when loading VXKSTRes.dll!", "Error!", MB_ICONERROR);

    m_strAppPath = GetAppPath();
    CGlobalInfo& global = GlobalInfo();
    global.m_hSkinModule = AfxGetResourceHandle();
    // The settings first, then the log, then the database: what the
    // database has to say at start-up (a legacy file it cannot read) is
    // logged as well as shown.
    global.ReadConfig(m_strAppPath);
    OpenLog(global.m_nLogLevel);
    vx_log(4, "log level %d, pre-record %d", global.m_nLogLevel, global.m_nPreRecLen);
    // What was logged while the settings were read (a refused movie folder).
    TheLog().WriteKept(global.m_nLogLevel);
    if (!runtimeRefusal.empty())
        vx_log(VX_LOG_WARN, "CVSClientApp::InitInstance %s", runtimeRefusal.c_str());
    if (!global.m_strConfigProblem.IsEmpty()) {
        vx_log(VX_LOG_ERROR, "%s", global.m_strConfigProblem.GetString());
        std::fprintf(stderr, "VXKST-HD: %s\n", global.m_strConfigProblem.GetString());
    }
    global.m_db.InitDatabase();

    if (!CWebWatchBase::InitLib()) {
        MessageBoxA(nullptr, "Failed when initializing vxcam lib!", "Error!", MB_ICONERROR);
        return FALSE;
    }
    // The recorder cuts its segments itself.
    CWebWatchBase::SetPreRecLen(global.m_nPreRecLen);
    CWebWatchBase::SetRecLenSwitch(0);
    global.LoadMainSkin();

    CMainDlg dlg(nullptr);
    m_pMainWnd = &dlg;
    // IDABORT: the window could not start (its camera list unreadable).
    if (dlg.DoModal() == IDABORT)
        m_bCannotStart = true;
    m_pMainWnd = nullptr;
    return FALSE;
}

int CVSClientApp::ExitInstance()
{
    // The skin bitmaps go while the windowing layer still runs.
    GlobalInfo().FreeScheduleSkin();
    GlobalInfo().FreeAll();
    if (m_hResModule) {
        AfxSetResourceHandle(ProgramResourceHandle());
        FreeLibrary(m_hResModule);
        m_hResModule = nullptr;
    }
    CWebWatchBase::DeinitLib();
    CloseLog();
    // Last: a next start may open the log and the database once it is gone.
    if (m_pInstanceLock)
        m_pInstanceLock->Release();
    const int code = CWinApp::ExitInstance();
    if (m_nEarlyExit >= 0)
        return m_nEarlyExit;
    return m_bCannotStart ? 1 : code;
}
