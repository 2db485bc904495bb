#pragma once
// The recording search dialog (template 366): a camera, a date and time
// range, the segments of the camera's record folder that overlap it (found
// by CSearchRecordFile), and per row open, open folder, delete, cut and
// copy. Its features live in CRecordQueryDlg.cpp (opening, search) and
// CRecordQueryDlg_Rows.cpp (row actions, clipboard).
//
// Threads: the GUI thread, and one short-lived watcher thread per opener
// started by open or open folder: it waits for the desktop's opener to end
// and posts its exit status back (UM_OPENER_ENDED), touching nothing of the
// dialog, which may be gone by then. The search runs synchronously under
// the wait cursor. No lock.

#include "recorder/data/Records.h"
#include "recorder/logic/CSearchRecordFile.h"

#include "platform/platform.h"

#include <map>
#include <string>

class CRecordQueryDlg : public CDialog {
public:
    explicit CRecordQueryDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The keys of a row of the list: Return opens the selected recording,
    // Delete deletes it (after asking), Shift+F10 and the menu key open its
    // menu, Ctrl+C and Ctrl+X copy and cut it.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The block placed on the clipboard for a cut or copy of `path`: a
    // file-drop list of UTF-16 names.
    static std::string DropFilesBlock(const CString& path);

    // Posted by an opener's watcher: the exit status, and the open's token.
    static constexpr UINT UM_OPENER_ENDED = WM_APP + 41;

    CListCtrl& List() { return m_list; }
    int ClickedRow() const { return m_nClickedRow; }

    COleDateTime m_dtStartDate;
    COleDateTime m_dtEndDate;
    COleDateTime m_dtStartTime;
    COleDateTime m_dtEndTime;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnSearch();
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnOpen();
    void OnOpenFolder();
    void OnDelete();
    void OnCut();
    void OnCopy();
    LRESULT OnOpenerEnded(WPARAM exitCode, LPARAM token);
    DECLARE_MESSAGE_MAP()

private:
    void EnableSearch(BOOL enable);
    // Search from reading the controls on; false when the range was refused.
    bool RunSearch();
    void FillList(const CArray<STRecordFileKst>& results);
    CString ClickedPath() const;
    // The row menu of a row at a point of the screen.
    void ShowRowMenu(int row, CPoint screen);
    // A key on the list; true when it was a row's key and was acted on.
    bool RowKey(UINT vk);
    // The path column takes the list's width beside the others, and more
    // when a path needs it.
    void FitPathColumn();
    void PlaceOnClipboard(DWORD effect);
    // Opens a file (or a folder) with the desktop's opener; a failure to
    // start it, or its failing exit status later, shows a box that names
    // the target and the reason.
    void OpenWithDesktop(const CString& target, bool folder);
    void ShowOpenFailure(const CString& target, bool folder, UINT reason);

    struct PendingOpen {
        CString target;
        bool folder = false;
    };
    std::map<LPARAM, PendingOpen> m_mapOpens;  // by the watcher's token
    LPARAM m_nNextOpen = 1;

    CComboBox m_cmbCamera;
    CListCtrl m_list;
    CArray<STCameraInfoKst> m_arrPlans;
    int m_nClickedRow = -1;
};
