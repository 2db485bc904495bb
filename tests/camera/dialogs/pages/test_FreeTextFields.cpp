// Every free-text field of every settings page, pasted into as a person
// does (the clipboard and Ctrl+V) with values that once broke a page: a
// marker the camera uses for its refusals, quotes, line breaks, a tab, the
// request's separators, a 4-byte character and a NUL. Each value is either
// refused by the page with the field's own message, the focus on it and
// nothing sent, or sent, applied and read back whole by "Refresh".
#include "camera/dialogs/DialogTestMain.h"
#include "camera/dialogs/SetupDlgHarness.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace setup_harness;

namespace {

constexpr int kCameraCategory = 0, kCaptureCategory = 3, kUserCategory = 5;
constexpr int kTimePage = 0, kWirelessPage = 2, kEmailPage = 3, kFtpPage = 4;

// What each value carries; a field refuses some of these.
enum Kind : unsigned {
    kMarker = 1,       // "[Error]"
    kQuote = 2,        // '"'
    kApostrophe = 4,   // "'"
    kCr = 8,           // CR
    kLf = 16,          // LF
    kTab = 32,         // TAB
    kSeparators = 64,  // " & = % ; "
    kFourByte = 128,   // U+1F600
    kNul = 256,        // NUL
};
constexpr unsigned kControls = kCr | kLf | kTab | kNul;
constexpr unsigned kAll = 511;

struct Value {
    const char* name;
    Kind kind;
    std::string infix;
};

const Value kValues[] = {
    {"marker", kMarker, "[Error]"},
    {"quote", kQuote, "\""},
    {"apostrophe", kApostrophe, "'"},
    {"cr", kCr, "\r"},
    {"lf", kLf, "\n"},
    {"tab", kTab, "\t"},
    {"separators", kSeparators, " & = % ; "},
    {"four_byte", kFourByte, "\xF0\x9F\x98\x80"},
    {"nul", kNul, std::string(1, '\0')},
};

struct Field {
    const char* name;
    int category, page;
    int id;
    const char* before;  // the value is before + infix + after
    const char* after;
    unsigned refused;              // kinds the page refuses ...
    const char* reservedText;      // ... with this text for a quote or separators ...
    const char* controlText;       // ... and this one for a control character
    int twin = 0;                  // a retype field that takes the same text
    const char* camera = nullptr;  // camsim settings before the page loads
};

const char* const kWifiOn = "wf_enable=1&wf_auth=3&wf_enc=1&wf_ssid=HomeNet&wf_key=sunflower-42";
const char* const kNameMode = "snap_name_mode=1&snap_timer_name=gate";

const Field kFields[] = {
    {"camera_name", kCameraCategory, kTimePage, IDC_TIME_NAME, "Gate", "North", kQuote | kSeparators | kControls,
     "Camera name contains invalid character (&, =, `, \\, \").",
     "Camera name contains a line break or another control character."},
    {"ntp_server", kCameraCategory, kTimePage, IDC_TIME_NTP_SERVER, "pool", "ntp.org", kAll,
     "NTP server must be a host name or an IP address.", "NTP server must be a host name or an IP address."},
    {"ssid", kCameraCategory, kWirelessPage, IDC_WIFI_SSID, "Gate", "Net", kQuote | kControls, "Invalid SSID.",
     "Invalid SSID.", 0, kWifiOn},
    {"wifi_key", kCameraCategory, kWirelessPage, IDC_WIFI_KEY, "sunflower", "42", kQuote | kSeparators | kControls,
     "Invalid password.", "Invalid password.", 0, kWifiOn},
    {"smtp_server", kCameraCategory, kEmailPage, IDC_MAIL_SERVER, "smtp", "example.org",
     kQuote | kSeparators | kControls, "SMTP Server has invalid character.", "SMTP Server has invalid character."},
    {"smtp_user", kCameraCategory, kEmailPage, IDC_MAIL_USER, "gate", "cam", kQuote | kSeparators | kControls,
     "Account name has invalid character.", "Account name has invalid character."},
    {"smtp_password", kCameraCategory, kEmailPage, IDC_MAIL_PASSWORD, "pass", "word", kQuote | kSeparators | kControls,
     "Password has invalid character.", "Password has invalid character."},
    {"sender", kCameraCategory, kEmailPage, IDC_MAIL_SENDER, "gate", "@example.org", kQuote | kSeparators | kControls,
     "Email address has invalid character.", "Email address has invalid character."},
    {"sender_name", kCameraCategory, kEmailPage, IDC_MAIL_SENDER_NAME, "Gate", "North",
     kQuote | kSeparators | kControls, "Sender name has invalid character.", "Sender name has invalid character."},
    {"receiver_1", kCameraCategory, kEmailPage, IDC_MAIL_TO_1, "one", "@example.org", kQuote | kSeparators | kControls,
     "Email address has invalid character.", "Email address has invalid character."},
    {"receiver_2", kCameraCategory, kEmailPage, IDC_MAIL_TO_2, "two", "@example.org", kQuote | kSeparators | kControls,
     "Email address has invalid character.", "Email address has invalid character."},
    {"receiver_3", kCameraCategory, kEmailPage, IDC_MAIL_TO_3, "three", "@example.org",
     kQuote | kSeparators | kControls, "Email address has invalid character.", "Email address has invalid character."},
    {"subject", kCameraCategory, kEmailPage, IDC_MAIL_SUBJECT, "Motion", "at door", kQuote | kSeparators | kControls,
     "Subject has invalid character.", "Subject has invalid character."},
    // A message has lines of its own.
    {"message", kCameraCategory, kEmailPage, IDC_MAIL_TEXT, "Motion", "at the gate", kQuote | kSeparators | kNul,
     "Message has invalid character.", "Message has invalid character."},
    {"ftp_server", kCameraCategory, kFtpPage, IDC_FTP_SERVER, "ftp", "example.org", kQuote | kControls,
     "FTP server has invalid character.", "FTP server has invalid character."},
    {"ftp_user", kCameraCategory, kFtpPage, IDC_FTP_USER, "gate", "cam", kQuote | kControls,
     "FTP username has invalid character.", "FTP username has invalid character."},
    {"ftp_password", kCameraCategory, kFtpPage, IDC_FTP_PASSWORD, "pass", "word", kQuote | kSeparators | kControls,
     "Password has invalid character.", "Password has invalid character."},
    {"ftp_path", kCameraCategory, kFtpPage, IDC_FTP_PATH, "/up", "load", kQuote | kControls,
     "FTP path has invalid character.", "FTP path has invalid character."},
    {"capture_file_name", kCaptureCategory, 0, IDC_CAPTURE_FILE_NAME, "Gate", "North", kQuote | kControls,
     "File name has invalid character.", "File name has invalid character.", 0, kNameMode},
    {"user_name", kUserCategory, 0, IDC_USER_NAME_1, "G", "N", kAll,
     "User username can only contain letters and numbers.", "User username can only contain letters and numbers."},
    {"user_password", kUserCategory, 0, IDC_USER_PASSWORD_1, "pass", "word", kQuote | kSeparators | kControls,
     "User Password: you have entered a character of (&, =, \", \\, #, %, +, ?, spacebar) which are reserved in the "
     "system, please use others instead.",
     "User Password has invalid character.", IDC_USER_RETYPE_1},
};

void PrintTo(const Field& f, std::ostream* os)
{
    *os << f.name;
}

QWidget* EditOf(CWnd* page, int id)
{
    QWidget* w = vxw::WidgetOf(::GetDlgItem(page->GetSafeHwnd(), id));
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return w;
    if (!w)
        return nullptr;
    if (auto* line = w->findChild<QLineEdit*>())
        return line;
    return w->findChild<QPlainTextEdit*>();
}

// Replaces the field's text with `text` through the clipboard, as a paste.
void Paste(CWnd* page, int id, const std::string& text)
{
    QWidget* edit = EditOf(page, id);
    ASSERT_NE(edit, nullptr) << id;
    ASSERT_TRUE(edit->isEnabled()) << id;
    QApplication::clipboard()->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The whole text of a control, NUL bytes included.
std::string FieldText(CWnd* page, int id)
{
    CString text;
    page->GetDlgItem(id)->GetWindowText(text);
    return std::string(text.view());
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Every family that has the settings pages: they share the parameter CGI,
// and so what it can carry.
class FreeTextField : public ::testing::TestWithParam<std::tuple<Field, const char*>> {};

TEST_P(FreeTextField, RefusedWithItsOwnMessageOrAppliedAndReadBackWhole)
{
    const Field& field = std::get<0>(GetParam());
    Fixture f({"--family", std::get<1>(GetParam())}, setup_harness::Setup{nullptr, "admin", false});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    if (field.camera) {
        ASSERT_FALSE(f.cam.set(field.camera).empty());
    }
    ASSERT_TRUE(f.Open());
    SwitchTab(f.dlg, f.dlg->m_tabCategories, field.category);
    CDlgConfigurationSettings* category = f.dlg->m_tabCategories.GetCategory(field.category);
    ASSERT_NE(category, nullptr);
    SwitchTab(category, category->m_tabCtrl, field.page);
    auto* page = PageAt<CSettingsPage>(f.dlg, field.category, field.page);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Loaded(page));
    ASSERT_TRUE(page->IsWindowVisible());

    for (const Value& value : kValues) {
        SCOPED_TRACE(value.name);
        const std::string typed = field.before + value.infix + field.after;
        Paste(page, field.id, typed);
        if (field.twin)
            Paste(page, field.twin, typed);
        // What the field holds is what the person sees and what the page
        // may send: an edit may take less than was pasted.
        const std::string shown = FieldText(page, field.id);
        ASSERT_EQ(shown.substr(0, strlen(field.before)), field.before) << "the paste did not land";
        const bool holds = shown.find(value.infix) != std::string::npos;
        const size_t setsBefore = Count(f.Log(), "cmd=set");

        CWnd* apply = nullptr;
        for (int id : {IDC_APPLY, IDC_TIME_APPLY, IDC_WIFI_APPLY}) {
            CWnd* w = page->GetDlgItem(id);
            if (w && (w->GetStyle() & WS_VISIBLE))
                apply = w;
        }
        ASSERT_NE(apply, nullptr);
        QTest::mouseClick(vxw::WidgetOf(apply->GetSafeHwnd()), Qt::LeftButton);
        std::string box = f.boxes.Next().text;
        ASSERT_TRUE(Idle(page));

        if (holds && (field.refused & value.kind)) {
            EXPECT_EQ(box, (value.kind & kControls) ? field.controlText : field.reservedText);
            EXPECT_EQ(::GetFocus(), page->GetDlgItem(field.id)->GetSafeHwnd());
            EXPECT_EQ(Count(f.Log(), "cmd=set"), setsBefore) << "sent though refused";
            continue;
        }
        EXPECT_EQ(box, "Apply settings successfully.");
        EXPECT_GT(Count(f.Log(), "cmd=set"), setsBefore);
        // Pages that load again after an apply show a box only on failure.
        ASSERT_TRUE(Idle(page));
        size_t boxes = f.boxes.calls.size();
        Click(page, IDC_REFRESH);
        ASSERT_TRUE(Idle(page));
        EXPECT_EQ(f.boxes.calls.size(), boxes) << f.boxes.calls.back().text;
        f.boxes.seen = f.boxes.calls.size();
        EXPECT_EQ(FieldText(page, field.id), shown) << "the camera's value came back otherwise";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, FreeTextField,
                         ::testing::Combine(::testing::ValuesIn(kFields), ::testing::Values("HX", "DY", "AJ", "HTL")),
                         [](const ::testing::TestParamInfo<FreeTextField::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

}  // namespace

int main(int argc, char** argv)
{
    return dialog_tests::Main(argc, argv);
}
