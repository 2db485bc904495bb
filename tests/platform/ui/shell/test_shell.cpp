// The shell side of the user interface: opening files and URLs (never
// programs), the folder and file dialogs, the tray with and without a
// system tray, and file lists on the clipboard.
#include "platform/ui/ui_test_env.h"

#include "platform/ui/api/clipboard.h"
#include "platform/ui/api/shellapi.h"
#include "platform/ui/classes/CFileDialog.h"
#include "platform/ui/shell/ShellTestHooks.h"

#include "support/FileBytes.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A scratch folder under the build tree, removed afterwards.
class ShellTest : public ::testing::Test {
protected:
    // SetUp names the scratch folder with the process id, so test processes running at the same
    // time never share one. It also swaps the desktop opener for a hook that records each target
    // and reports success, so tests check the exact URL without launching anything.
    void SetUp() override
    {
        dir = std::string(VX_BIN_DIR) + "/vx_shell_test_" + std::to_string(getpid());
        ::mkdir(dir.c_str(), 0755);
        vxw::test::SetShellOpenHook([this](const std::string& t) {
            opened.push_back(t);
            return true;
        });
    }
    // The hook is reset first so later tests reach the real opener. Only files made through Make
    // are deleted here, and rmdir leaves the folder in place if anything else is still inside it.
    void TearDown() override
    {
        vxw::test::SetShellOpenHook(nullptr);
        for (const std::string& f : files)
            std::remove(f.c_str());
        ::rmdir(dir.c_str());
    }
    // Make creates the file, applies the mode, and records the path for TearDown. The temporary
    // stream is closed at the end of its statement, before chmod runs. A name such as
    // "bin/xdg-open" needs its subfolder to exist already.
    std::string Make(const std::string& name, const std::string& content, mode_t mode = 0644)
    {
        std::string p = dir + "/" + name;
        std::ofstream(p) << content;
        ::chmod(p.c_str(), mode);
        files.push_back(p);
        return p;
    }
    // ShellExecute reports its status through the HINSTANCE. Values above 32 mean success; lower
    // values are the SE_ERR codes.
    static int Code(HINSTANCE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }

    std::string dir;
    std::vector<std::string> files;
    // Targets handed to the open hook, kept in call order.
    std::vector<std::string> opened;
};

TEST_F(ShellTest, OpensFilesFoldersAndUrls)
{
    std::string clip = Make("clip 1.mp4", "data");
    // The surrounding quotes are stripped before the path becomes a URL.
    EXPECT_GT(Code(ShellExecute(nullptr, "open", ("\"" + clip + "\"").c_str(), nullptr, nullptr, SW_SHOWNORMAL)), 32);
    // No file: the working directory is opened.
    EXPECT_GT(Code(ShellExecute(nullptr, nullptr, nullptr, nullptr, dir.c_str(), SW_SHOW)), 32);
    EXPECT_GT(Code(ShellExecute(nullptr, "open", "http://127.0.0.1:8080/index.html?a=b c", nullptr, nullptr, 1)), 32);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "file://" + dir + "/clip%201.mp4");
    EXPECT_EQ(opened[1], "file://" + dir);
    EXPECT_EQ(opened[2], "http://127.0.0.1:8080/index.html?a=b%20c");

    // The Ex form needs cbSize set. It reports its status in hInstApp, using the same above-32
    // rule.
    SHELLEXECUTEINFO sei{};
    sei.cbSize = sizeof sei;
    sei.lpVerb = "open";
    sei.lpFile = "https://127.0.0.1/";
    sei.fMask = SEE_MASK_FLAG_NO_UI;
    EXPECT_TRUE(ShellExecuteEx(&sei));
    EXPECT_GT(Code(sei.hInstApp), 32);
}

// Each case is refused before anything reaches the opener. Executable content or an exec bit, a
// desktop entry, or any parameters give access denied. An unknown verb or scheme gives no
// association. A nonexistent file gives file-not-found, and a nonexistent folder gives
// path-not-found.
TEST_F(ShellTest, NeverRunsProgramsAndReportsFailures)
{
    std::string script = Make("run.sh", "#!/bin/sh\necho hi\n", 0755);
    std::string desktop = Make("x.desktop", "[Desktop Entry]\nExec=rm -rf /\n");
    std::string elf = Make("tool",
                           std::string("\x7f"
                                       "ELF\x02\x01\x01",
                                       7)
                               + std::string(64, '\0'),
                           0755);
    struct Case {
        const char* verb;
        std::string file;
        const char* params;
        int expected;
    } cases[] = {
        {"open", script, nullptr, SE_ERR_ACCESSDENIED},
        {"open", desktop, nullptr, SE_ERR_ACCESSDENIED},
        {"open", elf, nullptr, SE_ERR_ACCESSDENIED},
        {"open", Make("a.txt", "x"), "--help", SE_ERR_ACCESSDENIED},
        {"runas", Make("b.txt", "x"), nullptr, SE_ERR_NOASSOC},
        {"open", dir + "/missing.avi", nullptr, SE_ERR_FNF},
        {"open", dir + "/no/such/file.avi", nullptr, SE_ERR_PNF},
        {"open", "javascript:alert(1)", nullptr, SE_ERR_NOASSOC},
    };
    // Streaming c.file names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(Code(ShellExecute(nullptr, c.verb, c.file.c_str(), c.params, nullptr, SW_SHOW)), c.expected)
            << c.file;
    // Every refusal happened before the hook, so nothing was recorded.
    EXPECT_TRUE(opened.empty());
    // An opener that reports failure comes back as SE_ERR_NOASSOC, not as success.
    vxw::test::SetShellOpenHook([](const std::string&) { return false; });
    EXPECT_EQ(Code(ShellExecute(nullptr, "open", "http://127.0.0.1/", nullptr, nullptr, SW_SHOW)), SE_ERR_NOASSOC);
}

// The desktop's opener, put first on PATH: it notes what it was given and
// exits with its status, as xdg-open does (3: no program for the kind, 4:
// the program failed).
TEST_F(ShellTest, TheOpenersExitStatusComesBackThroughItsProcessHandle)
{
    // With no hook, the real path runs and finds the opener through PATH.
    vxw::test::SetShellOpenHook(nullptr);
    const std::string bin = dir + "/bin";
    ::mkdir(bin.c_str(), 0755);
    const std::string note = Make("opened.txt", "");
    // The script appends its first argument to the note file, then exits with whatever number the
    // status file holds when it runs.
    const std::string opener =
        Make("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> '" + note + "'\nexit $(cat '" + dir + "/status')\n", 0755);
    const std::string status = Make("status", "0");
    // PathFirst puts the folder at the front of PATH and restores the saved value when it goes out
    // of scope, including when an ASSERT returns early. An unset PATH is saved as an empty string.
    struct PathFirst {
        std::string saved;
        explicit PathFirst(const std::string& folder) : saved(getenv("PATH") ? getenv("PATH") : "")
        {
            setenv("PATH", (folder + ":" + saved).c_str(), 1);
        }
        ~PathFirst() { setenv("PATH", saved.c_str(), 1); }
    } path(bin);
    const std::string clip = Make("clip.mp4", "data");
    for (int code : {0, 3, 4}) {
        // The status is rewritten before each call, because the script reads it only at run time.
        std::ofstream(status) << code;
        SHELLEXECUTEINFO sei{};
        sei.cbSize = sizeof sei;
        // This flag hands the child's process handle back in hProcess, and the caller must close
        // it.
        sei.fMask = SEE_MASK_NOCLOSEPROCESS;
        sei.lpVerb = "open";
        sei.lpFile = clip.c_str();
        ASSERT_TRUE(ShellExecuteEx(&sei)) << code;
        ASSERT_NE(sei.hProcess, nullptr);
        ASSERT_EQ(WaitForSingleObject(sei.hProcess, 10000), WAIT_OBJECT_0) << code;
        // STILL_ACTIVE is the starting value, so an exit code that was never filled in fails the
        // comparison.
        DWORD exit = STILL_ACTIVE;
        EXPECT_TRUE(GetExitCodeProcess(sei.hProcess, &exit));
        EXPECT_EQ(exit, static_cast<DWORD>(code));
        EXPECT_TRUE(CloseHandle(sei.hProcess));
    }
    // Without the flag nothing is handed over, and the child is still reaped.
    EXPECT_GT(Code(ShellExecute(nullptr, "open", clip.c_str(), nullptr, nullptr, SW_SHOW)), 32);
    // lines counts the lines in the note: three from the loop plus one from the call above, which
    // gives 4.
    const auto lines = [&] {
        const std::string text = vxtest::ReadFile(note);
        return std::count(text.begin(), text.end(), '\n');
    };
    // The last call returns no handle to wait on, so the note is polled instead.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return lines() == 4; }, 10)) << vxtest::ReadFile(note);
    EXPECT_EQ(vxtest::ReadFile(note).substr(0, ("file://" + clip).size()), "file://" + clip);
    // The bin folder is not in files, so it must be emptied and removed here, before TearDown
    // removes dir.
    std::remove(opener.c_str());
    ::rmdir(bin.c_str());
}

// Preselect is the folder dialog callback. On initialization it selects the path passed as data,
// and TRUE marks that data as a path string.
int CALLBACK Preselect(HWND hwnd, UINT msg, LPARAM, LPARAM data)
{
    if (msg == BFFM_INITIALIZED)
        ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, data);
    return 0;
}

TEST_F(ShellTest, FolderDialogPreselectsAndReturnsThePath)
{
    vxw::test::FolderDialogCall seen{};
    vxw::test::SetFolderDialogHook([&](const vxw::test::FolderDialogCall& c) {
        seen = c;
        return std::optional<std::string>(dir);
    });
    char name[MAX_PATH] = {};
    BROWSEINFO bi{};
    bi.lpszTitle = "Record folder";
    bi.pszDisplayName = name;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = Preselect;
    // lParam is handed back to Preselect as its data argument.
    bi.lParam = reinterpret_cast<LPARAM>("/var/recordings");
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    ASSERT_NE(pidl, nullptr);
    // The preselected path reached the dialog hook as its initial folder.
    EXPECT_EQ(seen.initial, "/var/recordings");
    EXPECT_EQ(seen.title, "Record folder");
    char path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
    EXPECT_EQ(std::string(path), dir);
    // The display name receives only the last path component.
    EXPECT_EQ(std::string(name), dir.substr(dir.rfind('/') + 1));
    CoTaskMemFree(pidl);

    // A hook returning nullopt stands for a cancelled dialog, which yields a null item list.
    vxw::test::SetFolderDialogHook([](const vxw::test::FolderDialogCall&) { return std::nullopt; });
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
    // A path longer than the classic buffer is refused, not cut.
    vxw::test::SetFolderDialogHook(
        [](const vxw::test::FolderDialogCall&) { return std::optional<std::string>("/" + std::string(300, 'a')); });
    // The 301-character answer exceeds MAX_PATH, so the call fails instead of truncating it.
    EXPECT_EQ(SHBrowseForFolder(&bi), nullptr);
    vxw::test::SetFolderDialogHook(nullptr);
}

TEST_F(ShellTest, FileDialogFiltersExtensionsAndMustExist)
{
    std::string pkg = Make("fw.bin", "x");
    vxw::test::FileDialogCall seen{};
    std::string answer = pkg;
    vxw::test::SetFileDialogHook([&](const vxw::test::FileDialogCall& c) {
        seen = c;
        return std::optional<std::string>(answer);
    });
    // The filter string is pipe-separated pairs of label and pattern, ended by a doubled pipe.
    // Only the labels reach the hook.
    CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "All Files (*.*)|*.*|Update Files (*.bin)|*.bin||");
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.filters, (std::vector<std::string>{"All Files (*.*)", "Update Files (*.bin)"}));
    EXPECT_EQ(std::string(open.GetPathName()), pkg);
    EXPECT_EQ(std::string(open.GetFileName()), "fw.bin");
    // The extension comes back without its dot.
    EXPECT_EQ(std::string(open.GetFileExt()), "bin");

    answer = dir + "/gone.bin";
    CFileDialog missing(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Update Files (*.bin)|*.bin||");
    // The hook still answers, but OFN_FILEMUSTEXIST turns a nonexistent file into IDCANCEL.
    EXPECT_EQ(missing.DoModal(), IDCANCEL);

    answer = dir + "/export";
    // In a save dialog the default extension is appended to an answer that has none: "export"
    // becomes "export.csv". The initial name reaches the hook as fileName.
    CFileDialog save(FALSE, "csv", "list.csv", OFN_OVERWRITEPROMPT, "CSV (*.csv)|*.csv||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.fileName, "list.csv");
    EXPECT_EQ(std::string(save.GetPathName()), dir + "/export.csv");
    vxw::test::SetFileDialogHook(nullptr);
}

// TrayWnd records lParam for callback message 1234 from icon 128 and passes every message on to
// CWnd.
class TrayWnd : public CWnd {
public:
    std::vector<LPARAM> mouse;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == 1234 && wParam == 128)
            mouse.push_back(lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(Tray, WithoutATrayAddingFailsAtOnce)
{
    TrayWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "VxTrayTest", "tray", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The tray is forced unavailable, so add and delete both fail and register nothing.
    vxw::test::SetTrayAvailable(false);
    NOTIFYICONDATA nid{};
    nid.cbSize = 504;
    nid.hWnd = wnd.GetSafeHwnd();
    nid.uID = 128;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = 1234;
    nid.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    std::strcpy(nid.szTip, "Recorder");
    EXPECT_FALSE(IsSystemTrayAvailable());
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_TRUE(vxw::test::TrayIcons().empty());

    vxw::test::SetTrayAvailable(true);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    // A second add with the same id fails.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid));  // one icon per id
    ASSERT_EQ(vxw::test::TrayIcons().size(), 1u);
    EXPECT_EQ(vxw::test::TrayIcons()[0].tip, "Recorder");
    std::strcpy(nid.szTip, "Recorder - 2 cameras");
    // With only NIF_TIP set, only the tip changes; callbackMessage keeps its earlier value.
    nid.uFlags = NIF_TIP;
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &nid));
    EXPECT_EQ(vxw::test::TrayIcons()[0].tip, "Recorder - 2 cameras");
    EXPECT_EQ(vxw::test::TrayIcons()[0].callbackMessage, 1234u);
    // The click arrives asynchronously, so the next line waits for it.
    ASSERT_TRUE(vxw::test::ClickTrayIcon(wnd.GetSafeHwnd(), 128, WM_RBUTTONDOWN));
    EXPECT_TRUE(WaitFor([&] { return !wnd.mouse.empty(); }));
    // The callback's lParam carries the mouse message.
    EXPECT_EQ(wnd.mouse.front(), WM_RBUTTONDOWN);
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
    EXPECT_TRUE(vxw::test::TrayIcons().empty());
    // nullopt goes back to real detection.
    vxw::test::SetTrayAvailable(std::nullopt);
    // The offscreen desktop has no tray.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid));
    wnd.DestroyWindow();
}

// A file-drop block as the recorder builds it: a 20-byte header and wide
// names, ended by the zero fill.
HGLOBAL DropList(const std::wstring& path)
{
    // The size covers the header, the name, and two terminators: one for the name and one for the
    // list. Both come from GMEM_ZEROINIT. For example, a 10-character path takes 20 + 12 *
    // sizeof(WCHAR) bytes.
    size_t size = sizeof(DROPFILES) + (path.size() + 2) * sizeof(WCHAR);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, size);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    // pFiles points just past the header, the point and the nonclient flag are zero, and fWide
    // marks the names as wide.
    DROPFILES df{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
    std::memcpy(p, &df, sizeof df);
    // Only the characters are copied; the terminators are already zero.
    std::memcpy(p + sizeof df, path.data(), path.size() * sizeof(WCHAR));
    GlobalUnlock(h);
    return h;
}

TEST(Clipboard, FileListsPasteAsUriListsWithCutAndCopyMarkers)
{
    // Registered format names match regardless of case and share one id, which falls in the 0xC000
    // and above range.
    UINT effect = RegisterClipboardFormat("Preferred DropEffect");
    EXPECT_EQ(RegisterClipboardFormat("preferred dropeffect"), effect);
    EXPECT_GE(effect, 0xC000u);
    // The loop runs once as a copy and once as a cut.
    for (DWORD value : {DWORD{DROPEFFECT_COPY}, DWORD{DROPEFFECT_MOVE}}) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_FALSE(OpenClipboard(nullptr));  // already open
        ASSERT_TRUE(EmptyClipboard());
        ASSERT_NE(SetClipboardData(CF_HDROP, DropList(L"/rec/cam 1/2024-05-01 10.00.mp4")), nullptr);
        // The effect is stored as a single 4-byte DWORD.
        HGLOBAL e = GlobalAlloc(GMEM_MOVEABLE, 4);
        std::memcpy(GlobalLock(e), &value, 4);
        GlobalUnlock(e);
        ASSERT_NE(SetClipboardData(effect, e), nullptr);
        ASSERT_TRUE(CloseClipboard());

        // After closing, the list is exported in several MIME forms. The URI list ends in CRLF and
        // encodes spaces as %20. The GNOME form puts the verb line before the URI. The KDE form is
        // "1" only for a cut. Plain text keeps the raw path.
        auto content = vxw::test::ClipboardContent();
        const std::string uri = "file:///rec/cam%201/2024-05-01%2010.00.mp4";
        EXPECT_EQ(content["text/uri-list"], uri + "\r\n");
        bool cut = value == DROPEFFECT_MOVE;
        EXPECT_EQ(content["x-special/gnome-copied-files"], std::string(cut ? "cut" : "copy") + "\n" + uri);
        EXPECT_EQ(content["application/x-kde-cutselection"], cut ? "1" : "0");
        EXPECT_EQ(content["text/plain"], "/rec/cam 1/2024-05-01 10.00.mp4");
    }
    // Read back as a drop list.
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_NE(drop, nullptr);
    // Index 0xFFFFFFFF asks for the file count.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 1u);
    char name[MAX_PATH] = {};
    DragQueryFile(drop, 0, name, MAX_PATH);
    EXPECT_STREQ(name, "/rec/cam 1/2024-05-01 10.00.mp4");
    CloseClipboard();
}

TEST(Clipboard, MalformedDropListsGiveNoFiles)
{
    // An offset past the block and a name without terminator stay inside it.
    HGLOBAL bad = GlobalAlloc(GHND, sizeof(DROPFILES) + 2 * sizeof(WCHAR));
    auto* p = static_cast<unsigned char*>(GlobalLock(bad));
    // An offset of 4096 points past the block, so no files are counted.
    DROPFILES df{4096, {0, 0}, FALSE, TRUE};
    std::memcpy(p, &df, sizeof df);
    GlobalUnlock(bad);
    EXPECT_EQ(DragQueryFile(static_cast<HDROP>(bad), 0xFFFFFFFF, nullptr, 0), 0u);
    // With a valid offset, "ab" fills the block's last bytes without a terminator. It still counts
    // as one file, read only up to the end of the block.
    df.pFiles = sizeof(DROPFILES);
    std::memcpy(GlobalLock(bad), &df, sizeof df);
    WCHAR unterminated[2] = {L'a', L'b'};
    std::memcpy(p + sizeof df, unterminated, sizeof unterminated);
    GlobalUnlock(bad);
    EXPECT_EQ(DragQueryFile(static_cast<HDROP>(bad), 0xFFFFFFFF, nullptr, 0), 1u);
    // GlobalFree returns null when it succeeds.
    EXPECT_EQ(GlobalFree(bad), nullptr);
    EXPECT_EQ(SetClipboardData(CF_TEXT, bad), nullptr);  // freed, and the clipboard is closed
}

}  // namespace

VX_UI_TEST_MAIN()
