#pragma once
// The application object of VXKST-HD: start-up in a fixed order, the single
// instance (one recorder per program folder, see InstanceLock), the modal
// main window, and shut-down. InitInstance runs the main window itself and
// returns FALSE, so the program ends right after ExitInstance.
//
// GUI thread.

#include "platform/platform.h"

#include <memory>

class InstanceLock;

class CVSClientApp : public CWinApp {
public:
    CVSClientApp();
    ~CVSClientApp() override;

    // What needs no window: the usage, the version, a mistyped option, and
    // the single instance. A start that finds the program folder's recorder
    // running hands its option to it (or says why it cannot) and ends here,
    // before a display, a log or a database is opened.
    BOOL InitApplication() override;
    BOOL InitInstance() override;
    int ExitInstance() override;
    // The program directory, ending in '/'.
    static CString GetAppPath();

    HINSTANCE m_hResModule = nullptr;
    CString m_strAppPath;
    std::unique_ptr<InstanceLock> m_pInstanceLock;  // held by the running recorder
    bool m_bCannotStart = false;                    // ended at start-up by a fault, not by a forwarded start
    int m_nEarlyExit = -1;                          // the exit status of a start its command line ended, else -1

protected:
    DECLARE_MESSAGE_MAP()

private:
    void OpenLog(int level);
    void CloseLog();
};

// Loads both strings of the resource chain ("&&" in the caption becomes
// "&") and shows the box, through the owner when there is one.
int AppMessageBox(CWnd* owner, UINT captionId, UINT textId, UINT type);

// Installs the sink that keeps the lines logged before the log file opens
// (see LogFile), so that they reach vxkst.log; errors and warnings among
// them go to standard error at once too. Called first thing in main.
void StartEarlyLog();
// Writes the end of each repeated failure that has stopped (LogFile::Tick);
// any thread.
void TickLog();
