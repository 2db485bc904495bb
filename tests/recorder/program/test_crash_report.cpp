// The question about a pending crash report: Yes keeps it as "VXKST.dmp",
// replacing an older one; No deletes it.
#include "recorder/recorder_test_env.h"

#include "recorder/program/CrashReport.h"

namespace {

// A report in the text layout OfferPendingCrashReport reads: signal, address and fault lines, a
// backtrace and a maps section. The question is expected to show the signal in hex without 0x (11
// as b) and the address without 0x. The file it names is the full path of the maps line, not the
// ./ name of the backtrace.
const char* const kReport =
    "signal 11\naddress 0x401000\nfault 0x0\nbacktrace\n0x401000\n0x402000\n./VXKST-HD(+0x1000)[0x401000]\n"
    "maps\n00400000-00500000 r-xp 00000000 08:01 1234 /opt/vx/VXKST-HD\n";

TEST(CrashReport, YesKeepsTheReportNoDeletesIt)
{
    // Each answer gets a fresh folder with a pending VXKST.crash beside an older VXKST.dmp, so the
    // No case can show that the older report is left untouched.
    for (int answer : {IDYES, IDNO}) {
        vxtest::TempDir dir;
        CString app = (dir.path() + "/").c_str();
        rectest::WriteFile(dir.file("VXKST.crash"), kReport);
        rectest::WriteFile(dir.file("VXKST.dmp"), "an older report");
        // Records every box shown and answers each with the given value.
        rectest::MessageBoxes boxes(answer);
        OfferPendingCrashReport(app);
        ASSERT_GE(boxes.calls.size(), 1u);
        const auto& q = boxes.calls[0];
        EXPECT_EQ(q.caption, "Hollowmere");
        EXPECT_EQ(q.type, static_cast<UINT>(MB_YESNO | MB_ICONERROR));
        EXPECT_NE(q.text.find("Exception code: b\n"), std::string::npos) << q.text;
        EXPECT_NE(q.text.find("Exception address: 401000\n"), std::string::npos) << q.text;
        EXPECT_NE(q.text.find("File: /opt/vx/VXKST-HD\n"), std::string::npos) << q.text;
        // Either answer removes the .crash file.
        EXPECT_NE(access(dir.file("VXKST.crash").c_str(), F_OK), 0);
        if (answer == IDYES) {
            EXPECT_EQ(rectest::ReadFile(dir.file("VXKST.dmp")), kReport);
            // Yes shows a second box, which names the path of the kept report.
            ASSERT_EQ(boxes.calls.size(), 2u);
            EXPECT_NE(boxes.calls[1].text.find(dir.file("VXKST.dmp")), std::string::npos);
        } else {
            EXPECT_EQ(rectest::ReadFile(dir.file("VXKST.dmp")), "an older report");
            EXPECT_EQ(boxes.calls.size(), 1u);
        }
    }
}

// Nothing is asked when there is no .crash file, or when its text is not a report. The unreadable
// file is still removed.
TEST(CrashReport, NothingPendingAsksNothing)
{
    vxtest::TempDir dir;
    rectest::MessageBoxes boxes;
    OfferPendingCrashReport((dir.path() + "/").c_str());
    EXPECT_TRUE(boxes.calls.empty());
    rectest::WriteFile(dir.file("VXKST.crash"), "not a report");
    OfferPendingCrashReport((dir.path() + "/").c_str());
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_NE(access(dir.file("VXKST.crash").c_str(), F_OK), 0);
}

}  // namespace

VX_UI_TEST_MAIN()
