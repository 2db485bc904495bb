// Hostile skin files opened by a skinned dialog: each one loads with every
// size in bounds or is refused with the "Failed to load skin" box, quickly,
// without a hang or a burst of memory, and never leaves a window behind that
// a person could not close.
#include "skin_test_util.h"
#include "window_test_util.h"

#include "ui/controls/CDialogBase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

using namespace skintest;

namespace {

// Id of the dialog template that FillModule registers and HostileDlg opens.
enum : UINT { IDD_HOSTILE = 2300 };

// A 100 x 60 popup dialog with a caption, a system menu and a modal frame.
void FillModule(vxw::ResourceModule& m)
{
    vxw::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 100;
    t.cy = 60;
    t.caption = "template caption";
    m.AddDialog(IDD_HOSTILE, t);
}

class HostileDlg : public CDialogBase {
public:
    // Puts a TestSkin over folder in the dialog's skin pointer and names the skin file; DoModal
    // later opens the dialog with these.
    HostileDlg(const std::string& skinFile, const std::string& folder) : CDialogBase(IDD_HOSTILE)
    {
        m_pSkin = new TestSkin(folder);
        m_strSkinFile = skinFile.c_str();
    }
    // Lets the row checks read the skin after DoModal has returned.
    CSkin& Skin() { return *m_pSkin; }
};

// The largest the process's resident memory has been, in MB.
long PeakMb()
{
    // Reads tokens until VmHWM: and takes the number after it in kB; the result is 0 MB when the
    // key is absent.
    std::ifstream status("/proc/self/status");
    std::string key;
    long kb = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kb;
            break;
        }
    }
    return kb / 1024;
}

// CPU time of the calling thread only, so waiting and other processes do not count.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320 and inversion at both ends, as PNG
// chunks use. 0u - (c & 1u) is all ones exactly when the low bit is set.
uint32_t Crc32(const unsigned char* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A small PNG whose header claims 30000 x 30000 pixels.
std::vector<unsigned char> PictureBomb()
{
    // A valid 4 x 4 PNG whose IHDR chunk is then rewritten.
    std::vector<unsigned char> png = PictureBytes({"aaaa", "aaaa", "aaaa", "aaaa"});
    // Stores v big-endian, the byte order of PNG integers.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    // Width and height sit at bytes 16 and 20, after the 8-byte signature, the 4-byte length and
    // the 4-byte type.
    put(16, 30000);  // IHDR width and height, then its checksum
    put(20, 30000);
    // The checksum at byte 29 covers the type and the 13 data bytes, 17 bytes from offset 12, so
    // the altered chunk still passes its check.
    put(29, Crc32(&png[12], 17));
    return png;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Unlike the skins of the skin-file tests, these have no XML declaration; every one has a title
// and one background.
std::string Skin(const std::string& background, const std::string& rest = std::string())
{
    return "<skin><title>Hostile</title><background>" + background + "</background>" + rest + "</skin>";
}

// The window's own rectangle, 40 x 30: a skin that gives the window no size
// is refused.
const std::string kWindow = "<rect left=\"0\" top=\"0\" right=\"40\" bottom=\"30\"/>";

// Background children with the picture first, then the 40 x 30 window rect by default.
std::string Bg(const std::string& children = kWindow, const char* image = "bg.png")
{
    return std::string("<image>") + image + "</image>" + children;
}

// The headers of a 24-bit BMP of 5000 x 5000 pixels, and no pixels: 58
// bytes that would decode to a picture of 100 MB.
std::vector<unsigned char> LyingBmp()
{
    // A 14-byte file header and a 40-byte info header make 54 bytes; 4 more bytes bring the file
    // to 58.
    std::vector<unsigned char> bmp(58, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // Integers here are little-endian. The file size is at byte 2 and the pixel offset at byte 10.
    put(2, static_cast<uint32_t>(bmp.size()));
    put(10, 54);  // the pixels would follow the headers
    put(14, 40);
    // Width at byte 18 and height at byte 22.
    put(18, 5000);
    put(22, 5000);
    // One colour plane at byte 26, 24 bits per pixel at byte 28; no compression, since bytes
    // 30..33 stay zero.
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

// Width and height of the desktop work area, which bounds every shown window and which the checks
// use as the clamp for oversized sizes.
struct Work {
    int w, h;
};

// An xml starting with @ names an existing file that is opened as it is, instead of text to write.
struct HostileRow {
    const char* name;
    std::string xml;  // the skin file's text; empty: no skin file at all
    bool loads;
    std::function<void(CSkin&, Work)> check;  // what a loaded skin holds
};

class HostileSkins : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered once per process; each test makes it the current resource handle again.
        static HINSTANCE module = vxw::RegisterResourceModule("ui-test-hostile", &FillModule);
        AfxSetResourceHandle(module);
        folder = dir.file("skin");
        // The skin folder holds what a skin may name. outside.png sits one level up, so ../ and
        // link.png lead out of the folder, while inner.png links to a file that stays inside it.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_TRUE(WritePicture(folder + "/bg.png", std::vector<std::string>(30, std::string(40, 'a'))));
        ASSERT_TRUE(WritePicture(dir.file("outside.png"), {"bb", "bb"}));
        ASSERT_EQ(::symlink("../outside.png", (folder + "/link.png").c_str()), 0);
        ASSERT_EQ(::mkdir((folder + "/shared").c_str(), 0700), 0);
        ASSERT_TRUE(WritePicture(folder + "/shared/bg.png", std::vector<std::string>(30, std::string(40, 'b'))));
        ASSERT_EQ(::symlink("shared/bg.png", (folder + "/inner.png").c_str()), 0);
        WriteBytes(folder + "/lie.bmp", LyingBmp());
        // Neither FIFO ever gets a writer, so a reader that opens one and blocks would wait
        // forever.
        ASSERT_EQ(::mkfifo((folder + "/skin.fifo").c_str(), 0600), 0);
        // A skin file of 2 MB: a good skin and a long comment.
        WriteText(folder + "/huge.xml", Skin(Bg()) + "<!--" + std::string(2 * 1024 * 1024, '-') + "-->");
        ASSERT_EQ(::mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
        std::ofstream(folder + "/big.png").close();
        // Extending an empty file this way gives 40 MB that read as zeros.
        ASSERT_EQ(::truncate((folder + "/big.png").c_str(), 40L * 1024 * 1024), 0);
        WriteBytes(folder + "/bomb.png", PictureBomb());
        // 20 bytes: the PNG signature, two NULs and text. The length is passed so the NULs are
        // kept.
        WriteText(folder + "/garbage.xml", std::string("\x89PNG\r\n\x1a\n\0\0garbage<<<", 20));
        // Records each message box's text and answers IDOK, so a refused skin neither blocks the
        // run nor goes unseen.
        vxw::test::SetMessageBoxHook([this](const vxw::test::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
        RECT rc{};
        // The work area bounds every loaded window and is the size that clamped values are
        // expected to reach.
        ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &rc, 0));
        work = {rc.right - rc.left, rc.bottom - rc.top};
    }
    void TearDown() override
    {
        vxw::test::SetMessageBoxHook(nullptr);
        vxw::test::SetModalDialogHook(nullptr);
    }

    vxtest::TempDir dir;
    std::string folder;
    std::vector<std::string> boxes;
    Work work{};
};

TEST_F(HostileSkins, EachLoadsInBoundsOrIsRefusedQuicklyAndNoWindowIsLeftThatCannotClose)
{
    const std::string grid = "<top_left left=\"0\" top=\"0\" right=\"4\" bottom=\"4\"/>";
    // Each button's image is named just x, so that 20000 entries stay small.
    std::string manyButtons = "<buttons>";
    // Short entries, so that the file stays within the 1 MB of a skin file.
    for (int i = 0; i < 20000; ++i)
        manyButtons += "<button name=\"b" + std::to_string(i) + "\"><image>x</image></button>";
    manyButtons += "</buttons>";
    std::string deep = "<labels>";
    // 5000 label elements, each nested inside the one before.
    for (int i = 0; i < 5000; ++i)
        deep += "<label name=\"d\">";
    for (int i = 0; i < 5000; ++i)
        deep += "</label>";
    deep += "</labels>";
    // Each entity repeats the one before 16 times, starting from 32 characters: a is 32, b 512, c
    // 8192, d 131072 and e 2,097,152 characters.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE skin [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>";
    // 100000 bytes, used for the title, a label's text and a font name.
    const std::string huge(100000, 'x');

    const HostileRow rows[] = {
        {"a window of 20000 x 20000", Skin(Bg("<rect left=\"0\" top=\"0\" right=\"20000\" bottom=\"20000\"/>")), true,
         [](CSkin& s, Work w) {
             // A window larger than the work area is expected to be cut to exactly its size.
             EXPECT_EQ(s.GetBackground()->rect.width, w.w);
             EXPECT_EQ(s.GetBackground()->rect.height, w.h);
         }},
        {"a minimum size of 30000 x 30000", Skin(Bg("<min_size w=\"30000\" h=\"30000\"/>" + kWindow)), true,
         [](CSkin& s, Work w) {
             EXPECT_EQ(s.GetBackground()->min_size.w, w.w);
             EXPECT_EQ(s.GetBackground()->min_size.h, w.h);
         }},
        {"a rect reaching INT_MAX", Skin(Bg("<rect left=\"0\" top=\"0\" right=\"2147483647\" bottom=\"2147483647\"/>")),
         false, nullptr},
        {"a rect from INT_MIN to INT_MAX",
         Skin(Bg("<rect left=\"-2147483648\" top=\"0\" right=\"2147483647\" bottom=\"10\"/>")), false, nullptr},
        {"a number beyond any int", Skin(Bg("<min_size w=\"99999999999999999999\" h=\"1\"/>")), false, nullptr},
        {"a button of 12000 x 12000 fitted to its region",
         Skin(Bg(kWindow + grid), "<buttons><button name=\"big\" fit_transparent_region=\"true\" transparent=\"true\">"
                        "<image>bg.png</image><rect left=\"0\" top=\"0\" right=\"12000\" bottom=\"12000\"/>"
                        "</button><button name=\"wild\"><image>bg.png</image>"
                        "<rect left=\"-2147483648\" top=\"0\" right=\"2147483647\" bottom=\"1\"/></button></buttons>"),
         true,
         [](CSkin& s, Work w) {
             ASSERT_NE(s.GetButton("big"), nullptr);
             EXPECT_EQ(s.GetButton("big")->rect.width, w.w);
             EXPECT_EQ(s.GetButton("big")->rect.height, w.h);
             // A button whose width overflows int is not loaded.
             EXPECT_EQ(s.GetButton("wild"), nullptr);  // out of range: not loaded
         }},
        {"pieces beyond their picture",
         Skin(Bg(kWindow + "<fill_center left=\"30\" top=\"-5\" right=\"50000\" bottom=\"50000\"/>")), true,
         [](CSkin& s, Work) {
             // A fill_center reaching beyond the 40 x 30 picture is clamped to it. Top goes from
             // -5 to 0, right and bottom from 50000 to 40 and 30, and left stays 30.
             const ST_SKIN_RECT& fc = s.GetBackground()->fill_center;
             EXPECT_EQ(fc.left, 30);
             EXPECT_EQ(fc.top, 0);
             EXPECT_EQ(fc.right, 40);
             EXPECT_EQ(fc.bottom, 30);
         }},
        {"a FIFO as the picture", Skin(Bg(kWindow, "pipe.png")), false, nullptr},
        {"a picture out of the folder by ../", Skin(Bg(kWindow, "../outside.png")), false, nullptr},
        {"a picture out of the folder by a link", Skin(Bg(kWindow, "link.png")), false, nullptr},
        {"a picture by a link inside the folder", Skin(Bg(kWindow, "inner.png")), true,
         [](CSkin& s, Work) { EXPECT_EQ(s.GetBackground()->rect.width, 40); }},
        {"a picture by an absolute path", Skin(Bg(kWindow, "/etc/hostname")), false, nullptr},
        {"a picture file of 40 MB", Skin(Bg(kWindow, "big.png")), false, nullptr},
        {"a picture that claims 30000 x 30000 pixels", Skin(Bg(kWindow, "bomb.png")), false, nullptr},
        {"a BMP of 58 bytes that claims 5000 x 5000 pixels", Skin(Bg(kWindow, "lie.bmp")), false, nullptr},
        {"every size 0", Skin(Bg("<min_size w=\"0\" h=\"0\"/><rect left=\"0\" top=\"0\" right=\"0\" bottom=\"0\"/>")),
         false, nullptr},
        {"no window rect at all", Skin(Bg("")), false, nullptr},
        {"a window of negative size", Skin(Bg("<rect left=\"50\" top=\"40\" right=\"10\" bottom=\"5\"/>")), false,
         nullptr},
        {"a window one pixel high", Skin(Bg("<rect left=\"0\" top=\"0\" right=\"40\" bottom=\"1\"/>")), true,
         [](CSkin& s, Work) { EXPECT_EQ(s.GetBackground()->rect.height, 1); }},
        {"controls partly off the window keep their place and size",
         Skin(Bg(), "<buttons><button name=\"b\"><image>bg.png</image>"
                    "<rect left=\"-5\" top=\"-3\" right=\"20\" bottom=\"10\"/></button></buttons>"
                    "<labels><label name=\"l\"><rect left=\"30\" top=\"25\" right=\"60\" bottom=\"45\"/></label>"
                    "</labels><rects><rect name=\"r\" left=\"-40\" top=\"0\" right=\"-10\" bottom=\"8\"/></rects>"),
         true,
         [](CSkin& s, Work) {
             ASSERT_NE(s.GetButton("b"), nullptr);
             const ST_SKIN_RECT& b = s.GetButton("b")->rect;
             // Off-window controls keep their signed sides: width 20 - (-5) = 25 and height 10 -
             // (-3) = 13.
             EXPECT_EQ(std::vector<int>({b.left, b.top, b.right, b.bottom, b.width, b.height}),
                       std::vector<int>({-5, -3, 20, 10, 25, 13}));
             ASSERT_NE(s.GetLabel("l"), nullptr);
             EXPECT_EQ(s.GetLabel("l")->rect.right, 60);
             ASSERT_NE(s.GetRect("r"), nullptr);
             EXPECT_EQ(s.GetRect("r")->left, -40);
             EXPECT_EQ(s.GetRect("r")->width, 30);
         }},
        {"the skin file is a FIFO", "@" + folder + "/skin.fifo", false, nullptr},
        {"the skin file is a device without end", "@/dev/zero", false, nullptr},
        {"a skin file of 2 MB", "@" + folder + "/huge.xml", false, nullptr},
        {"no skin file", "", false, nullptr},
        {"a file that is no XML", "@" + folder + "/garbage.xml", false, nullptr},
        {"the wrong root", "<skins><title>T</title><background><image>bg.png</image></background></skins>", false,
         nullptr},
        {"labels nested 5000 deep", Skin(Bg(), deep), true, nullptr},
        {"entities that expand a million fold", laughs + Skin(Bg(), "<labels><label name=\"l\" title=\"&e;\"/></labels>"),
         true,
         [](CSkin& s, Work) {
             ASSERT_NE(s.GetLabel("l"), nullptr);
             // However far the entity expands, the label text keeps at most 63 bytes.
             EXPECT_LE(std::string(s.GetLabel("l")->text).size(), 63u);
         }},
        {"20000 buttons", Skin(Bg(), manyButtons), true,
         [](CSkin& s, Work) { EXPECT_NE(s.GetButton("b19999"), nullptr); }},
        {"over-long texts",
         "<skin><title>" + huge + "</title><background><image>bg.png</image>" + kWindow
             + "</background><labels><label name=\"l\" "
             "title=\"" + huge + "\" font_name=\"" + huge + "\" font_size=\"2000000000\"/></labels></skin>",
         true,
         [](CSkin& s, Work) {
             EXPECT_EQ(std::string(s.GetTitle()->text), std::string(63, 'x'));
             ASSERT_NE(s.GetLabel("l"), nullptr);
             EXPECT_EQ(std::string(s.GetLabel("l")->text).size(), 63u);
             // A font size of 2000000000 must come out at 500 or less.
             EXPECT_LE(s.GetLabel("l")->font_size, 500);
         }},
        {"attributes of the wrong type",
         Skin(Bg("<min_size w=\"wide\" h=\"#10\"/><rect left=\"x\" top=\"0.5\" right=\"12px\" bottom=\"9 rows\"/>")),
         true,
         [](CSkin& s, Work) {
             // Read as atoi reads them: no number is 0, a number ends at
             // the first other character.
             EXPECT_EQ(s.GetBackground()->min_size.w, 0);
             // atoi stops at the #, so "#10" reads as 0; likewise "0.5" gives a top of 0.
             EXPECT_EQ(s.GetBackground()->min_size.h, 0);
             EXPECT_EQ(s.GetBackground()->rect.left, 0);
             EXPECT_EQ(s.GetBackground()->rect.right, 12);
             EXPECT_EQ(s.GetBackground()->rect.bottom, 9);
         }},
    };

    for (const HostileRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::string file = dir.file("absent.xml");
        // An empty xml keeps absent.xml, which is never written, and so stands for the row without
        // a skin file.
        if (!row.xml.empty() && row.xml[0] == '@') {
            file = row.xml.substr(1);  // a file of its own
        } else if (!row.xml.empty()) {
            file = folder + "/skin.xml";
            WriteText(file, row.xml);
        }
        boxes.clear();
        HostileDlg dlg(file, folder);
        bool shown = false;
        CRect rc;
        // Runs while the modal dialog is up. It records whether the dialog is visible and where it
        // is, then closes it with WM_CLOSE, after which DoModal is expected to return IDCANCEL.
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            shown = d.IsWindowVisible() != FALSE;
            d.GetWindowRect(&rc);
            // The way out of a skinned window, as Alt+F4 or its close button gives it.
            d.SendMessage(WM_CLOSE);
        });
        // VmHWM only grows, so the difference measured after DoModal is this row's peak growth.
        const long memoryBefore = PeakMb();
        const double cpuBefore = ThreadCpuSeconds();
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        const double took = ThreadCpuSeconds() - cpuBefore;
        // The hook captures this iteration's locals, so it is removed before they go out of scope.
        vxw::test::SetModalDialogHook(nullptr);

        // A second is the aim. The work is the GUI thread's, so its own CPU
        // time is measured: a busy machine does not stretch it, and the
        // bound leaves room for the checked builds while still catching the
        // many seconds an uncut size took.
        EXPECT_LT(took, 5.0) << "CPU seconds";
        EXPECT_LT(PeakMb() - memoryBefore, 400) << "MB more at the peak";
        // Whatever happened, the dialog's window must be gone once DoModal has returned.
        EXPECT_FALSE(::IsWindow(dlg.GetSafeHwnd()));
        if (row.loads) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(shown);
            // A loaded skin's window must fit inside the work area.
            EXPECT_LE(rc.Width(), work.w);
            EXPECT_LE(rc.Height(), work.h);
            if (row.check)
                row.check(dlg.Skin(), work);
        } else {
            // A refused skin gives exactly one box, with this text.
            EXPECT_EQ(boxes, std::vector<std::string>{"Failed to load skin"});
            EXPECT_FALSE(shown) << "a window without its skin was shown";
        }
    }
}

}  // namespace

VX_UI_TEST_MAIN()
