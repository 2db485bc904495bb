/*
 * Holds the application object and the program's entry point. Constructing a CWinApp with a name
 * alone makes it the program's application and installs AppPreTranslate as the message loop's
 * pre-translate hook; the library constructor registers only in the given module state. AfxWinMain
 * builds the command line, runs InitApplication, starts the GUI thread, then runs InitInstance
 * followed by Run or ExitInstance, and shuts the thread down. Run stores the loop's quit code for
 * ExitInstance.
 */
#include "platform/ui/classes/CWinApp.h"

#include "platform/gdi/wingdi.h"
#include "platform/ui/GuiRuntime.h"
#include "platform/ui/api/session_end.h"
#include "platform/ui/window/GuiThread_p.h"

#include <QApplication>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The program's application object; a later program-level constructor replaces it, and the
// destructor clears it only while it is still current.
CWinApp* g_app = nullptr;

BOOL AppPreTranslate(MSG* msg)
{
    // With no application object, the walk has no stop window.
    return g_app ? g_app->PreTranslateMessage(msg) : CWnd::WalkPreTranslateTree(nullptr, msg);
}

}  // namespace

int CWinThread::Run()
{
    m_nQuitCode = vxw::RunMessageLoop();
    return ExitInstance();
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* main = GetMainWnd();
    // The walk ends at the main window; with no main window there is no stop.
    HWND stop = main ? CWnd::SafeHwnd(main) : nullptr;
    return CWnd::WalkPreTranslateTree(stop, pMsg);
}

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName)
{
    g_app = this;
    vxw::SetPreTranslateHook(&AppPreTranslate);
}

CWinApp::CWinApp(LPCSTR lpszAppName, AFX_MODULE_STATE* libraryState) : m_pszAppName(lpszAppName)
{
    // With a null state, the object is neither the program's application nor registered anywhere.
    if (libraryState) {
        m_pLibraryState = libraryState;
        libraryState->m_pCurrentWinApp = this;
        m_hInstance = libraryState->m_hCurrentResourceHandle;
    }
}

CWinApp::~CWinApp()
{
    if (g_app == this) {
        vxw::SetPreTranslateHook(nullptr);
        g_app = nullptr;
    }
    if (m_pLibraryState && m_pLibraryState->m_pCurrentWinApp == this)
        m_pLibraryState->m_pCurrentWinApp = nullptr;
}

int CWinApp::Run()
{
    return CWinThread::Run();
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const
{
    return ::LoadCursor(nullptr, lpszCursorName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursor(m_hInstance, MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const
{
    return ::LoadIcon(nullptr, lpszIconName);
}

void CWinApp::DoWaitCursor(int nCode)
{
    // A positive code pushes the wait cursor; a negative one pops a cursor only if one is set;
    // zero does nothing.
    if (nCode > 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (nCode < 0 && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

CWinApp* AfxGetApp()
{
    // Inside a module state that has its own application, that application wins over g_app.
    if (AFX_MODULE_STATE* state = AfxGetModuleState(); state && state->m_pCurrentWinApp)
        return state->m_pCurrentWinApp;
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    return g_app ? g_app->m_hInstance : nullptr;
}

void AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

int AfxWinMain(int argc, char** argv)
{
    CWinApp* app = g_app;
    if (!app)
        return -1;
    std::string cmd;
    // Arguments are joined with single spaces and no quoting, so {"prog", "-x", "file"} gives "-x
    // file".
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            cmd += ' ';
        cmd += argv[i];
    }
    app->m_cmdLine = cmd;
    // Points into m_cmdLine, so it stays valid as long as that string is not changed.
    app->m_lpCmdLine = app->m_cmdLine.data();
    if (!app->m_pszExeName && argc > 0)
        app->m_pszExeName = argv[0];
    // Runs before any GUI exists; FALSE returns ExitInstance's result as the exit code.
    if (!app->InitApplication())
        return app->ExitInstance();
    // If the GUI cannot start, -1 is returned and neither InitInstance nor ExitInstance runs.
    if (!vxw::InitGuiThread(argc, argv))
        return -1;
    vxw::WatchSessionEnd();
    int code = 0;
    if (!app->InitInstance())
        code = app->ExitInstance();
    else
        code = app->Run();
    // Reached after both Run and the failed-InitInstance path.
    vxw::ShutdownGuiThread();
    return code;
}
