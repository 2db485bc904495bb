// The memory-card browser pages against camsim's card: a search lists the
// day's recordings, downloads arrive byte for byte into the host's folder,
// a cut file fails alone, Stop ends a slow download at once, and a hostile
// card neither makes the browser loop nor leave "/sd/" nor write outside
// its folder.
#include "camera/dialogs/DialogTestMain.h"
#include "camera/dialogs/SetupDlgHarness.h"
#include "camera/dialogs/sdcard/CDlgServerFiles.h"
#include "camera/dialogs/sdcard/SdLocalFile.h"
#include "camera/dialogs/vxcam_interface.h"
#include "camera/dialogs/window/CCameraSetupDlg.h"
#include "camera/session/CWebWatchNB.h"
#include "camera/session/CameraMessages.h"
#include "platform/ui/TestHooks.h"
#include "resources/vxcam/resource.h"
#include "support/CamsimProcess.h"
#include "support/TempDir.h"
#include "utility/vx_log.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace setup_harness;
constexpr DWORD kCardWait = 30000;  // a search or download on a shared machine

// libcurl write callback: appends the size * n bytes it is handed to the std::string given as
// CURLOPT_WRITEDATA and reports all of them taken, since returning a smaller count makes libcurl
// end the transfer with an error.
size_t Write(char* data, size_t size, size_t n, void* out)
{
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// Fetches a camsim path with the admin:admin login and returns the body, so a download can be
// compared byte for byte with what the card serves. The result of curl_easy_perform is not looked
// at: a request that fails or times out yields whatever body arrived, possibly empty, which is why
// callers assert the reply is non-empty before comparing.
std::string Fetch(const CamsimProcess& cam, const std::string& path)
{
    std::string body;
    CURL* c = curl_easy_init();
    std::string url = cam.httpUrl(path);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_USERPWD, "admin:admin");
    // Caps the request at ten seconds, so a camsim that stops answering fails the comparison
    // instead of stalling the test.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_perform(c);
    curl_easy_cleanup(c);
    return body;
}

// Reads a text file into lines. It is used on camsim's request log, whose lines the tests split
// into a method and a target; a missing file gives an empty vector because the stream fails and
// the loop never runs.
std::vector<std::string> LogLines(const std::string& log)
{
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

// Lists every entry below dir, folders included, as paths relative to dir, so a nested file shows
// as "a/b/files/x" and its folders as "a" and "a/b". recursive_directory_iterator throws when dir
// does not exist.
std::set<std::string> FilesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(e.path(), dir).string());
    return names;
}

// Every log line at every level while it lives.
class LogCapture {
public:
    // Raises the level so that every message reaches Capture, and keeps the sink that was
    // installed before so the destructor can put it back.
    LogCapture()
    {
        vx_log_set_level(6);
        m_previous = vx_log_set_log_func(&Capture);
    }
    // Puts back the earlier sink and sets the level to 4, then empties the shared lines so a later
    // capture starts with none of this one's.
    ~LogCapture()
    {
        vx_log_set_log_func(m_previous);
        vx_log_set_level(4);
        std::lock_guard lock(s_mutex);
        s_lines.clear();
    }
    // Returns a copy under the lock, so the caller can walk it while log calls go on appending.
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    // Static because it is installed as a plain function pointer. It takes exactly length bytes
    // from line, so a message need not end in a NUL. The lock lets calls from threads other than
    // the test's append while Lines copies.
    static void Capture(int, const char* line, int length)
    {
        std::lock_guard lock(s_mutex);
        s_lines.emplace_back(line, static_cast<size_t>(length));
    }
    // The lines and their mutex are shared by the whole process, not kept per object, so two
    // captures alive at once would see each other's lines.
    static inline std::mutex s_mutex;
    static inline std::vector<std::string> s_lines;
    vx_log_func m_previous = nullptr;
};

// A settings window on camsim with its record page shown.
struct Fixture {
    // hostFolder false: the host names no download folder.
    explicit Fixture(std::vector<std::string> extra = {}, bool hostFolder = true)
        : log(dir.file("requests.log")), cam(Args(extra, log)), owner(hostFolder ? downloads.path() : std::string())
    {}
    // Appends camsim's own options to the test's extra ones; --log names the file that records
    // each request the browser makes, which the tests read back.
    static std::vector<std::string> Args(std::vector<std::string> extra, const std::string& log)
    {
        extra.insert(extra.end(), {"--no-rtsp", "--log", log});
        return extra;
    }
    // Opens the settings window on the host window, waits for it to connect, then takes the sd
    // page at index page, where 0 is the recordings page and 1 the pictures page, and shows it.
    // Any failed step returns false; dlg stays set even then, so the destructor still closes the
    // window.
    bool Open(int page = 0)
    {
        STWatchCameraInfo info = CamsimRecord(cam);
        dlg = ShowSetupDlg(owner.GetSafeHwnd(), info);
        if (!dlg || !WaitFor([&] { return Connected(dlg); }, kCardWait))
            return false;
        files = PageAt<CDlgServerFiles>(dlg, 4, page);
        if (!files)
            return false;
        files->ShowWindow(SW_SHOW);
        return true;
    }
    // Clearing dlg makes a second call do nothing, so a test may close early and the destructor
    // still runs without closing twice.
    void Close()
    {
        if (!dlg)
            return;
        CloseSetupDlg(dlg);
        dlg = nullptr;
    }
    ~Fixture() { Close(); }

    // Delivers a click the way the button's own notification would, with its window handle as
    // lParam. The asserts make a click on a missing or disabled button fail the test instead of
    // going through; a fatal gtest assertion in this helper returns from Click only, not from the
    // calling test.
    void Click(int id)
    {
        CWnd* b = files->GetDlgItem(id);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->IsWindowEnabled()) << "button " << id;
        files->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b->GetSafeHwnd()));
    }
    // The page reports itself busy while a search or download runs; this waits until it is not,
    // for at most kCardWait.
    bool Idle()
    {
        return WaitFor([&] { return !files->IsBusy(); }, kCardWait);
    }
    CListCtrl& List() { return *static_cast<CListCtrl*>(files->GetDlgItem(IDC_SD_LIST)); }
    // Column 1 of the list holds the name as shown, with control characters escaped; column 4
    // holds the file's link, which the tests read separately.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < List().GetItemCount(); ++i)
            names.emplace_back(List().GetItemText(i, 1).view());
        return names;
    }
    // Clears every selection first, so the rows given are the only ones selected; an empty vector
    // leaves none. Row numbers are not checked against the count.
    void Select(const std::vector<int>& rows)
    {
        for (int i = 0; i < List().GetItemCount(); ++i)
            List().SetItemState(i, 0, LVIS_SELECTED);
        for (int r : rows)
            List().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Returns the first row whose shown name matches exactly, or -1. Names are compared in their
    // escaped form, so a line feed in a name is looked up as the two characters backslash and n.
    int RowOf(const std::string& name)
    {
        std::vector<std::string> names = Names();
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }
    // Clicks Search and waits until the page is idle again; false means it was still busy after
    // kCardWait.
    bool Search()
    {
        Click(IDC_SD_SEARCH);
        return Idle();
    }

    // Holds camsim's request log. It is declared before log and cam, and members start in
    // declaration order, so the log path exists before cam's arguments are built from it.
    vxtest::TempDir dir{"vx-sdpages"};
    // The host's folder lies two levels inside a sandbox, so a name that
    // climbs out of it would still land where the test can see it.
    struct Folder {
        // Makes a/b/files at once, so the folder exists before the page first reads it.
        explicit Folder(const vxtest::TempDir& sandbox) : p(sandbox.file("a/b/files")) { fs::create_directories(p); }
        const std::string& path() const { return p; }
        std::string p;
    };
    // Declared before downloads, which is built from it; moving it below would hand Folder a
    // sandbox not yet made.
    vxtest::TempDir sandbox{"vx-sdfiles"};
    Folder downloads{sandbox};
    // Set in the initializer list from dir before cam is built, because cam, declared after it,
    // receives this path in its arguments.
    std::string log;
    CamsimProcess cam;
    // The host window given to the settings window; it names downloads as the download folder, or
    // an empty string when hostFolder is false.
    Owner owner;
    CCameraSetupDlg* dlg = nullptr;
    CDlgServerFiles* files = nullptr;
};

TEST(SdCardPages, SearchListsTheDaysRecordingsAndDownloadsThem)
{
    // Records every message box the page raises, with its text, caption and type, so the tests can
    // read what a user would have seen.
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.Open());
    // The page takes its download folder from the host window when it opens.
    EXPECT_EQ(std::string(f.files->DownloadFolder().view()), f.downloads.path());
    ASSERT_TRUE(f.Search());
    // Today, 00:00 to 23:59:59: the five recordings, never the index file
    // nor a picture.
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"REC_000000.avi", "REC_100000.avi", "REC_101559.avi",
                                                   "REC_101600.avi", "REC_235959.avi"}));
    // A plain search raises no box.
    EXPECT_TRUE(boxes.calls.empty());

    // The second of three is cut midway: it fails alone, leaves nothing,
    // and the end says so.
    ASSERT_FALSE(f.cam.fault("match=REC_101559&cut=1000").empty());
    // In the listing above, rows 1, 2 and 3 are REC_100000, REC_101559 and REC_101600, so the cut
    // file sits between two good ones.
    f.Select({1, 2, 3});
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    // The box can come after the page reports idle, so the test waits for it.
    ASSERT_TRUE(WaitFor([&] { return !boxes.calls.empty(); }));
    EXPECT_EQ(boxes.calls.back().text,
              "Download the selected files finished.\n1 of 3 files could not be downloaded:\n"
              "REC_101559.avi - the camera's reply broke off\nThey are left selected: Download tries them again.");
    EXPECT_EQ(boxes.calls.back().caption, "Record Query");
    EXPECT_EQ(boxes.calls.back().type & MB_ICONMASK, UINT(MB_ICONWARNING));
    // Only the two whole files are there, and no part file is left of the cut one.
    EXPECT_EQ(FilesIn(f.downloads.path()), (std::set<std::string>{"REC_100000.avi", "REC_101600.avi"}));
    // Rows 1 and 3 arrived; each is compared with a fresh fetch of its link from column 4.
    for (int row : {1, 3}) {
        std::string link(f.List().GetItemText(row, 4).view());
        std::string name(f.List().GetItemText(row, 1).view());
        std::string want = Fetch(f.cam, link);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(ReadFile(fs::path(f.downloads.path()) / name), want) << name;
    }

    // Only the failed row is left selected, so Download alone retries it.
    std::vector<int> selected;
    // GetNextItem from -1 walks the selected rows in order until it returns -1.
    for (int i = f.List().GetNextItem(-1, LVNI_SELECTED); i >= 0; i = f.List().GetNextItem(i, LVNI_SELECTED))
        selected.push_back(i);
    EXPECT_EQ(selected, std::vector<int>{2});
    // The cut is lifted, so the retry of the one row still selected goes through.
    ASSERT_FALSE(f.cam.fault("clear=1").empty());
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    ASSERT_TRUE(WaitFor([&] { return boxes.calls.size() == 2; }));
    EXPECT_EQ(FilesIn(f.downloads.path()),
              (std::set<std::string>{"REC_100000.avi", "REC_101559.avi", "REC_101600.avi"}));

    // Again: the files there are kept, the new ones are numbered, and a
    // download without a failure says only that it finished.
    f.Select({1});
    // REC_100000.avi is already in the folder, so this copy arrives as "REC_100000 (2).avi" and
    // the first is left as it was.
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    EXPECT_TRUE(fs::exists(fs::path(f.downloads.path()) / "REC_100000 (2).avi"));
    ASSERT_TRUE(WaitFor([&] { return boxes.calls.size() == 3; }));
    EXPECT_EQ(boxes.calls.back().text, "Download the selected files finished.");
    EXPECT_EQ(boxes.calls.back().type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    // The downloads leave the settings window itself connected.
    EXPECT_EQ(ItemText(f.dlg, IDC_SETUP_STATUS), "Connected");
}

TEST(SdCardPages, FailedDownloadsAreCountedNamedAndLeaveNoFile)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    // The day's recordings folder, e.g. "/sd/yyyymmdd/record000/", under which camsim makes each
    // case's file.
    const std::string today(COleDateTime::GetCurrentTime().Format("/sd/%Y%m%d/record000/").view());
    // The card's files, each with its own fault, and what the box says of it.
    struct Case {
        std::string name, file;
        const char* why;  // nullptr: it arrives
    };
    const Case cases[] = {
        {"cut.avi", "size=400000&cut=2000", "the camera's reply broke off"},
        {"gone.avi", "size=4000&status=404", "it is no longer on the card"},
        {"moved.avi", "size=4000&status=302", "the camera refused to send it"},
        // Without a length of the camera's own the listing bounds the file:
        // a body that never ends is cut at the listed size's bound, and one
        // much shorter or longer than listed is no file.
        {"endless.avi", "size=65536&listed=1000K&endless=1", "larger than the card listed it"},
        {"short.avi", "size=500&listed=1000K&chunked=1", "smaller than the card listed it"},
        {"longer.avi", "size=300000&listed=100K&chunked=1", "larger than the card listed it"},
        // A file that grew after the listing, or shrank, with its length:
        // the camera's length holds.
        {"grown.avi", "size=300000&listed=100K", nullptr},
        {"shrunk.avi", "size=500&listed=1000K", nullptr},
        {"fine.avi", "size=3000", nullptr},
    };
    // camsim answers "ok\n" when it has made the file with the options given.
    for (const Case& c : cases)
        ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + c.name + "&" + c.file), "ok\n") << c.name;
    // Part files a killed run left behind go when the page starts; one that
    // a running download holds stays.
    const fs::path stale = fs::path(f.downloads.path()) / "old.avi.part-0123abcd";
    // A part file that another handle holds with an exclusive flock; the page's cleanup must leave
    // it while the lock is held.
    const fs::path held = fs::path(f.downloads.path()) / "busy.avi.part-89abcdef";
    std::ofstream(stale) << "stale";
    std::ofstream(held) << "held";
    int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // Opening the page runs the cleanup of leftover part files.
    ASSERT_TRUE(f.Open());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(held));
    ::close(holder);
    // Removed after unlocking, so it does not count among the downloaded files below.
    fs::remove(held);

    ASSERT_TRUE(f.Search());
    std::vector<int> rows;
    for (const Case& c : cases) {
        rows.push_back(f.RowOf(c.name));
        ASSERT_GE(rows.back(), 0) << c.name;
    }
    f.Select(rows);
    // The nine downloads are timed together; the endless body must be stopped at its bound, not
    // run until kCardWait.
    auto t0 = std::chrono::steady_clock::now();
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 20.0);
    ASSERT_TRUE(WaitFor([&] { return !boxes.calls.empty(); }));
    const std::string text = boxes.calls.back().text;
    // rfind with position 0 tests that the text starts with this; 6 of 9 are the six cases with a
    // reason.
    EXPECT_EQ(text.rfind("Download the selected files finished.\n6 of 9 files could not be downloaded:\n", 0), 0u)
        << text;
    std::set<std::string> arrived;
    for (const Case& c : cases) {
        if (c.why)
            EXPECT_NE(text.find("\n" + c.name + " - " + c.why + "\n"), std::string::npos) << c.name << "\n" << text;
        else
            arrived.insert(c.name);
    }
    EXPECT_EQ(boxes.calls.back().type & MB_ICONMASK, UINT(MB_ICONWARNING));
    // Nothing under a final name but the whole file, no part left.
    EXPECT_EQ(FilesIn(f.downloads.path()), arrived);
    for (const std::string& name : arrived)
        EXPECT_EQ(ReadFile(fs::path(f.downloads.path()) / name), Fetch(f.cam, today + name)) << name;

    // A disk without the room for a file's length: that file fails for it,
    // before a byte is written, and the box names the room kept free.
    const int64_t reserve = sdcard::FreeBytes(f.downloads.path().c_str()) + (int64_t(100) << 20);
    f.files->SetDownloadReserve(reserve);
    f.Select({f.RowOf("fine.avi")});
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    ASSERT_TRUE(WaitFor([&] { return boxes.calls.size() == 2; }));
    // The box gives the reserve in MB rounded to the nearest whole one: adding 1 << 19, half a
    // MiB, before shifting right by 20 turns 150.5 MiB (157810688 bytes) into 158334976 bytes,
    // which is 151.
    EXPECT_EQ(boxes.calls.back().text, "Download the selected files finished.\n1 of 1 files could not be downloaded:\n"
                                       "fine.avi - not enough free space in "
                                           + f.downloads.path() + " (" + std::to_string((reserve + (1 << 19)) >> 20)
                                           + " MB kept free there for recordings)"
                                             "\nThey are left selected: Download tries them again.");
    // The refused file left nothing; the folder holds the same three files as before.
    EXPECT_EQ(FilesIn(f.downloads.path()), arrived);
}

// A listing row of today's date (the search's default range).
std::string TodayRow(const std::string& link, const std::string& name, const std::string& size)
{
    // The row is dated today at 00:00:01, inside the search's default range of the whole day.
    COleDateTime now = COleDateTime::GetCurrentTime();
    // Month names come from this table rather than from Format, so the row reads the same whatever
    // the locale.
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // GetMonth counts from 1, hence the -1; the result has the form dd-Mon-yyyy 00:00:01.
    std::string date = std::string(now.Format("%d-").view()) + months[now.GetMonth() - 1]
                       + std::string(now.Format("-%Y 00:00:01").view());
    // The row keeps the listing's layout: a link with the name as its text, then the date and the
    // size, each padded with &nbsp;.
    return "<tr><td><a href=\"" + link + "\">" + name + "</a></td><td>&nbsp;" + date + "</td><td>&nbsp;&nbsp;" + size
           + "</td></tr>";
}

TEST(SdCardPages, NamesWithControlCharactersOrBackslashesAreListedEscapedAndLand)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    const std::string today(COleDateTime::GetCurrentTime().Format("/sd/%Y%m%d/record000/").view());
    // Listed as "a<LF>b.avi" and "<ESC>[2J.avi", kept as plain files.
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "lf.avi&size=100&name=a%0Ab.avi"), "ok\n");
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "esc.avi&size=100&name=%1B%5B2J.avi"), "ok\n");
    // Files whose own names hold a control character or a backslash.
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "ctl%01x.avi&size=100"), "ok\n");
    // %5C is a backslash within the file's own name on the card.
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "back%5Cslash.avi&size=100"), "ok\n");
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Search());
    // The list shows a line feed as \n and other control characters as \xNN, while a backslash is
    // shown as it is.
    const int lf = f.RowOf("a\\nb.avi"), esc = f.RowOf("\\x1B[2J.avi");
    const int ctl = f.RowOf("ctl\\x01x.avi"), back = f.RowOf("back\\slash.avi");
    ASSERT_GE(lf, 0);
    ASSERT_GE(esc, 0);
    ASSERT_GE(ctl, 0) << "a name with a control character is listed";
    ASSERT_GE(back, 0) << "a name with a backslash is listed";
    f.Select({lf, esc, ctl, back});
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    ASSERT_TRUE(WaitFor([&] { return !boxes.calls.empty(); }));
    EXPECT_EQ(boxes.calls.back().text, "Download the selected files finished.");
    // The control character becomes "_"; of a backslash's name the part
    // behind it is the file's.
    EXPECT_EQ(FilesIn(f.downloads.path()), (std::set<std::string>{"lf.avi", "esc.avi", "ctl_x.avi", "slash.avi"}));
    EXPECT_EQ(ReadFile(fs::path(f.downloads.path()) / "ctl_x.avi"), Fetch(f.cam, today + "ctl%01x.avi"));
    EXPECT_EQ(ReadFile(fs::path(f.downloads.path()) / "slash.avi"), Fetch(f.cam, today + "back%5Cslash.avi"));
}

TEST(SdCardPages, AFailedRowWithoutANameIsNamedByItsLink)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    // Unlike the tests above, this path stops at the day folder; the page set below is the folder
    // x under it.
    const std::string today(COleDateTime::GetCurrentTime().Format("/sd/%Y%m%d/").view());
    // Only here.avi exists on the card; gone.avi is listed but not there.
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "x/here.avi&size=100"), "ok\n");
    // The first row has an empty name between its link tags.
    std::string markup = TodayRow(today + "x/gone.avi", "", "1K") + TodayRow(today + "x/here.avi", "here.avi", "1K");
    // The markup is percent-escaped so that it travels as one query value; curl_free releases it.
    char* esc = curl_easy_escape(nullptr, markup.c_str(), static_cast<int>(markup.size()));
    ASSERT_FALSE(f.cam.get("/camsim/sd?page=" + today + "x/&markup=" + esc).empty());
    curl_free(esc);
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Search());
    // An empty string finds the row with no name.
    const int nameless = f.RowOf(""), here = f.RowOf("here.avi");
    ASSERT_GE(nameless, 0);
    ASSERT_GE(here, 0);
    f.Select({nameless, here});
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    ASSERT_TRUE(WaitFor([&] { return !boxes.calls.empty(); }));
    // With no name to show, the failure line names the row by its link.
    EXPECT_EQ(boxes.calls.back().text, "Download the selected files finished.\n1 of 2 files could not be downloaded:\n"
                                           + today
                                           + "x/gone.avi - it is no longer on the card\n"
                                             "They are left selected: Download tries them again.");
}

// The download folder cleaned away since the page showed is made again on
// Download; one whose parent is gone too, or that is a plain file now, is
// named as such, not as a folder without free names.
TEST(SdCardPages, AFolderThatIsGoneIsMadeAgainOrNamedAsGone)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Search());
    const int row = f.RowOf("REC_100000.avi");
    ASSERT_GE(row, 0);
    const fs::path folder = f.downloads.path();
    // Selects the row, clicks Download and waits for exactly one more box, whose text it returns,
    // or an empty string if no box has ever been shown.
    auto download = [&] {
        const size_t before = boxes.calls.size();
        f.Select({row});
        f.Click(IDC_SD_DOWNLOAD);
        EXPECT_TRUE(f.Idle());
        EXPECT_TRUE(WaitFor([&] { return boxes.calls.size() == before + 1; }));
        return boxes.calls.empty() ? std::string() : boxes.calls.back().text;
    };
    auto failed = [&](const std::string& why) {
        return "Download the selected files finished.\n1 of 1 files could not be downloaded:\nREC_100000.avi - " + why
               + "\nThey are left selected: Download tries them again.";
    };

    // Removes the folder the page showed; Download makes it again and the file lands in it.
    fs::remove_all(folder);
    EXPECT_EQ(download(), "Download the selected files finished.");
    EXPECT_EQ(FilesIn(folder.string()), (std::set<std::string>{"REC_100000.avi"}));

    // The stick pulled: the parent is gone as well, and nothing is made.
    fs::remove_all(folder.parent_path());
    EXPECT_EQ(download(), failed("the folder " + folder.string() + " is gone"));
    // The page does not make the missing parent.
    EXPECT_FALSE(fs::exists(folder.parent_path()));

    fs::create_directories(folder.parent_path());
    // A plain file now stands where the folder was.
    std::ofstream(folder) << "a file";
    EXPECT_EQ(download(), failed(folder.string() + " is a file now, not a folder"));
    // The page does not overwrite or remove that file.
    EXPECT_EQ(ReadFile(folder), "a file");
}

// A listing is read by its length: a NUL between rows hides none after it,
// and a NUL in a name shows escaped.
TEST(SdCardPages, NulBytesInAListingHideNoRow)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    const std::string today(COleDateTime::GetCurrentTime().Format("/sd/%Y%m%d/").view());
    for (const char* name : {"before.avi", "after1.avi", "after2.avi", "odd.avi"})
        ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "x/" + name + "&size=100"), "ok\n");
    // A string of one NUL byte.
    const std::string nul(1, '\0');
    // One NUL between the first two rows, two between the second and third, and one inside the
    // last row's name.
    std::string markup = TodayRow(today + "x/before.avi", "before.avi", "1K") + nul
                         + TodayRow(today + "x/after1.avi", "after1.avi", "1K") + nul + nul
                         + TodayRow(today + "x/after2.avi", "after2.avi", "1K")
                         + TodayRow(today + "x/odd.avi", "o" + nul + "dd.avi", "1K");
    // Passing the length makes curl_easy_escape encode each NUL as %00 instead of ending the
    // string at it.
    char* esc = curl_easy_escape(nullptr, markup.data(), static_cast<int>(markup.size()));
    ASSERT_FALSE(f.cam.get("/camsim/sd?page=" + today + "x/&markup=" + esc).empty());
    curl_free(esc);
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Search());
    std::vector<std::string> names = f.Names();
    // The NUL in the name is shown as \x00.
    for (const char* name : {"before.avi", "after1.avi", "after2.avi", "o\\x00dd.avi"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(SdCardPages, TooDeepAFolderIsSkippedAloneAndAPageTooLargeIsNamed)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    const std::string today(COleDateTime::GetCurrentTime().Format("/sd/%Y%m%d/").view());
    // Seven folders below the day: past the bound; the file after the
    // chain, in the same folder, is still found.
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "a/b/c/d/e/f/g/deep.avi&size=10"), "ok\n");
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "after.avi&size=10"), "ok\n");
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Search());
    std::vector<std::string> names = f.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "after.avi"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "deep.avi"), names.end());
    // after.avi plus the day's five recordings make six.
    EXPECT_EQ(f.List().GetItemCount(), 6);  // and the day's five recordings
    // The folder skipped is named.
    EXPECT_EQ(ItemText(f.files, IDC_SD_STATUS),
              "Folders nested too deeply were not read (1), the first: " + today + "a/b/c/d/e/f/");

    // A listing over the reply bound says so, and the rest is listed.
    ASSERT_FALSE(f.cam.get("/camsim/sd?page=" + today + "huge/&rows=200000").empty());
    // x.avi inside huge/ is never listed, so the count stays at six.
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + today + "huge/x.avi&size=10"), "ok\n");
    ASSERT_TRUE(f.Search());
    EXPECT_EQ(f.List().GetItemCount(), 6);
    EXPECT_EQ(ItemText(f.files, IDC_SD_STATUS), "The card's listing of " + today + "huge/ is too large to read.");
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(SdCardPages, TheBrowserLogsItsListingAndDownloadSteps)
{
    Boxes boxes;
    // Declared before f, so it is installed before the page opens and removed only after f is
    // destroyed, members going in reverse order.
    LogCapture capture;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    // Page 1 is the pictures page, where IMG_000000.jpg is listed.
    ASSERT_TRUE(f.Open(1));
    ASSERT_TRUE(f.Search());
    const int row = f.RowOf("IMG_000000.jpg");
    ASSERT_GE(row, 0);
    f.Select({row});
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    std::string all;
    // No line reports a stopped download, and none holds the login's password.
    for (const std::string& line : capture.Lines()) {
        all += line;
        EXPECT_EQ(line.find("download stopped"), std::string::npos) << line;
        EXPECT_EQ(line.find("admin:admin"), std::string::npos) << line;
    }
    // Fragments of the listing, time and download steps that the log must contain in some line.
    for (const char* text :
         {"ParseFiles : no start : -1", "ParseLine : <tr><td><a href=", "ParseLine ok: IMG_000000.jpg",
          "file (IMG_000000.jpg) modify time: (", "file (IMG_000000.jpg) modify time: 20",
          "file dir time: ", "download file connect ip", "downloading 1/1", "download ok IMG_000000.jpg"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
}

TEST(SdCardPages, SearchesKeepTheirDaysTimesAndKindsOnly)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    COleDateTime now = COleDateTime::GetCurrentTime();
    // Today at midnight; yesterday is one day before it.
    COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    COleDateTime yesterday = today - COleDateTimeSpan(1, 0, 0, 0);
    std::string day(today.Format("%Y%m%d").view());
    // The time camsim gives each stray file: 09:00 today, inside every range searched below.
    std::string at9(today.Format("%Y%m%d090000").view());
    // In time, but in folders whose names are no day in range: three days
    // back, one digit short (8 characters with the slash), one too many.
    std::string back3((today - COleDateTimeSpan(3, 0, 0, 0)).Format("%Y%m%d").view());
    for (const std::string& folder : {back3, day.substr(0, 7), day + "0"})
        ASSERT_EQ(f.cam.get("/camsim/sd?file=/sd/" + folder + "/record000/stray.avi&size=10&time=" + at9), "ok\n");
    ASSERT_TRUE(f.Open());

    // One search: which page, the date and time controls' values, the names expected in list order
    // and the first row's link.
    struct Case {
        int page;  // 0 recordings, 1 pictures
        COleDateTime from;
        int fromHour, fromMinute;
        COleDateTime to;
        int toHour, toMinute;
        std::vector<std::string> names;
        std::string firstLink;
    };
    const std::string yFolder = "/sd/" + std::string(yesterday.Format("%Y%m%d").view()) + "/";
    // Recordings from yesterday 10:16 to today 10:15 list yesterday's REC_101600 and REC_235959
    // first, then today's up to REC_101559; today's REC_101600 is out, because 10:15 ends at
    // 10:15:59.
    const Case cases[] = {
        // Across two day folders; 10:15 ends at 10:15:59, so 10:16:00 is
        // out; the index file at 01:00 is never a result.
        {0,
         yesterday,
         10,
         16,
         today,
         10,
         15,
         {"REC_101600.avi", "REC_235959.avi", "REC_000000.avi", "REC_100000.avi", "REC_101559.avi"},
         yFolder + "record000/REC_101600.avi"},
        {1,
         today,
         0,
         0,
         today,
         23,
         59,
         {"IMG_000000.jpg", "IMG_100000.jpg", "IMG_101559.jpg", "IMG_101600.jpg", "IMG_235959.jpg"},
         "/sd/" + day + "/images000/IMG_000000.jpg"},
    };
    for (const Case& c : cases) {
        // Each case works on its own page of the sd page set, shown before its controls are set.
        f.files = PageAt<CDlgServerFiles>(f.dlg, 4, c.page);
        ASSERT_NE(f.files, nullptr);
        f.files->ShowWindow(SW_SHOW);
        auto set = [&](int id, const COleDateTime& t) {
            static_cast<CDateTimeCtrl*>(f.files->GetDlgItem(id))->SetTime(t);
        };
        set(IDC_SD_START_DATE, c.from);
        set(IDC_SD_END_DATE, c.to);
        set(IDC_SD_START_TIME, COleDateTime(1899, 12, 30, c.fromHour, c.fromMinute, 0));
        set(IDC_SD_END_TIME, COleDateTime(1899, 12, 30, c.toHour, c.toMinute, 0));
        ASSERT_TRUE(f.Search());
        EXPECT_EQ(f.Names(), c.names) << c.page;
        // The first link is checked only when rows exist, so an empty result fails on the names
        // alone.
        if (f.List().GetItemCount() > 0) {
            EXPECT_EQ(std::string(f.List().GetItemText(0, 4).view()), c.firstLink) << c.page;
        }
    }
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(SdCardPages, DownloadIsRefusedWithoutASelectionOrAFolder)
{
    Boxes boxes;
    // The host window names no folder, so the page's download folder is empty.
    Fixture f({}, false);
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.Open());
    EXPECT_TRUE(f.files->DownloadFolder().IsEmpty());
    ASSERT_TRUE(f.Search());
    ASSERT_GT(f.List().GetItemCount(), 0);
    // Sent directly, not through Click, so no check that the button is enabled comes first.
    auto download = [&] { f.files->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SD_DOWNLOAD, BN_CLICKED), 0); };
    f.Select({});
    download();
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "No file selected.");
    // Without a folder the file would land at the root.
    f.Select({0});
    download();
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, "Failed to download the selected files.");
    // After the refusal the page is not left busy, and Search can still be used.
    EXPECT_FALSE(f.files->IsBusy());
    EXPECT_TRUE(f.files->GetDlgItem(IDC_SD_SEARCH)->IsWindowEnabled());
    // camsim's log shows no .avi request: no download began.
    for (const auto& l : LogLines(f.log))
        EXPECT_EQ(l.find(".avi"), std::string::npos) << l;
}

TEST(SdCardPages, InvalidRangesAreRefusedAndLeaveEveryControlEnabled)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.Open());
    auto set = [&](int id, int y, int mo, int d, int h, int mi) {
        COleDateTime t;
        t.SetDateTime(y, mo, d, h, mi, 0);
        static_cast<CDateTimeCtrl*>(f.files->GetDlgItem(id))->SetTime(t);
    };
    set(IDC_SD_START_DATE, 2026, 12, 10, 0, 0);
    set(IDC_SD_END_DATE, 2026, 12, 9, 0, 0);
    f.Click(IDC_SD_SEARCH);
    ASSERT_EQ(boxes.calls.size(), 1u);
    // The refusal shows both ends of the range as month/day/year.
    EXPECT_EQ(boxes.calls[0].text, "Invalid date.\n(12/10/2026 00:00:00 - 12/09/2026 00:00:00)");
    set(IDC_SD_END_DATE, 2026, 12, 10, 0, 0);
    set(IDC_SD_START_TIME, 1899, 12, 30, 10, 30);
    set(IDC_SD_END_TIME, 1899, 12, 30, 10, 15);
    f.Click(IDC_SD_SEARCH);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, "Invalid time.");
    // Both refusals leave every search control enabled.
    for (int id : {IDC_SD_SEARCH, IDC_SD_START_DATE, IDC_SD_START_TIME, IDC_SD_END_DATE, IDC_SD_END_TIME})
        EXPECT_TRUE(f.files->GetDlgItem(id)->IsWindowEnabled()) << id;
}

TEST(SdCardPages, StopEndsASlowDownloadAtOnceWithoutAFileOrABox)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.Open());
    std::string today(COleDateTime::GetCurrentTime().Format("/sd/%Y%m%d/").view());
    // A 4,000,000-byte file in today's recordings folder.
    ASSERT_FALSE(f.cam.get("/camsim/sd?file=" + today + "record000/slow.avi&size=4000000").empty());
    ASSERT_TRUE(f.Search());
    int slow = f.RowOf("slow.avi");
    // On failure, shows the first box or the status line to say why the file is missing.
    ASSERT_GE(slow, 0) << (boxes.calls.empty() ? ItemText(f.files, IDC_SD_STATUS) : boxes.calls[0].text);
    // camsim slows the transfer of slow.avi, so it is still running when Stop comes.
    ASSERT_FALSE(f.cam.fault("match=slow.avi&rate=100000").empty());
    f.Select({slow});
    f.Click(IDC_SD_DOWNLOAD);
    // Once the transfer runs, the status shows the file's share.
    EXPECT_TRUE(WaitFor(
        [&] {
            // Waits until the status reads "Downloading files... ( 1 / 1 ) " followed by a
            // percentage other than " 0%", so bytes have arrived.
            std::string status = ItemText(f.files, IDC_SD_STATUS);
            return status.rfind("Downloading files... ( 1 / 1 ) ", 0) == 0 && status.back() == '%'
                   && status.find(" 0%") == std::string::npos;
        },
        10000))
        << ItemText(f.files, IDC_SD_STATUS);
    auto t0 = std::chrono::steady_clock::now();
    // SendMessage returns only once the page has handled Stop, so the time measured is the time
    // the handler took.
    f.Click(IDC_SD_STOP);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(seconds, 2.0);
    EXPECT_FALSE(f.files->IsBusy());
    // The predicate never holds, so this pumps messages for the full 300 before the checks,
    // letting any late message from the stopped transfer arrive.
    vxw::PumpUntil([] { return false; }, 300);
    // The stopped file leaves neither a part file nor a partial file.
    EXPECT_TRUE(FilesIn(f.downloads.path()).empty());
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(f.files->GetDlgItem(IDC_SD_SEARCH)->IsWindowEnabled());
}

TEST(SdCardPages, StopEndsASearchOnAHangingCardAtOnce)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.Open());
    std::string today(COleDateTime::GetCurrentTime().Format("/sd/%Y%m%d/").view());
    // The top page answers; the day's folder never does.
    ASSERT_FALSE(f.cam.fault("match=" + today + "&hang=1").empty());
    f.Click(IDC_SD_SEARCH);
    // The search runs in the background; the click returns while the page is busy.
    EXPECT_TRUE(f.files->IsBusy());
    // "1 folders read" shows the top page has been read and the search is waiting on the day's
    // folder.
    EXPECT_TRUE(
        WaitFor([&] { return ItemText(f.files, IDC_SD_STATUS).find("1 folders read") != std::string::npos; }, 10000))
        << ItemText(f.files, IDC_SD_STATUS);
    auto t0 = std::chrono::steady_clock::now();
    f.Click(IDC_SD_STOP);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2.0);
    EXPECT_FALSE(f.files->IsBusy());
    // The hang is lifted before the pump, so a late reply cannot hold the next search.
    ASSERT_FALSE(f.cam.fault("clear=1").empty());
    vxw::PumpUntil([] { return false; }, 300);
    // The stopped search adds no rows.
    EXPECT_EQ(f.List().GetItemCount(), 0);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(f.files->GetDlgItem(IDC_SD_SEARCH)->IsWindowEnabled());
    // The page searches again as usual.
    ASSERT_TRUE(f.Search());
    // Five recordings, as in the first test, show the page searches normally after the stop.
    EXPECT_EQ(f.List().GetItemCount(), 5);
}

TEST(SdCardPages, DestroyingThePageMidDownloadJoinsItsWorker)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Search());
    ASSERT_GT(f.List().GetItemCount(), 1);
    // Every REC_ file is slowed, so both downloads are still running when the page is closed.
    ASSERT_FALSE(f.cam.fault("match=REC_&rate=5000").empty());
    f.Select({0, 1});
    f.Click(IDC_SD_DOWNLOAD);
    // Pumps messages for the full 500 so the downloads have begun.
    vxw::PumpUntil([] { return false; }, 500);
    // The page is destroyed mid-transfer; Close has to return with the transfers ended.
    f.Close();
    // The interrupted downloads leave nothing in the folder.
    EXPECT_TRUE(FilesIn(f.downloads.path()).empty());
}

TEST(SdCardPages, AHostileCardNeitherLoopsNorLeavesTheCardNorItsFolder)
{
    Boxes boxes;
    Fixture f;
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    COleDateTime now = COleDateTime::GetCurrentTime();
    std::string day(now.Format("%Y%m%d").view());
    std::string today = "/sd/" + day + "/";
    std::string date(now.Format("%d-").view());
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The same date as TodayRow builds, dd-Mon-yyyy 00:00:01 of today.
    date += std::string(months[now.GetMonth() - 1]) + std::string(now.Format("-%Y 00:00:01").view());
    auto row = [&](const std::string& link, const std::string& name, const std::string& size) {
        return "<tr><td><a href=\"" + link + "\">" + name + "</a></td><td>&nbsp;" + date + "</td><td>&nbsp;&nbsp;"
               + size + "</td></tr>";
    };
    // Replaces the listing camsim serves for page with markup, escaped as one query value.
    auto setPage = [&](const std::string& page, const std::string& markup) {
        char* esc = curl_easy_escape(nullptr, markup.c_str(), static_cast<int>(markup.size()));
        std::string r = f.cam.get("/camsim/sd?page=" + page + "&markup=" + esc);
        curl_free(esc);
        return r;
    };
    // The size column of a folder's row.
    const std::string dir = "[DIRECTORY]";
    // The top page names today's folder three times: its real path, a link back to /sd/ itself,
    // and a link to another host.
    ASSERT_FALSE(setPage("/sd/", row(today, day + "/", dir) + row("/sd/", day + "/", dir)
                                     + row("http://127.0.0.1:1/sd/", day + "/", dir))
                     .empty());
    // Today's page links to itself, its parent, a loop, and the reboot CGI both as a folder and as
    // a file; the file rows name downloads that climb out, start at the root, hold a backslash,
    // run to 300 characters, or repeat one name for two files.
    ASSERT_FALSE(setPage(today, row("./", "self/", dir) + row("../", "up/", dir) + row(today + "loop/", "loop/", dir)
                                    + row("/cgi-bin/hi3510/sysreboot.cgi", "reboot/", dir)
                                    + row("/cgi-bin/hi3510/sysreboot.cgi", "reboot.avi", "1K")
                                    + row(today + "f/a.avi", "../../x", "1K") + row(today + "f/b.avi", "/abs/y", "1K")
                                    + row(today + "f/c.avi", "a\\b", "1K")
                                    + row(today + "f/d.avi", std::string(300, 'n') + ".avi", "1K")
                                    + row(today + "f/e.avi", "twice.avi", "1K")
                                    + row(today + "g/e.avi", "twice.avi", "1K") + row(today + "big/", "big/", dir)
                                    + row(today + "huge/", "huge/", dir))
                     .empty());
    // loop/ links back to today and to itself.
    ASSERT_FALSE(setPage(today + "loop/", row(today, "back/", dir) + row(today + "loop/", "again/", dir)).empty());
    // More rows than the browser keeps, and a page larger than any reply it
    // takes.
    ASSERT_FALSE(f.cam.get("/camsim/sd?page=" + today + "big/&rows=30000").empty());
    ASSERT_FALSE(f.cam.get("/camsim/sd?page=" + today + "huge/&rows=200000").empty());
    for (const char* p : {"f/a.avi", "f/b.avi", "f/c.avi", "f/d.avi", "f/e.avi", "g/e.avi"})
        ASSERT_FALSE(f.cam.get("/camsim/sd?file=" + today + p + "&size=2000").empty());
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Search());
    int rows = f.List().GetItemCount();
    // The list is capped at 20000 rows, fewer than the big page alone holds.
    EXPECT_EQ(rows, 20000);
    // The results are cut short, and the page says so.
    EXPECT_NE(ItemText(f.files, IDC_SD_STATUS).find("only the first"), std::string::npos);

    // Each log line begins with the method and the target, read as the first two words.
    std::vector<std::string> before = LogLines(f.log);
    std::map<std::string, int> reads;
    for (const auto& l : before) {
        std::istringstream in(l);
        std::string method, target;
        in >> method >> target;
        // Every /sd target is requested once, so no loop or self link led to a folder being read
        // twice.
        if (target.rfind("/sd", 0) == 0)
            ++reads[target];
        EXPECT_EQ(target.find("sysreboot"), std::string::npos) << l;
    }
    for (const auto& [target, n] : reads)
        EXPECT_EQ(n, 1) << target;

    // Download the hostile rows (the first ones in page order) and a few
    // of the big page's.
    std::vector<int> pick;
    // The first nine rows in page order: the card's odd rows and a few of the big page's.
    for (int i = 0; i < 9; ++i)
        pick.push_back(i);
    f.Select(pick);
    f.Click(IDC_SD_DOWNLOAD);
    ASSERT_TRUE(f.Idle());
    std::set<std::string> got = FilesIn(f.downloads.path());
    // No name holds a slash, so each file lies directly in the download folder.
    for (const auto& name : got)
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
    // "../../x" lands as x and "/abs/y" as y.
    EXPECT_TRUE(got.count("x"));
    EXPECT_TRUE(got.count("y"));
    // Of "a\b" only the part behind the backslash, b, is kept.
    EXPECT_TRUE(got.count("b"));
    EXPECT_TRUE(got.count("twice.avi"));
    // The second file named twice.avi is numbered instead of overwriting the first.
    EXPECT_TRUE(got.count("twice (2).avi"));
    // The 300-character name arrives cut short with its extension; the big
    // page's rows name files that are not there and leave nothing.
    EXPECT_EQ(got.size(), 6u);
    auto longName = std::find_if(got.begin(), got.end(), [](const std::string& n) { return n.rfind("nnnn", 0) == 0; });
    ASSERT_NE(longName, got.end());
    // The 300-character name is cut to at most 200 characters and keeps .avi at its end.
    EXPECT_LE(longName->size(), 200u);
    EXPECT_EQ(longName->substr(longName->size() - 4), ".avi");
    // The sandbox holds only the folder chain and the downloaded files, so nothing landed in a or
    // a/b.
    std::set<std::string> sandbox{"a", "a/b", "a/b/files"};
    for (const auto& name : got)
        sandbox.insert("a/b/files/" + name);
    EXPECT_EQ(FilesIn(f.sandbox.path()), sandbox);
    // The name that began at the root did not land at /abs/y.
    EXPECT_FALSE(fs::exists("/abs/y"));
    // Nothing but the login's probes and the card was asked.
    for (const auto& l : LogLines(f.log)) {
        std::istringstream in(l);
        std::string method, target;
        in >> method >> target;
        EXPECT_EQ(target.find("sysreboot"), std::string::npos) << l;
        EXPECT_EQ(target.find("//"), std::string::npos) << l;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Hands startup and the test run to dialog_tests::Main.
    return dialog_tests::Main(argc, argv);
}
