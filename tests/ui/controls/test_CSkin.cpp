// The skin engine: reading skin files (a table of files and what they give),
// reloading, copies, and the background grid drawn pixel by pixel.
#include "skin_test_util.h"

#include "utility/vx_log.h"

#include <fstream>
#include <functional>

using namespace skintest;

namespace {

// Holds every line that the log function receives, so that tests can search them. SetUp empties
// it, and each table case empties it again.
std::vector<std::string> g_logLines;
// Installed as the log function in SetUp. The length bounds the copy, so the line need not end in
// a null.
void CaptureLog(int, const char* line, int length)
{
    g_logLines.emplace_back(line, static_cast<size_t>(length));
}

// A 5x5 picture: 2x2 corners, a one-pixel centre cross.
const std::vector<std::string> kGrid = {
    "aabcc", "aabcc", "ddeff", "gghii", "gghii",
};
// Pieces of kGrid: the whole 5 x 5 picture, and four 2 x 2 corners at x 0..2 or 3..5 and y 0..2 or
// 3..5. The centre is the pixel at (2, 2), so column 2 and row 2 hold the edges b, d, f and h
// between the corners.
const char* kGridRects = "<rect left=\"0\" top=\"0\" right=\"5\" bottom=\"5\"/>"
                         "<top_left left=\"0\" top=\"0\" right=\"2\" bottom=\"2\"/>"
                         "<top_right left=\"3\" top=\"0\" right=\"5\" bottom=\"2\"/>"
                         "<bottom_left left=\"0\" top=\"3\" right=\"2\" bottom=\"5\"/>"
                         "<bottom_right left=\"3\" top=\"3\" right=\"5\" bottom=\"5\"/>"
                         "<fill_center left=\"2\" top=\"2\" right=\"3\" bottom=\"3\"/>";

// Wraps elements in an XML declaration and a skin root.
std::string Skin(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skin>" + inner + "</skin>";
}

// A background that names grid.png, with kGridRects as its pieces by default; attrs goes into the
// opening tag.
std::string Background(const std::string& attrs = "", const std::string& children = kGridRects)
{
    return "<background " + attrs + "><image>grid.png</image>" + children + "</background>";
}

class SkinFiles : public ::testing::Test {
protected:
    // Each test gets grid.png in its temporary folder, an empty log, the capturing function and
    // log level 6. The previous function and level are kept, and TearDown restores them.
    void SetUp() override
    {
        ASSERT_TRUE(WritePicture(dir.file("grid.png"), kGrid));
        g_logLines.clear();
        previous = vx_log_set_log_func(CaptureLog);
        previousLevel = vx_log_set_level(6);
    }
    void TearDown() override
    {
        vx_log_set_log_func(previous);
        vx_log_set_level(previousLevel);
    }
    // Writes text to a file in the temporary folder and returns that file's full path, which is
    // what LoadSkin takes.
    std::string Write(const std::string& name, const std::string& text)
    {
        WriteText(dir.file(name), text);
        return dir.file(name);
    }
    // True when any captured line contains part.
    bool Logged(const std::string& part) const
    {
        for (const auto& l : g_logLines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    vxtest::TempDir dir;
    vx_log_func previous = nullptr;
    int previousLevel = 0;
};

// One table row: the skin file's text, LoadSkin's expected result (1 or 0), and an optional check
// run on the skin afterwards.
struct FileCase {
    const char* what;
    std::string xml;
    int loads;
    std::function<void(TestSkin&)> check;
};

TEST_F(SkinFiles, TableOfSkinFiles)
{
    const std::string title = "<title>Main</title>";
    // 70 bytes, more than the 63 that a title keeps.
    const std::string longText(70, 'x');
    // 61 ASCII bytes and a three-byte character: cut before the character.
    const std::string utf8Text = std::string(61, 'y') + "\xE2\x82\xAC" + "zz";
    // 300 bytes, too long for a stored image path.
    const std::string longName(300, 'n');
    const std::vector<FileCase> cases = {
        {"title and an image only", Skin(title + "<background><image>grid.png</image></background>"), 1,
         [](TestSkin& s) {
             EXPECT_STREQ(s.GetTitle()->text, "Main");
             // Without rect, corner or min_size elements, the background's pieces stay zero.
             EXPECT_EQ(s.GetBackground()->rect.width, 0);
             EXPECT_EQ(s.GetBackground()->top_left.right, 0);
             EXPECT_EQ(s.GetBackground()->min_size.w, 0);
         }},
        {"minimum size", Skin(title + Background("", "<min_size w=\"300\" h=\"200\"/>")), 1,
         [](TestSkin& s) {
             EXPECT_EQ(s.GetBackground()->min_size.w, 300);
             EXPECT_EQ(s.GetBackground()->min_size.h, 200);
         }},
        {"background before the title", Skin(Background() + title), 1,
         [](TestSkin& s) {
             EXPECT_STREQ(s.GetTitle()->text, "Main");
             EXPECT_EQ(s.GetBackground()->fill_center.left, 2);
             EXPECT_EQ(s.GetBackground()->fill_center.width, 1);
         }},
        {"rect before the image is not found",
         Skin(title
              + "<background><rect left=\"1\" top=\"2\" right=\"3\" bottom=\"4\"/><image>grid.png</image>"
                "<top_left left=\"0\" top=\"0\" right=\"2\" bottom=\"2\"/></background>"),
         1,
         [](TestSkin& s) {
             // The rect written before image stays 0, while the top_left written after image is
             // read.
             EXPECT_EQ(s.GetBackground()->rect.right, 0);
             EXPECT_EQ(s.GetBackground()->top_left.right, 2);
         }},
        {"background flags and colours", Skin(title + Background("transparent=\"TRUE\" transparent_color=\"#FF0000\"")),
         1,
         [](TestSkin& s) {
             EXPECT_EQ(s.GetBackground()->transparent, 1);
             EXPECT_EQ(s.GetBackground()->transparent_color, RGB(255, 0, 0));
         }},
        {"colours without # or with bad digits are black",
         Skin(title + Background()
              + "<labels><label name=\"a\" color=\"FF0000\"/><label name=\"b\" color=\"#FF00\"/>"
                "<label name=\"c\" color=\"#GG0000\"/><label name=\"d\" color=\"#00ff7f\"/></labels>"),
         1,
         [](TestSkin& s) {
             // A colour needs a leading # and six hex digits, so "FF0000", "#FF00" and "#GG0000"
             // each read as 0. Lowercase digits work: #00ff7f gives RGB(0, 255, 127).
             EXPECT_EQ(s.GetLabel("a")->color, 0u);
             EXPECT_EQ(s.GetLabel("b")->color, 0u);
             EXPECT_EQ(s.GetLabel("c")->color, 0u);
             EXPECT_EQ(s.GetLabel("d")->color, RGB(0, 255, 127));
         }},
        {"two buttons of one name: the first counts, later ones load",
         Skin(title + Background()
              + "<buttons><button name=\"ok\" tooltips=\"first\"><image>ok1.png</image></button>"
                "<button name=\"ok\" tooltips=\"second\"><image>ok2.png</image></button>"
                "<button name=\"OK\" tooltips=\"upper\"><image>ok3.png</image></button>"
                "<button name=\"quit\" tooltips=\"q\" tooltips_off=\"q off\" hand_cursor=\"true\" "
                "fit_image_size=\"true\" fit_transparent_region=\"True\" transparent=\"true\" "
                "transparent_color=\"#00FF00\"><image>q.png</image><image_hot>qh.png</image_hot>"
                "<image_off>qf.png</image_off><rect left=\"10\" top=\"20\" right=\"50\" bottom=\"45\"/>"
                "</button></buttons>"),
         1,
         [&](TestSkin& s) {
             ASSERT_NE(s.GetButton("ok"), nullptr);
             // Of the two buttons named ok, GetButton finds the first entry's values.
             EXPECT_STREQ(s.GetButton("ok")->tooltips, "first");
             // Image names are joined to the skin's folder, so the stored value is the file's full
             // path there.
             EXPECT_EQ(std::string(s.GetButton("ok")->image), dir.file("ok1.png"));
             ASSERT_NE(s.GetButton("OK"), nullptr);  // names are case-sensitive
             EXPECT_STREQ(s.GetButton("OK")->tooltips, "upper");
             const ST_SKIN_BUTTON* q = s.GetButton("quit");
             ASSERT_NE(q, nullptr);
             EXPECT_STREQ(q->tooltips_off, "q off");
             // true and True each read as 1, as TRUE did for the background, so the four flags sum
             // to 4.
             EXPECT_EQ(q->hand_cursor + q->fit_image_size + q->fit_transparent_region + q->transparent, 4);
             EXPECT_EQ(q->transparent_color, RGB(0, 255, 0));
             EXPECT_EQ(std::string(q->image_hot), dir.file("qh.png"));
             // An image_on that is not given stays an empty string.
             EXPECT_STREQ(q->image_on, "");
             EXPECT_EQ(std::string(q->image_off), dir.file("qf.png"));
             EXPECT_EQ(q->rect.left, 10);
             // Width and height are right minus left and bottom minus top: 50 - 10 = 40 and 45 -
             // 20 = 25.
             EXPECT_EQ(q->rect.width, 40);
             EXPECT_EQ(q->rect.height, 25);
         }},
        {"a button without image ends the list",
         Skin(title + Background()
              + "<buttons><button name=\"one\"><image>1.png</image></button>"
                "<button name=\"two\"><rect left=\"1\" top=\"1\" right=\"2\" bottom=\"2\"/></button>"
                "<button name=\"three\"><image>3.png</image></button></buttons>"),
         1,
         [](TestSkin& s) {
             // Button two has no image, so neither it nor the later button three is loaded; the
             // button before it stays.
             EXPECT_NE(s.GetButton("one"), nullptr);
             EXPECT_EQ(s.GetButton("two"), nullptr);
             EXPECT_EQ(s.GetButton("three"), nullptr);
         }},
        {"labels: alignment, flags, numbers, image",
         Skin(title + Background()
              + "<labels><label name=\"r\" align=\"Right\" title=\"Hello\" font_name=\"Sans\" font_size=\"14\" "
                "bold=\"true\" underline=\"true\" italic=\"true\" hand_cursor=\"true\" max_show=\"9\" "
                "tooltips=\"tip\"><image transparent=\"true\" transparent_color=\"#0000FF\">l.png</image>"
                "<rect left=\"5\" top=\"6\" right=\"105\" bottom=\"26\"/></label>"
                "<label name=\"c\" align=\"CENTER\"/><label name=\"l\" align=\"left\"/>"
                "<label name=\"n\"/></labels>"),
         1,
         [&](TestSkin& s) {
             const ST_SKIN_LABEL* r = s.GetLabel("r");
             ASSERT_NE(r, nullptr);
             // align is read without regard to case: Right gives 2, CENTER 1, left 0, and a label
             // with no align also gets 0.
             EXPECT_EQ(r->align, 2);
             EXPECT_STREQ(r->text, "Hello");
             EXPECT_STREQ(r->font_name, "Sans");
             EXPECT_EQ(r->font_size, 14);
             EXPECT_EQ(r->bold + r->underline + r->italic + r->hand_cursor, 4);
             EXPECT_EQ(r->max_show, 9);
             EXPECT_STREQ(r->tooltips, "tip");
             // A label's transparent flag and key colour come from the attributes of its image
             // element.
             EXPECT_EQ(r->transparent, 1);
             EXPECT_EQ(r->transparent_color, RGB(0, 0, 255));
             EXPECT_EQ(std::string(r->image), dir.file("l.png"));
             EXPECT_EQ(r->rect.width, 100);
             EXPECT_EQ(s.GetLabel("c")->align, 1);
             EXPECT_EQ(s.GetLabel("l")->align, 0);
             EXPECT_EQ(s.GetLabel("n")->align, 0);
         }},
        {"edits and rects",
         Skin(title + Background()
              + "<edits><edit name=\"e\" font_name=\"Mono\" font_size=\"16\" color=\"#010203\" "
                "bg_color=\"#FFFFFF\" border_color=\"#808080\"><rect left=\"1\" top=\"2\" right=\"31\" "
                "bottom=\"22\"/></edit></edits>"
                "<rects><rect name=\"video\" left=\"10\" top=\"10\" right=\"330\" bottom=\"250\"/>"
                "<rect name=\"video\" left=\"0\" top=\"0\" right=\"1\" bottom=\"1\"/></rects>"),
         1,
         [](TestSkin& s) {
             const ST_SKIN_EDIT* e = s.GetEdit("e");
             ASSERT_NE(e, nullptr);
             EXPECT_STREQ(e->font_name, "Mono");
             EXPECT_EQ(e->font_size, 16);
             EXPECT_EQ(e->color, RGB(1, 2, 3));
             EXPECT_EQ(e->bg_color, RGB(255, 255, 255));
             EXPECT_EQ(e->border_color, RGB(128, 128, 128));
             EXPECT_EQ(e->rect.height, 20);
             // Two rects are named video, and the first one, 320 x 240, is the one kept.
             ASSERT_NE(s.GetRect("video"), nullptr);
             EXPECT_EQ(s.GetRect("video")->width, 320);
             EXPECT_EQ(s.GetRect("video")->height, 240);
             EXPECT_EQ(s.GetRect("missing"), nullptr);
         }},
        {"over-long texts are cut on a character boundary",
         Skin("<title>" + longText + "</title>" + Background() + "<labels><label name=\"u\" title=\"" + utf8Text
              + "\"/></labels>"),
         1,
         [&](TestSkin& s) {
             // The title keeps 63 of its 70 bytes. The label's 61 ASCII bytes plus a three-byte
             // character would make 64 bytes, over 63, so its text is cut to the 61 bytes before
             // that character.
             EXPECT_EQ(std::string(s.GetTitle()->text), longText.substr(0, 63));
             EXPECT_EQ(std::string(s.GetLabel("u")->text), utf8Text.substr(0, 61));
             // Cutting a text is logged at INFO level with the word cut.
             EXPECT_TRUE(Logged("INFO:"));
             EXPECT_TRUE(Logged("cut"));
         }},
        {"an over-long button image path counts as missing",
         Skin(title + Background() + "<buttons><button name=\"b\"><image>" + longName
              + "</image></button><button name=\"c\"><image>c.png</image></button></buttons>"),
         1,
         [](TestSkin& s) {
             ASSERT_NE(s.GetButton("b"), nullptr);
             // The 300-byte image path becomes an empty string, but the button is kept and does
             // not end the list, since c after it still loads.
             EXPECT_STREQ(s.GetButton("b")->image, "");
             EXPECT_NE(s.GetButton("c"), nullptr);
         }},
        {"an over-long background path fails", Skin(title + "<background><image>" + longName + "</image></background>"),
         0, nullptr},
        {"no title", Skin(Background()), 0, nullptr},
        {"no background", Skin(title), 0, nullptr},
        {"background without image", Skin(title + "<background>" + kGridRects + "</background>"), 0, nullptr},
        {"missing image file", Skin(title + "<background><image>none.png</image></background>"), 0, nullptr},
        {"root is not skin", "<other>" + title + Background() + "</other>", 0, nullptr},
        {"not XML at all", "this is no skin", 0, nullptr},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_logLines.clear();
        TestSkin skin(dir.path());
        // Each case loads into a fresh skin and rewrites the same skin.xml; LoadSkin returns 1 on
        // success and 0 on failure.
        EXPECT_EQ(skin.LoadSkin(Write("skin.xml", c.xml).c_str()), c.loads);
        if (c.check)
            c.check(skin);
        // A failed first load leaves the title empty.
        if (!c.loads) {
            EXPECT_STREQ(skin.GetTitle()->text, "");
        }
    }
}

TEST_F(SkinFiles, MissingFileLogsTheDocumentsResult)
{
    TestSkin skin(dir.path());
    // absent.xml is never written, so loading fails and the failure is logged.
    EXPECT_EQ(skin.LoadSkin(dir.file("absent.xml").c_str()), 0);
    EXPECT_TRUE(Logged("load skin error"));
}

TEST_F(SkinFiles, BrokenReloadKeepsTheFirstSkin)
{
    TestSkin skin(dir.path());
    ASSERT_EQ(skin.LoadSkin(Write("good.xml", Skin("<title>Good</title>" + Background()
                                                   + "<buttons><button name=\"b\"><image>b.png</image>"
                                                     "</button></buttons>"))
                                .c_str()),
              1);
    // Buttons and labels read fine; the background's image is missing.
    EXPECT_EQ(skin.LoadSkin(Write("bad.xml", Skin("<title>Bad</title><background><image>none.png</image>"
                                                  "</background><buttons><button name=\"x\"><image>x.png</image>"
                                                  "</button></buttons>"))
                                .c_str()),
              0);
    // The failed reload changes nothing. The title, button b and background pieces from good.xml
    // remain, and button x, which read fine in bad.xml, is not added.
    EXPECT_STREQ(skin.GetTitle()->text, "Good");
    EXPECT_NE(skin.GetButton("b"), nullptr);
    EXPECT_EQ(skin.GetButton("x"), nullptr);
    EXPECT_EQ(skin.GetBackground()->top_left.width, 2);
    // Drawn at its own 5 x 5 size, the kept background still reproduces kGrid pixel for pixel.
    MemDc dc(5, 5, Palette().at('.'));
    RECT rc{0, 0, 5, 5};
    skin.DrawBackground(dc.dc, rc, 1, 1, 0);
    EXPECT_EQ(dc.Rows(Legend()), kGrid);
}

TEST_F(SkinFiles, CopyDrawsAndFindsItsButtonsAfterTheOriginalIsGone)
{
    // Held in a unique_ptr so it can be destroyed before the copies are used.
    auto original = std::make_unique<TestSkin>(dir.path());
    ASSERT_EQ(original->LoadSkin(Write("s.xml", Skin("<title>T</title>" + Background()
                                                     + "<buttons><button name=\"b\" tooltips=\"tip\"><image>b.png"
                                                       "</image></button></buttons><rects><rect name=\"r\" "
                                                       "right=\"4\"/></rects>"))
                                     .c_str()),
              1);
    // Both copy construction and copy assignment are checked. The original is destroyed before
    // use, so each copy must hold its own buttons, rects, title and picture.
    CSkin copy(*original);
    CSkin assigned;
    assigned = *original;
    original.reset();
    for (CSkin* s : {&copy, &assigned}) {
        ASSERT_NE(s->GetButton("b"), nullptr);
        EXPECT_STREQ(s->GetButton("b")->tooltips, "tip");
        // The rect r gives only right="4"; its other sides read 0, so its width is 4.
        ASSERT_NE(s->GetRect("r"), nullptr);
        EXPECT_EQ(s->GetRect("r")->width, 4);
        EXPECT_STREQ(s->GetTitle()->text, "T");
        MemDc dc(5, 5, Palette().at('.'));
        RECT rc{0, 0, 5, 5};
        s->DrawBackground(dc.dc, rc, 1, 1, 0);
        EXPECT_EQ(dc.Rows(Legend()), kGrid);
    }
}

// The process's peak resident memory so far, in MB.
long PeakMb()
{
    // Reads the Linux /proc status file. VmHWM is the peak resident size in kB, divided here by
    // 1024 to get MB; the result is 0 when the line is absent.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    }
    return 0;
}

// A picture at the bound of one picture (8192 x 4096, 128 MB decoded) in a
// small file.
void WriteLargePicture(const std::string& path, QRgb colour)
{
    // 8192 x 4096 pixels at 4 bytes each is 128 MB once decoded, while one flat colour compresses
    // to a small PNG.
    QImage image(8192, 4096, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

// One large picture named by the background and six pictures is decoded
// once; the skin's pictures together stay within its bound, so a third
// large picture of its own is refused while the first two show.
TEST_F(SkinFiles, PicturesAreDecodedOnceAndTheWholeSkinStaysWithinItsBound)
{
    // Three different large pictures. large.png is named by the background and by six labels.
    WriteLargePicture(dir.file("large.png"), qRgb(10, 200, 30));
    WriteLargePicture(dir.file("other.png"), qRgb(200, 10, 30));
    WriteLargePicture(dir.file("third.png"), qRgb(30, 10, 200));
    std::string labels;
    for (int i = 0; i < 6; ++i)
        labels += "<label name=\"same" + std::to_string(i) + "\"><image>large.png</image></label>";
    labels += "<label name=\"other\"><image>other.png</image></label>";
    labels += "<label name=\"third\"><image>third.png</image></label>";
    const std::string background = "<background><image>large.png</image>" + std::string(kGridRects) + "</background>";
    // The peak is taken before loading, so only the growth caused by this skin counts.
    const long before = PeakMb();
    TestSkin skin(dir.path());
    ASSERT_EQ(
        skin.LoadSkin(
            Write("large.xml", Skin("<title>L</title>" + background + "<labels>" + labels + "</labels>")).c_str()),
        1);
    CMyPicture same[6];
    for (int i = 0; i < 6; ++i) {
        // Each label's picture is filled from the skin, and all six are expected at full width.
        skin.InitPicture(&same[i], ("same" + std::to_string(i)).c_str());
        EXPECT_EQ(same[i].GetWidth(), 8192) << i;
    }
    // Seven pictures of 128 MB each decoded apart would take 896 MB.
    EXPECT_LT(PeakMb() - before, 400) << "the same picture was decoded more than once";
    CMyPicture other, third;
    skin.InitPicture(&other, "other");
    EXPECT_EQ(other.GetWidth(), 8192);
    // With large.png and other.png already held, a third 128 MB picture is refused: third has no
    // image, and a log line names its file.
    skin.InitPicture(&third, "third");
    EXPECT_FALSE(third.HasImage());
    EXPECT_TRUE(Logged("third.png is not loaded"));
}

// ---- drawing ----

class Drawing : public SkinFiles {
protected:
    // Loads a skin over the picture and draws it into a w x h DC.
    std::vector<std::string> Draw(const std::vector<std::string>& picture, const std::string& background, int w, int h,
                                  int noRightStrip, int noRightTop, int noCentre)
    {
        // Writes the picture as bg.png, loads a skin whose background uses it, and draws into a
        // fresh w x h DC filled with the '.' colour. The result comes back as rows of legend
        // letters.
        EXPECT_TRUE(WritePicture(dir.file("bg.png"), picture));
        TestSkin skin(dir.path());
        EXPECT_EQ(skin.LoadSkin(Write("d.xml", Skin("<title>D</title>" + background)).c_str()), 1);
        MemDc dc(w, h, Palette().at('.'));
        RECT rc{0, 0, w, h};
        // The three switches are passed through unchanged. The tests show that 1 skips the right
        // strip, the right-top piece or the centre, and 0 draws it.
        skin.DrawBackground(dc.dc, rc, noRightStrip, noRightTop, noCentre);
        return dc.Rows(Legend());
    }
    static std::string Bg(const std::string& attrs, const std::string& children)
    {
        return "<background " + attrs + "><image>bg.png</image>" + children + "</background>";
    }
};

TEST_F(Drawing, GridCornersAtTheirSizeEdgesAndCentreStretched)
{
    // Going from 5 x 5 to 8 x 7, the 2 x 2 corners stay at their edges. The one-pixel edges
    // stretch over the 4 columns or 3 rows between the corners, and the centre e fills 4 x 3.
    EXPECT_EQ(
        Draw(kGrid, Bg("", kGridRects), 8, 7, 1, 1, 0),
        (std::vector<std::string>{"aabbbbcc", "aabbbbcc", "ddeeeeff", "ddeeeeff", "ddeeeeff", "gghhhhii", "gghhhhii"}));
}

TEST_F(Drawing, ThirdSwitchLeavesTheCentreUntouched)
{
    // With noCentre set to 1, the centre keeps the DC's '.' fill while the edges still stretch
    // over 2 columns.
    EXPECT_EQ(Draw(kGrid, Bg("", kGridRects), 6, 5, 1, 1, 1),
              (std::vector<std::string>{"aabbcc", "aabbcc", "dd..ff", "gghhii", "gghhii"}));
}

TEST_F(Drawing, TheKeyColourIsTransparent)
{
    // Only the centre comes out as the '.' fill; every other piece is drawn.
    EXPECT_EQ(Draw(kGrid, Bg("transparent=\"true\" transparent_color=\"#00C8C8\"", kGridRects), 6, 5, 1, 1, 0),
              (std::vector<std::string>{"aabbcc", "aabbcc", "dd..ff", "gghhii", "gghhii"}));
}

// Here later pieces overwrite earlier ones. The top-right corner is placed from x 1, and both
// bottom corners from y 1, so only the a at (0, 0) survives from the top-left corner.
TEST_F(Drawing, WindowSmallerThanTheCornersDrawsNoMirroredPiece)
{
    // Edges and centre get no room; the corners overlap as placed.
    EXPECT_EQ(Draw(kGrid, Bg("", kGridRects), 3, 3, 1, 1, 0), (std::vector<std::string>{"acc", "gii", "gii"}));
}

TEST_F(Drawing, RightStripReplacesTheHiddenPartOfTheRightColumn)
{
    // Right column: x 3..6; hidden part x 4..5 (never shown); strip x 6.
    const std::vector<std::string> picture = {
        "aabcxxs", "aabcxxs", "ddefxxt", "gghixxu", "gghixxu",
    };
    const std::string rects = "<rect left=\"0\" top=\"0\" right=\"7\" bottom=\"5\"/>"
                              "<top_left left=\"0\" top=\"0\" right=\"2\" bottom=\"2\"/>"
                              "<top_right left=\"3\" top=\"0\" right=\"7\" bottom=\"2\"/>"
                              "<bottom_left left=\"0\" top=\"3\" right=\"2\" bottom=\"5\"/>"
                              "<bottom_right left=\"3\" top=\"3\" right=\"7\" bottom=\"5\"/>"
                              "<fill_center left=\"2\" top=\"2\" right=\"3\" bottom=\"3\"/>"
                              "<right_hide left=\"4\" top=\"0\" right=\"6\" bottom=\"5\"/>";
    // With noRightStrip set to 0, the right pieces lose x 4..5 and draw as c then s, two columns
    // wide. The top edge b then stretches over 9 - 2 - 2 = 5 columns.
    EXPECT_EQ(Draw(picture, Bg("", rects), 9, 6, 0, 1, 0),
              (std::vector<std::string>{"aabbbbbcs", "aabbbbbcs", "ddeeeeeft", "ddeeeeeft", "gghhhhhiu", "gghhhhhiu"}));
}

TEST_F(Drawing, RightTopPiecesCoverTheHiddenCorner)
{
    // The right-top hidden part is x 4, y 0..1; the rows below it move up
    // and the centre row stretches down to the bottom corner.
    const std::vector<std::string> picture = {
        "aabckc", "aabcpc", "aabcqc", "ddefrf", "gghiii", "gghiii",
    };
    const std::string rects = "<rect left=\"0\" top=\"0\" right=\"6\" bottom=\"6\"/>"
                              "<top_left left=\"0\" top=\"0\" right=\"2\" bottom=\"3\"/>"
                              "<top_right left=\"3\" top=\"0\" right=\"6\" bottom=\"3\"/>"
                              "<bottom_left left=\"0\" top=\"4\" right=\"2\" bottom=\"6\"/>"
                              "<bottom_right left=\"3\" top=\"4\" right=\"6\" bottom=\"6\"/>"
                              "<fill_center left=\"2\" top=\"3\" right=\"3\" bottom=\"4\"/>"
                              "<right_top_hide left=\"4\" top=\"0\" right=\"5\" bottom=\"1\"/>";
    // With noRightTop set to 0, output column 6 shows p, q and r in the three top rows. The hidden
    // k is skipped and the column below it moves up one row; the top-right piece's other columns
    // keep c.
    EXPECT_EQ(
        Draw(picture, Bg("", rects), 8, 7, 1, 0, 0),
        (std::vector<std::string>{"aabbbcpc", "aabbbcqc", "aabbbcrc", "ddeeefrf", "ddeeefrf", "gghhhiii", "gghhhiii"}));
}

TEST_F(Drawing, NothingWithoutAPicture)
{
    // A skin that was never loaded has no picture, so drawing leaves every pixel at the fill.
    TestSkin skin(dir.path());
    MemDc dc(4, 4, Palette().at('.'));
    RECT rc{0, 0, 4, 4};
    skin.DrawBackground(dc.dc, rc, 1, 1, 0);
    EXPECT_EQ(dc.Rows(Legend()), (std::vector<std::string>{"....", "....", "....", "...."}));
}

}  // namespace

VX_UI_TEST_MAIN()
