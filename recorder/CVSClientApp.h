#pragma once
// The application object of VXKST-HD: start-up in a fixed order, the single
// instance, the modal main window, and shut-down. InitInstance runs the main
// window itself and returns FALSE, so the program ends right after
// ExitInstance.
//
// GUI thread.

#include "platform/platform.h"

class CVSClientApp : public CWinApp {
public:
    CVSClientApp();

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The program directory, ending in '/'.
    static CString GetAppPath();

    HINSTANCE m_hResModule = nullptr;
    CString m_strAppPath;
    HANDLE m_hMutex = nullptr;
    bool m_bCannotStart = false;  // ended at start-up by a fault, not by a forwarded start
    int m_nEarlyExit = -1;        // the exit status of a start its command line ended, else -1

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
