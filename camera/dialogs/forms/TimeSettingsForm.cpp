/*
 * Holds the zone, bias and NTP tables of the Name & Time page and converts between the camera's
 * parameter replies and Values. ParseLoad fills Values and keeps a copy of the name and server, so
 * ComposeApply checks only fields the person changed. ComposeApply then builds one request for
 * both overlays, the zone and NTP. ComposeSync builds a separate request from the PC's clock,
 * mapping its bias to a zone row through kZoneBias. Own overlay codes are translated in both
 * directions, so Values always hold 0 for top and 1 for bottom.
 */
#include "camera/dialogs/forms/TimeSettingsForm.h"

#include "camera/dialogs/forms/CValidateCheck.h"
#include "camera/session/CCgiCmd.h"
#include "resources/vxcam/resource.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <arpa/inet.h>

namespace time_form {

namespace {

// Each row holds the combo text, the id sent as -timezone, and whether the zone observes daylight
// saving; row order is the combo order and must stay parallel to kZoneBias.
const Zone kZones[kZoneCount] = {
    {"(GMT-11:00) MidwayIsland, Samoa", "Pacific/Apia", false},
    {"(GMT-10:00) Hawaii", "Pacific/Honolulu", false},
    {"(GMT-09:00) Alaska", "America/Anchorage", true},
    {"(GMT-08:00) PacificTime (U.S. and Canada) ", "America/Los_Angeles", true},
    {"(GMT-07:00) MountainTime (U.S. and Canada) ", "America/Denver", true},
    {"(GMT-06:00) CentralTime (U.S. and Canada), MexicoCity", "America/Chicago", true},
    {"(GMT-05:00) EasternTime (U.S. and Canada), Bogota, Lima", "America/New_York", true},
    {"(GMT-04:00) AtlanticTime(Canada), SanDiego, LaPaz", "America/Montreal", true},
    {"(GMT-03:30) Newfoundland", "America/St_Johns", true},
    {"(GMT-03:00) Greenland", "America/Thule", true},
    {"(GMT-02:00) Atlantic", "Atlantic/South_Georgia", true},
    {"(GMT-01:00) CapeVerdeIslands", "Atlantic/Cape_Verde", false},
    {"(GMT) GreenwichMeanTime: London, Lisbon, Casablanca", "Europe/Dublin", true},
    {"(GMT+01:00) Brussels, Paris, Berlin, Rome, Madrid, Siduogeer", "Europe/Brussels", true},
    {"(GMT+02:00) Athens, Jerusalem, Cairo, Helsinki", "Europe/Athens", true},
    {"(GMT+03:00) Nairobi, Riyadh", "Asia/Kuwait", false},
    {"(GMT+03:30) Tehran", "Asia/Tehran", true},
    {"(GMT+04:00) Baku, Tbilisi, AbuDhabi, Muscat, Moscow", "Asia/Baku", true},
    {"(GMT+04:30) Kabul", "Asia/Kabul", false},
    {"(GMT+05:00) Islamabad, Karachi, Tashkent", "Asia/Karachi", false},
    {"(GMT+05:30) Calcutta, Bombay, Madras, NewDelhi", "Asia/Calcutta", false},
    {"(GMT+06:00) Almaty, Astana, Dhaka", "Asia/Almaty", false},
    {"(GMT+06:30) Rangoon", "Asia/Rangoon", false},
    {"(GMT+07:00) Bangkok, Hanoi, Jakarta, NewSiberia", "Asia/Bangkok", false},
    {"(GMT+08:00) Beijing, Singapore, Taipei", "Asia/Hong_Kong", false},
    {"(GMT+09:00) Seoul, Yakutsk, Tokyo", "Asia/Tokyo", false},
    {"(GMT+09:30) Darwin", "Australia/Adelaide", true},
    {"(GMT+10:00) Guam, Melbourne, Sydney, PortMoresby", "Pacific/Guam", false},
    {"(GMT+11:00) SolomonIslands, NewCaledonia, Vladivostok", "Asia/Magadan", false},
    {"(GMT+12:00) Auckland, Wellington, Fiji, Magadan", "Pacific/Auckland", true},
    {"(GMT+13:00) Nuku, alofa", "Pacific/Tongatapu", false},
};

// Public pool and institute servers; the first is what cameras ship with.
const char* const kNtpServers[kNtpServerCount] = {
    "pool.ntp.org",
    "europe.pool.ntp.org",
    "asia.pool.ntp.org",
    "time.nist.gov",
};

// These are prefixes: a model text that continues past one of these entries still counts.
const char* const kOwnCodeModels[] = {"CAMXA1-N-Z20", "CAMXC5-HX", "CAMXA1-N-W22",
                                      "CAMXA1-NP",    "CAMXC4-HX", "CAMXB4-HX"};

// Standard-time bias in minutes for each row of the zone table.
const long kZoneBias[kZoneCount] = {660,  600,  540,  480,  420,  360,  300,  240,  210,  180,  120,
                                    60,   0,    -60,  -120, -180, -210, -240, -270, -300, -330, -360,
                                    -390, -420, -480, -540, -570, -600, -660, -720, -780};

bool IsDigitText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

}  // namespace

const char* const kLoadPath =
    "/cgi-bin/hi3510/param.cgi?cmd=getservertime&cmd=getntpattr&cmd=getoverlayattr&-region=0&cmd=getoverlayattr&-region=1";

const Zone& ZoneAt(int index)
{
    // Out-of-range indexes clamp to the first or last row, so -1 yields row 0; ComposeApply tests
    // zone >= 0 before calling.
    return kZones[std::clamp(index, 0, kZoneCount - 1)];
}

int FindZone(const CString& id)
{
    int found = -1;
    for (int i = 0; i < kZoneCount; ++i) {
        if (id.CompareNoCase(kZones[i].id) == 0)
            found = i;
    }
    return found;
}

const char* NtpServerAt(int index)
{
    return kNtpServers[std::clamp(index, 0, kNtpServerCount - 1)];
}

bool UsesOwnOverlayCodes(int chipType, const CString& model)
{
    // Any chip type other than 71 keeps the plain codes, whatever the model.
    if (chipType != 71)
        return false;
    for (const char* code : kOwnCodeModels) {
        if (model.Left(static_cast<int>(strlen(code))) == code)
            return true;
    }
    return false;
}

bool ParseCompactTime(const CString& text, COleDateTime& out)
{
    // Fourteen digits are read as a 4-digit year followed by 2-digit month, day, hour, minute and
    // second. COleDateTime::SetDateTime returns nonzero for an impossible value such as month 13,
    // and `out` is then left as it was.
    if (text.GetLength() != 14 || !IsDigitText(text))
        return false;
    auto field = [&](int at, int len) { return atoi(text.Mid(at, len).GetString()); };
    COleDateTime t;
    if (t.SetDateTime(field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2)) != 0)
        return false;
    out = t;
    return true;
}

void ParseLoad(const CString& reply, bool ownCodes, Values& v)
{
    COleDateTime clock;
    // A missing or malformed time leaves v.clock as it was and timeKnown false, which later makes
    // ComposeApply refuse.
    v.timeKnown = ParseCompactTime(CCgiCmd::GetCgiValue2(reply, "time"), clock);
    if (v.timeKnown)
        v.clock = clock;

    v.reportedZone = CCgiCmd::GetCgiValue2(reply, "timeZone");
    // An id missing from the table leaves zone at -1; reportedZone keeps the text so ComposeApply
    // can send it back unchanged.
    v.zone = FindZone(v.reportedZone);
    v.daylight = CCgiCmd::GetCgiValue2(reply, "dstmode").CompareNoCase("on") == 0;

    v.ntpServer = CCgiCmd::GetCgiValue2(reply, "ntpserver");
    v.loadedNtpServer = v.ntpServer;
    int interval = CCgiCmd::GetCgiValueInt3(reply, "ntpinterval");
    // Any interval outside 1..24, such as 0 or 25, becomes 1.
    v.ntpInterval = interval >= 1 && interval <= 24 ? interval : 1;
    v.ntpEnabled = true;

    int timePlace = CCgiCmd::GetCgiValueInt3(reply, "place_0");
    // Own time codes are 1 for top and 3 for bottom, so 1 becomes 0 and every other code becomes
    // 1; plain codes are clamped to 0..1.
    v.timePlace = ownCodes ? (timePlace == 1 ? 0 : 1) : std::clamp(timePlace, 0, 1);
    v.showTime = CCgiCmd::GetCgiValueInt3(reply, "show_0") == 1;
    int type = CCgiCmd::GetCgiValueInt3(reply, "type_0");
    v.dateFormat = type == 0 || type == 1 ? type : 2;
    v.name = CCgiCmd::GetCgiValue2(reply, "name_1");
    v.loadedName = v.name;
    int namePlace = CCgiCmd::GetCgiValueInt3(reply, "place_1");
    // Own name codes are 0 for top and 2 for bottom, so 0 stays 0 and any other code becomes 1.
    v.namePlace = ownCodes ? (namePlace == 0 ? 0 : 1) : std::clamp(namePlace, 0, 1);
    v.showName = CCgiCmd::GetCgiValueInt3(reply, "show_1") == 1;
}

bool IsNtpServer(const CString& text)
{
    std::string host(text.view());
    // Any colon means IPv6, and the whole text must parse with inet_pton, so "host:123" is
    // refused.
    if (host.find(':') != std::string::npos) {
        in6_addr a6{};
        return inet_pton(AF_INET6, host.c_str(), &a6) == 1;
    }
    if (!host.empty() && host.back() == '.')
        host.pop_back();  // the root's dot of a fully qualified name
    if (host.empty() || host.size() > 253)
        return false;
    // Digits and dots alone are an IPv4 address or nothing: "1.2.3" and
    // "300.1.1.1" name no host either.
    if (host.find_first_not_of("0123456789.") == std::string::npos) {
        in_addr a4{};
        return inet_pton(AF_INET, host.c_str(), &a4) == 1;
    }
    size_t start = 0;
    // Walks the dot-separated labels. "start <= size" makes the loop also check the label after
    // the last dot, so ".." or a leading dot yields an empty label and fails. "time.nist.gov"
    // passes; "-a.org" fails.
    while (start <= host.size()) {
        size_t dot = host.find('.', start);
        std::string label = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char ch : label) {
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-')
                return false;
        }
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return true;
}

int ComposeApply(const Values& v, bool ownCodes, CString& path)
{
    // The name is checked only once it differs from the loaded one, so a camera name that already
    // holds one of these characters can still go back untouched.
    if (v.name != v.loadedName) {
        for (const char* bad : {"&", "=", "`", "\"", "\\"}) {
            if (v.name.Find(bad) >= 0)
                return 20089;
        }
        if (CValidateCheck::HasControlChar(v.name))
            return IDS_CAMERA_NAME_CONTROL;
    }
    if (v.ntpServer != v.loadedNtpServer && !IsNtpServer(v.ntpServer))
        return IDS_NTP_SERVER_INVALID;
    // Runs after the name and server checks, so their refusals take precedence when several apply.
    if (!v.timeKnown)
        return IDS_TIME_NOT_KNOWN;
    // A zone the table lacks goes back as the camera reported it.
    CString zone = v.zone >= 0 ? CString(ZoneAt(v.zone).id) : v.reportedZone;
    if (zone.IsEmpty())
        return IDS_TIME_NOT_KNOWN;
    // Converts back to the camera's codes. With own codes, the time goes 0→1 and 1→3, and the name
    // goes 0→0 and 1→2; otherwise the page's 0 or 1 is sent as is.
    int timeCode = ownCodes ? (v.timePlace == 0 ? 1 : 3) : v.timePlace;
    int nameCode = ownCodes ? (v.namePlace == 0 ? 0 : 2) : v.namePlace;
    // Name, zone and server are URL-encoded so that '&' or '=' cannot start new parameters; the
    // interval is clamped again in case Values was set outside ParseLoad.
    path.Format("/cgi-bin/hi3510/param.cgi?cmd=setoverlayattr&-region=0&-show=%d&-place=%d&-type=%d"
                "&cmd=setoverlayattr&-region=1&-show=%d&-name=%s&-place=%d"
                "&cmd=setservertime&-timezone=%s&-dstmode=%s"
                "&cmd=setntpattr&-ntpenable=%d&-ntpserver=%s&-ntpinterval=%d",
                v.showTime ? 1 : 0, timeCode, v.dateFormat, v.showName ? 1 : 0, CCgiCmd::UrlEncode(v.name).GetString(),
                nameCode, CCgiCmd::UrlEncode(zone).GetString(), v.daylight ? "on" : "off", v.ntpEnabled ? 1 : 0,
                CCgiCmd::UrlEncode(v.ntpServer).GetString(), std::clamp(v.ntpInterval, 1, 24));
    return 0;
}

int ZoneForBias(long bias)
{
    // Returns the first row with a matching standard bias: 300 gives row 6 (America/New_York) and
    // -330 gives row 20 (Asia/Calcutta), while an unlisted bias such as 315 gives -1.
    for (int i = 0; i < kZoneCount; ++i) {
        if (kZoneBias[i] == bias)
            return i;
    }
    return -1;
}

int ComposeSync(const SYSTEMTIME& local, long bias, bool daylightInEffect, CString& path)
{
    int zone = ZoneForBias(bias);
    if (zone < 0)
        return IDS_PC_ZONE_UNKNOWN;
    CString time;
    // Zero-padded fields joined by dots: a four-digit year, then two-digit month, day, hour,
    // minute and second.
    time.Format("%04d.%02d.%02d.%02d.%02d.%02d", local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                local.wSecond);
    // dstmode follows the PC's current daylight state, not the daylight flag of the zone row.
    path.Format("/cgi-bin/hi3510/param.cgi?&cmd=setservertime&-time=%s&-timezone=%s&-dstmode=%s", time.GetString(),
                CCgiCmd::UrlEncode(ZoneAt(zone).id).GetString(), daylightInEffect ? "on" : "off");
    return 0;
}

}  // namespace time_form
