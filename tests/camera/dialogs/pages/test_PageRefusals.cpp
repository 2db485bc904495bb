// What a person reads when a settings page refuses an Apply, where the focus
// goes, and what reaches the camera: each row types into the page's fields
// and clicks its Apply button as a person does, against camsim holding the
// settings the row gives; what a camera took shows again in a window opened
// anew.
#include "camera/dialogs/DialogTestMain.h"
#include "camera/dialogs/SetupDlgHarness.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

using namespace setup_harness;

namespace {

constexpr int kCameraCategory = 0, kCaptureCategory = 3;
constexpr int kTimePage = 0, kWirelessPage = 2;

template <typename T>
T* Qt_(CWnd* page, int id)
{
    QWidget* w = vxw::WidgetOf(::GetDlgItem(page->GetSafeHwnd(), id));
    if (auto* t = qobject_cast<T*>(w))
        return t;
    return w ? w->findChild<T*>() : nullptr;
}

struct Typed {
    int field;
    std::string text;  // replaces what the field holds
};

struct RefusalRow {
    const char* name;
    int category, page;
    const char* camera;  // the camera's settings before the page loads
    std::vector<Typed> typed;
    int apply;
    const char* box;  // what the person reads
    int focus;        // where the focus is once the box is gone and the page idle: the field a
                      // refusal names, the button after a success; 0: not checked
    const char* sent; // a part of the request sent; nullptr: nothing is set
};

void PrintTo(const RefusalRow& row, std::ostream* os)
{
    *os << row.name;
}

const char* const kWifiOn = "wf_enable=1&wf_auth=3&wf_enc=1&wf_ssid=HomeNet&wf_key=sunflower-42";
const char* const kWepOn = "wf_enable=1&wf_auth=1&wf_ssid=HomeNet&wf_key=abcde";

const RefusalRow kRows[] = {
    // A switched-off action's interval is greyed out: it blocks nothing and
    // goes back within the range the camera takes.
    {"capture_interval_of_an_action_switched_off", kCaptureCategory, 0, "as_email_enable=0&as_email_interval=0", {},
     IDC_APPLY, "Apply settings successfully.", 0, "-as_enable=0&-as_interval=1&-as_type=email"},
    {"capture_interval_of_an_action_switched_on", kCaptureCategory, 0, "as_email_enable=1&as_email_interval=0", {},
     IDC_APPLY, "Please enter an integer between 1 and 65535.", IDC_CAPTURE_EMAIL_INTERVAL, nullptr},
    {"camera_name_with_a_reserved_character", kCameraCategory, kTimePage, nullptr, {{IDC_TIME_NAME, "Gate&1"}},
     IDC_TIME_APPLY, "Camera name contains invalid character (&, =, `, \\, \").", IDC_TIME_NAME, nullptr},
    // The NTP server box takes a host name or an address, nothing else.
    {"ntp_server_that_is_no_host", kCameraCategory, kTimePage, nullptr, {{IDC_TIME_NTP_SERVER, "my ntp;server"}},
     IDC_TIME_APPLY, "NTP server must be a host name or an IP address.", IDC_TIME_NTP_SERVER, nullptr},
    // The camera's own server is its business: a field the person did not
    // touch goes back as it came, and a rename goes through.
    {"ntp_server_of_the_camera_untouched", kCameraCategory, kTimePage, "ntpserver=time_srv.lan",
     {{IDC_TIME_NAME, "Gate North"}}, IDC_TIME_APPLY, "Apply settings successfully.", IDC_TIME_APPLY,
     "-ntpserver=time_srv.lan&"},
    {"ntp_server_of_a_host_name", kCameraCategory, kTimePage, nullptr, {{IDC_TIME_NTP_SERVER, "time.example.org"}},
     IDC_TIME_APPLY, "Apply settings successfully.", IDC_TIME_APPLY, "-ntpserver=time.example.org&"},
    {"ntp_server_of_an_address", kCameraCategory, kTimePage, nullptr, {{IDC_TIME_NTP_SERVER, "192.168.7.1"}},
     IDC_TIME_APPLY, "Apply settings successfully.", IDC_TIME_APPLY, "-ntpserver=192.168.7.1&"},
    {"ssid_of_33_bytes", kCameraCategory, kWirelessPage, kWifiOn, {{IDC_WIFI_SSID, std::string(33, 'n')}},
     IDC_WIFI_APPLY, "Invalid SSID.", IDC_WIFI_SSID, nullptr},
    {"wpa_passphrase_of_7_characters", kCameraCategory, kWirelessPage, kWifiOn, {{IDC_WIFI_KEY, "flower7"}},
     IDC_WIFI_APPLY, "Invalid password.", IDC_WIFI_KEY, nullptr},
    {"wpa_key_of_64_characters_not_all_hexadecimal", kCameraCategory, kWirelessPage, kWifiOn,
     {{IDC_WIFI_KEY, std::string(63, 'a') + "g"}}, IDC_WIFI_APPLY, "Invalid password.", IDC_WIFI_KEY, nullptr},
    {"ssid_of_32_bytes_and_a_wpa_key_of_64_hexadecimal_digits", kCameraCategory, kWirelessPage, kWifiOn,
     {{IDC_WIFI_SSID, std::string(32, 'n')}, {IDC_WIFI_KEY, std::string(64, 'b')}}, IDC_WIFI_APPLY,
     "Apply settings successfully.", IDC_WIFI_APPLY,
     "-wf_key=bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb&"},
    // WEP: 5 or 13 characters, or 10 or 26 hexadecimal digits, and nothing else.
    {"wep_key_of_5_characters", kCameraCategory, kWirelessPage, kWepOn, {{IDC_WIFI_KEY, "k3y-5"}}, IDC_WIFI_APPLY,
     "Apply settings successfully.", IDC_WIFI_APPLY, "-wf_auth=1&-wf_key=k3y-5&"},
    {"wep_key_of_13_characters", kCameraCategory, kWirelessPage, kWepOn, {{IDC_WIFI_KEY, "Thirteen-Char"}},
     IDC_WIFI_APPLY, "Apply settings successfully.", IDC_WIFI_APPLY, "-wf_auth=1&-wf_key=Thirteen-Char&"},
    {"wep_key_of_10_hexadecimal_digits", kCameraCategory, kWirelessPage, kWepOn, {{IDC_WIFI_KEY, "0123456789"}},
     IDC_WIFI_APPLY, "Apply settings successfully.", IDC_WIFI_APPLY, "-wf_auth=1&-wf_key=0123456789&"},
    {"wep_key_of_26_hexadecimal_digits", kCameraCategory, kWirelessPage, kWepOn,
     {{IDC_WIFI_KEY, "0123456789abcdefABCDEF0123"}}, IDC_WIFI_APPLY, "Apply settings successfully.", IDC_WIFI_APPLY,
     "-wf_auth=1&-wf_key=0123456789abcdefABCDEF0123&"},
    {"wep_key_of_6_characters", kCameraCategory, kWirelessPage, kWepOn, {{IDC_WIFI_KEY, "abcdef"}}, IDC_WIFI_APPLY,
     "Invalid password.", IDC_WIFI_KEY, nullptr},
    {"wep_key_of_10_characters_not_all_hexadecimal", kCameraCategory, kWirelessPage, kWepOn,
     {{IDC_WIFI_KEY, "012345678g"}}, IDC_WIFI_APPLY, "Invalid password.", IDC_WIFI_KEY, nullptr},
    {"wep_key_of_26_characters_not_all_hexadecimal", kCameraCategory, kWirelessPage, kWepOn,
     {{IDC_WIFI_KEY, "0123456789abcdef012345678z"}}, IDC_WIFI_APPLY, "Invalid password.", IDC_WIFI_KEY, nullptr},
    {"wep_key_of_64_hexadecimal_digits", kCameraCategory, kWirelessPage, kWepOn,
     {{IDC_WIFI_KEY, std::string(64, 'a')}}, IDC_WIFI_APPLY, "Invalid password.", IDC_WIFI_KEY, nullptr},
    {"wep_key_emptied", kCameraCategory, kWirelessPage, kWepOn, {{IDC_WIFI_KEY, ""}}, IDC_WIFI_APPLY,
     "Invalid password.", IDC_WIFI_KEY, nullptr},
};

class PageRefusal : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(PageRefusal, ReadsFocusesAndSends)
{
    const RefusalRow& row = GetParam();
    // The camera holds the row's settings before the window opens: the
    // first page shows at once.
    Fixture f({}, setup_harness::Setup{nullptr, "admin", false});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    if (row.camera) {
        ASSERT_FALSE(f.cam.set(row.camera).empty());
    }
    ASSERT_TRUE(f.Open());
    auto* page = PageAt<CSettingsPage>(f.dlg, row.category, row.page);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Loaded(page));

    for (const Typed& t : row.typed) {
        auto* edit = Qt_<QLineEdit>(page, t.field);
        ASSERT_NE(edit, nullptr) << t.field;
        ASSERT_TRUE(edit->isEnabled()) << t.field;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromStdString(t.text));
        ASSERT_EQ(ItemText(page, t.field), t.text);
    }
    auto* apply = Qt_<QAbstractButton>(page, row.apply);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);

    EXPECT_EQ(f.boxes.Next().text, row.box);
    ASSERT_TRUE(Idle(page));
    if (row.focus) {
        EXPECT_EQ(::GetFocus(), page->GetDlgItem(row.focus)->GetSafeHwnd());
    }
    std::string requests = f.Log();
    if (row.sent) {
        EXPECT_NE(requests.find(row.sent), std::string::npos) << requests;
    } else {
        EXPECT_EQ(requests.find("cmd=set"), std::string::npos) << requests;
        return;
    }
    // What was taken is the camera's now: a window opened again shows it.
    f.Close();
    ASSERT_TRUE(f.Open());
    page = PageAt<CSettingsPage>(f.dlg, row.category, row.page);
    ASSERT_TRUE(Loaded(page));
    for (const Typed& t : row.typed)
        EXPECT_EQ(ItemText(page, t.field), t.text) << t.field;
}

INSTANTIATE_TEST_SUITE_P(Pages, PageRefusal, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// A camera may apply and drop the connection before its answer leaves (a
// Wi-Fi change does by nature), or take the request and never answer. The
// page cannot know which: it reads the camera back and says so, and what it
// then shows is what the camera holds.
TEST(TimePage, AnApplyWhoseAnswerIsLostReadsTheCameraBack)
{
    const struct {
        const char* fault;
        const char* holds;  // the camera name after the Apply
    } cases[] = {
        {"match=setoverlayattr&count=1&drop=1", "Gate North"},  // applied, then dropped
        {"match=setoverlayattr&count=1&hang=1", "Hall"},        // never taken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        Fixture f({}, setup_harness::Setup{nullptr, "admin", false});
        ASSERT_TRUE(f.cam.ok()) << f.cam.error();
        ASSERT_FALSE(f.cam.set("name_1=Hall").empty());
        ASSERT_TRUE(f.Open());
        auto* page = PageAt<CSettingsPage>(f.dlg, kCameraCategory, kTimePage);
        ASSERT_TRUE(Loaded(page));
        ASSERT_EQ(ItemText(page, IDC_TIME_NAME), "Hall");
        auto* edit = Qt_<QLineEdit>(page, IDC_TIME_NAME);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "Gate North");
        ASSERT_FALSE(f.cam.fault(c.fault).empty());
        QTest::mouseClick(Qt_<QAbstractButton>(page, IDC_TIME_APPLY), Qt::LeftButton);
        auto box = f.boxes.Next();
        EXPECT_EQ(box.caption, "Name & Time");
        EXPECT_EQ(box.text,
                  "The camera did not answer the Apply. It was asked again what it holds: the page now shows its "
                  "settings.");
        ASSERT_TRUE(Idle(page));
        EXPECT_EQ(ItemText(page, IDC_TIME_NAME), c.holds);
        f.cam.fault("clear=1");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    return dialog_tests::Main(argc, argv);
}
