/*
 * Runs the open and save file dialogs. The constructor fills an OPENFILENAME whose lpstrFile
 * points at a MAX_PATH buffer the object owns. DoModal gathers the title, start directory, file
 * name, translated filters and flags into a FileDialogCall and gets an answer from the test hook,
 * if one is set, or from QFileDialog otherwise. It then checks that answer against the flags. On
 * success the path goes into m_path and lpstrFile, and the Get accessors derive every part from
 * m_path. Any unusable answer returns IDCANCEL and leaves m_path unchanged.
 */
#include "platform/ui/classes/CFileDialog.h"

#include "platform/ui/classes/CWnd.h"
#include "platform/ui/shell/ShellTestHooks.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QFileDialog>
#include <QFileInfo>

#include <cstring>

namespace {

// One hook shared by every CFileDialog; while it tests true, DoModal asks it instead of showing a
// dialog.
vxw::test::FileDialogHook g_hook;

// "Name|*.a;*.b|" pairs into "Name (*.a *.b)" filters.
std::vector<std::string> Filters(const CString& filter)
{
    std::vector<std::string> out;
    QStringList parts = QString::fromUtf8(filter.GetString()).split('|');
    // Reads parts in pairs and stops at the first empty name, so the empty parts after "||" end
    // the list. Example: "Text (*.txt)|*.txt;*.log||" splits into four parts; i=0 yields "Text
    // (*.txt *.log)", and i=2 has an empty name and breaks.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        QString name = parts[i];
        // The classic name usually repeats its pattern in brackets already.
        qsizetype br = name.indexOf('(');
        // Cuts the name before its bracket and trims it, so "Text (*.txt)" becomes "Text" and the
        // patterns are not shown twice.
        if (br >= 0)
            name = name.left(br).trimmed();
        out.push_back((name + " (" + patterns + ")").toStdString());
    }
    return out;
}

}  // namespace

namespace vxw::test {
void SetFileDialogHook(FileDialogHook hook)
{
    // Applies to every later DoModal; a hook that tests false brings back the real dialog.
    g_hook = std::move(hook);
}
}  // namespace vxw::test

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags, LPCSTR lpszFilter,
                         CWnd* pParentWnd)
    : m_bOpen(bOpenFileDialog), m_defExt(lpszDefExt ? lpszDefExt : ""), m_filter(lpszFilter ? lpszFilter : "")
{
    m_owner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // Only MAX_PATH - 1 bytes are copied into the zeroed buffer, so the last byte stays zero and a
    // longer name is cut short.
    m_fileBuffer.assign(MAX_PATH, '\0');
    if (lpszFileName)
        std::strncpy(m_fileBuffer.data(), lpszFileName, MAX_PATH - 1);
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.hwndOwner = m_owner;
    // OFN_EXPLORER is always added to the caller's flags.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = MAX_PATH;
    // Points into m_defExt, which lives as long as the object; an empty extension gives null.
    m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
    // Points at the caller's string; DoModal builds its filters from the copy in m_filter instead.
    m_ofn.lpstrFilter = lpszFilter;
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal()
{
    vxw::test::FileDialogCall call;
    call.open = m_bOpen != FALSE;
    call.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    call.initialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    // strnlen bounded by nMaxFile keeps the read inside the buffer even if it lacks a terminating
    // zero.
    call.fileName = m_ofn.lpstrFile ? std::string(m_ofn.lpstrFile, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile)) : "";
    call.filters = Filters(m_filter);
    call.flags = m_ofn.Flags;

    std::optional<std::string> chosen;
    if (g_hook) {
        chosen = g_hook(call);
    } else {
        QStringList filters;
        for (const std::string& f : call.filters)
            filters << QString::fromStdString(f);
        // Joins the start directory and the file name with "/", so "/tmp" and "a.txt" give
        // "/tmp/a.txt"; either part alone is used as it is.
        QString start = QString::fromStdString(call.initialDir);
        if (!call.fileName.empty())
            start = start.isEmpty() ? QString::fromStdString(call.fileName)
                                    : start + "/" + QString::fromStdString(call.fileName);
        QFileDialog::Options opts;
        // Qt asks before overwriting unless told not to, so the prompt appears only with
        // OFN_OVERWRITEPROMPT.
        if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT))
            opts |= QFileDialog::DontConfirmOverwrite;
        QWidget* parent = vxw::WidgetOf(m_owner);
        QString title = QString::fromStdString(call.title);
        QString r = call.open ? QFileDialog::getOpenFileName(parent, title, start, filters.join(";;"), nullptr, opts)
                              : QFileDialog::getSaveFileName(parent, title, start, filters.join(";;"), nullptr, opts);
        if (!r.isEmpty())
            chosen = r.toStdString();
    }
    // No answer and an empty answer both mean cancel, for the hook and for Qt alike.
    if (!chosen || chosen->empty())
        return IDCANCEL;
    QFileInfo info(QString::fromStdString(*chosen));
    // Only when saving: a name without a suffix gets "." plus the default extension, so "report"
    // with "txt" becomes "report.txt", while "report.csv" stays as it is.
    if (!call.open && info.suffix().isEmpty() && !m_defExt.IsEmpty())
        *chosen += "." + std::string(m_defExt.GetString());
    // Rebuilt so the checks below see the final name, extension included.
    info = QFileInfo(QString::fromStdString(*chosen));
    // What the dialog would not let a person pick is no answer.
    if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !info.isFile())
        return IDCANCEL;
    if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && !info.dir().exists())
        return IDCANCEL;
    // The terminating zero must fit too; with nMaxFile 260, at most 259 characters are accepted.
    if (chosen->size() >= m_ofn.nMaxFile || !m_ofn.lpstrFile)
        return IDCANCEL;  // would not fit the caller's buffer
    m_path = chosen->c_str();
    // Copies the terminating zero too.
    std::memcpy(m_ofn.lpstrFile, chosen->c_str(), chosen->size() + 1);
    qsizetype slash = QString::fromStdString(*chosen).lastIndexOf('/');
    // lastIndexOf gives -1 when there is no slash, so the offset is then 0.
    m_ofn.nFileOffset = static_cast<WORD>(slash + 1);
    return IDOK;
}

CString CFileDialog::GetPathName() const
{
    return m_path;
}

CString CFileDialog::GetFileName() const
{
    // Derived from m_path on each call; empty until a DoModal has returned IDOK.
    return CString(QFileInfo(QString::fromUtf8(m_path.GetString())).fileName().toStdString());
}

CString CFileDialog::GetFileExt() const
{
    // The last suffix only: "a.tar.gz" gives "gz".
    return CString(QFileInfo(QString::fromUtf8(m_path.GetString())).suffix().toStdString());
}

CString CFileDialog::GetFileTitle() const
{
    // Everything before the last dot: "a.tar.gz" gives "a.tar".
    return CString(QFileInfo(QString::fromUtf8(m_path.GetString())).completeBaseName().toStdString());
}

CString CFileDialog::GetFolderPath() const
{
    // A relative m_path is resolved against the current directory.
    return CString(QFileInfo(QString::fromUtf8(m_path.GetString())).absolutePath().toStdString());
}
