// The parameter CGI's wireless commands (see Wireless.h).
#include "tools/camsim/Wireless.h"

#include "tools/camsim/Numbers.h"
#include "tools/camsim/ParamCgi.h"

#include <cctype>
#include <cstdio>

namespace camsim {

namespace {

// One reply line: var("chkres", "1") gives var chkres="1"; followed by CRLF, with the value
// inserted as it stands.
std::string var(const std::string& name, const std::string& value)
{
    return "var " + name + "=\"" + value + "\";\r\n";
}

bool allHex(const std::string& s)
{
    for (unsigned char c : s) {
        if (!std::isxdigit(c))
            return false;
    }
    return true;
}

// Turns a security setting into 0 to 3 by its first character; anything intRange(0, 3) rejects
// becomes -1, which joinable and matchesAccessPoint treat as no match.
int authIndex(const std::string& v)
{
    return intRange(0, 3)(v) ? v[0] - '0' : -1;
}

// The candidate of chkwirelessattr, kept beside the settings.
const char* const kCandidate[] = {"wfc_ssid", "wfc_auth", "wfc_key", "wfc_enc", "wfc_mode", "wfc_set"};

}  // namespace

const std::vector<AccessPoint>& accessPoints()
{
    static const std::vector<AccessPoint> table = {
        {"HomeNet", "Infra", 86, "WPA2-PSK", "AES", "sunflower-42"},
        {"Office-2G", "Infra", 64, "WPA-PSK", "TKIP", "office2026"},
        {"GuestOpen", "Infra", 47, "NONE", "NONE", ""},
        {"OldBridge", "Infra", 31, "OPEN", "WEP", "abcde"},
        {"PeerCam", "Adhoc", 18, "WPA2-PSK", "AES", "peer-cam-77"},
    };
    return table;
}

AccessPoint accessPointAt(int i)
{
    const auto& table = accessPoints();
    // Indexes past the table get made-up entries: i = 7 gives "camsim-ap-007", rssi (7 * 37) % 101
    // = 259 % 101 = 57, and key "camsim-key-007".
    if (i >= 0 && static_cast<size_t>(i) < table.size())
        return table[static_cast<size_t>(i)];
    char n[16];
    std::snprintf(n, sizeof n, "%03d", i);
    return {std::string("camsim-ap-") + n, "Infra", (i * 37) % 101, "WPA2-PSK", "AES", std::string("camsim-key-") + n};
}

std::string searchReply(int count, const std::string& neighbour)
{
    // The neighbour is one extra entry after the count found: count 5 with neighbour "X" reports
    // waccess_points 6, indices 0 to 4 from the table and index 5 as "X", open, rssi 40.
    const int all = count + (neighbour.empty() ? 0 : 1);
    std::string out = var("waccess_points", std::to_string(all));
    for (int i = 0; i < all; ++i) {
        AccessPoint ap = i < count ? accessPointAt(i) : AccessPoint{neighbour, "Infra", 40, "NONE", "NONE", ""};
        std::string at = "[" + std::to_string(i) + "]";
        out += var("wessid" + at, ap.ssid) + var("wnet" + at, ap.net) + var("wrssi" + at, std::to_string(ap.rssi))
               + var("wauth" + at, ap.auth) + var("wenc" + at, ap.enc);
    }
    return out;
}

bool joinable(int auth, const std::string& ssid, const std::string& key)
{
    // For example, "abcde" passes auth 1. A 64-character key passes auth 2 or 3 only when every
    // character is hex. Auth 0 accepts any key, even an empty one, once the SSID length fits.
    if (ssid.empty() || ssid.size() > 32)
        return false;
    switch (auth) {
    case 0:
        return true;
    case 1:
        return key.size() == 5 || key.size() == 13 || ((key.size() == 10 || key.size() == 26) && allHex(key));
    case 2:
    case 3:
        return (key.size() >= 8 && key.size() <= 63) || (key.size() == 64 && allHex(key));
    default:
        return false;
    }
}

bool matchesAccessPoint(int auth, const std::string& ssid, const std::string& key)
{
    // Only the first table entry with this SSID decides, so made-up scan entries and the neighbour
    // never match. For a secured entry only the key is compared, not the security index:
    // "OldBridge" with auth 2 and key "abcde" matches.
    for (const AccessPoint& ap : accessPoints()) {
        if (ap.ssid != ssid)
            continue;
        // An open network takes anyone who asks without security.
        if (ap.auth == "NONE")
            return auth == 0;
        return auth != 0 && ap.key == key;
    }
    return false;
}

ParamGroup wirelessGroup()
{
    const ValueRule zeroOne = oneOf({"0", "1"});
    return {"wirelessattr",
            "",
            {},
            {{"wf_enable", "0", zeroOne},
             {"wf_ssid", "", anyText()},
             {"wf_auth", "0", intRange(0, 3)},
             {"wf_key", "", anyText()},
             {"wf_enc", "0", zeroOne},
             {"wf_mode", "0", zeroOne}}};
}

void ParamCgi::defineWirelessCommands()
{
    // The candidate keys start empty, so getchkwireless reports "0" until chkwirelessattr has set
    // wfc_set to "1".
    for (const char* key : kCandidate)
        state_.settings.define(key, "");

    specials_["setwirelessattr"] = [this](const Command& c, SettingsChange& change, std::string& out) {
        // The join check runs only after the group run succeeds, and only when the values in
        // change enable Wi-Fi. A disabled setting is stored whatever its SSID or key, while an
        // enabled one that joinable rejects fails the whole command.
        if (!runGroup(*findGroup("wirelessattr"), true, c, change, out))
            return false;
        // Switched on, the camera must be able to join what it was given.
        if (change.value("wf_enable") == "1"
            && !joinable(authIndex(change.value("wf_auth")), change.value("wf_ssid"), change.value("wf_key"))) {
            out += "[Error]setwirelessattr: bad ssid or key.\r\n";
            return false;
        }
        return true;
    };
    specials_["chkwirelessattr"] = [](const Command& c, SettingsChange& change, std::string& out) {
        const ValueRule zeroOne = oneOf({"0", "1"});
        // wf_enable is not among the accepted names. Each value must pass isSafeValue, wf_auth
        // must give an authIndex of 0 to 3, and wf_enc and wf_mode must be "0" or "1". The first
        // bad parameter ends the command.
        for (const auto& [k, v] : c.params) {
            bool known = k == "wf_ssid" || k == "wf_auth" || k == "wf_key" || k == "wf_enc" || k == "wf_mode";
            if (!known) {
                out += "[Error]-" + k + ": unknown parameter.\r\n";
                return false;
            }
            bool ok = isSafeValue(v) && (k != "wf_auth" || authIndex(v) >= 0)
                      && ((k != "wf_enc" && k != "wf_mode") || zeroOne(v));
            if (!ok) {
                out += "[Error]-" + k + ": bad value.\r\n";
                return false;
            }
        }
        // The join check covers the combination, not single values, so a good SSID with a
        // 7-character WPA key is refused here and nothing is stored.
        int auth = authIndex(c.param("wf_auth"));
        if (!joinable(auth, c.param("wf_ssid"), c.param("wf_key"))) {
            out += "[Error]chkwirelessattr: bad ssid or key.\r\n";
            return false;
        }
        // All five values and the wfc_set marker are stored together; getchkwireless reads only
        // these candidate keys, never the wf_ settings.
        change.set("wfc_ssid", c.param("wf_ssid"));
        change.set("wfc_auth", c.param("wf_auth"));
        change.set("wfc_key", c.param("wf_key"));
        change.set("wfc_enc", c.param("wf_enc"));
        change.set("wfc_mode", c.param("wf_mode"));
        change.set("wfc_set", "1");
        return true;
    };
    specials_["getchkwireless"] = [this](const Command&, SettingsChange& change, std::string& out) {
        // A cued result replaces the computed one, even when the candidate would match. The log
        // line says "passed" only when the result is exactly "1", so any other cue logs "failed".
        std::optional<std::string> cued = state_.longOps.run("getchkwireless");
        bool passed = change.value("wfc_set") == "1"
                      && matchesAccessPoint(authIndex(change.value("wfc_auth")), change.value("wfc_ssid"),
                                            change.value("wfc_key"));
        std::string result = cued.value_or(passed ? "1" : "0");
        state_.syslog.add(std::string("wireless test ") + (result == "1" ? "passed" : "failed"));
        out += var("chkres", result);
        return true;
    };
    specials_["searchwireless"] = [this](const Command&, SettingsChange&, std::string& out) {
        // A cue sets how many access points the scan finds, or "fail".
        std::optional<std::string> cued = state_.longOps.run("searchwireless");
        // Without a cue the scan lists the whole table. An integer cue from 0 to 1000 sets the
        // count, and counts above the table's size add made-up entries. Any other cue, such as
        // "fail", fails the command.
        int count = static_cast<int>(accessPoints().size());
        if (cued && !parseIntIn(*cued, 0, 1000, count)) {
            out += "[Error]searchwireless: scan failed.\r\n";
            return false;
        }
        // The neighbour setting is read at each scan, so a change through /camsim/set shows in the
        // next search.
        out += searchReply(count, state_.settings.value("neighbour"));
        return true;
    };
}

}  // namespace camsim
