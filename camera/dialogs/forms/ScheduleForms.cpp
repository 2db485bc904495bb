/*
 * Converts between the camera's per-day schedule text, one 'P' or 'N' per half hour, and the pairs
 * a page shows, and builds the record and capture requests. Week keeps each day's text as loaded
 * and writes it back unchanged for a day that was not edited, so only an edited day is rebuilt
 * from its pairs. The record and capture parts parse a load reply into page values, with fallbacks
 * for keys the reply lacks, and compose one request path that carries the schedule part ApplyPart
 * builds.
 */
#include "camera/dialogs/forms/ScheduleForms.h"

#include "camera/dialogs/forms/CValidateCheck.h"
#include "camera/session/CCgiCmd.h"

#include <algorithm>
#include <cstdlib>

namespace week_schedule {

CString DayText(const DayPairs& day)
{
    // Ends are exclusive and clamped: a pair {16, 20} marks positions 16 to 19, and a pair whose
    // start is not below its end marks nothing.
    std::string marks(kHalfHours, 'N');
    for (const Pair& p : day.pairs) {
        int start = p.start < 0 ? 0 : p.start;
        int end = p.end > kHalfHours ? kHalfHours : p.end;
        for (int i = start; i < end; ++i)
            marks[static_cast<size_t>(i)] = 'P';
    }
    return CString(marks.c_str());
}

DayPairs PairsOf(const CString& text)
{
    DayPairs day;
    // A text of the wrong length, an empty one included, gives the default pairs.
    if (text.GetLength() != kHalfHours)
        return day;
    int found = 0;
    int runStart = -1;
    // Position 48 counts as inactive and closes a run reaching midnight.
    for (int i = 0; i <= kHalfHours && found < kPairs; ++i) {
        bool active = i < kHalfHours && text[i] == 'P';
        if (active && runStart < 0)
            runStart = i;
        if (!active && runStart >= 0) {
            day.pairs[found++] = {runStart, i};
            runStart = -1;
        }
    }
    return day;
}

bool IsDayText(const CString& text)
{
    if (text.GetLength() != kHalfHours)
        return false;
    for (int i = 0; i < kHalfHours; ++i) {
        if (text[i] != 'P' && text[i] != 'N')
            return false;
    }
    return true;
}

void Week::Load(const CString& reply)
{
    for (int d = 0; d < kDays; ++d) {
        CString key;
        key.Format("week%d", d);
        m_days[d] = CCgiCmd::GetCgiValue2(reply, key);
        // Loading clears every day's touched mark, so only edits made after this load cause a day
        // to be rebuilt.
        m_touched[d] = false;
    }
    m_bLoaded = true;
}

bool Week::AllEqual() const
{
    for (int d = 1; d < kDays; ++d) {
        if (m_days[d] != m_days[0])
            return false;
    }
    return true;
}

DayPairs Week::Shown(int day) const
{
    if (day < 0 || day >= kDays)
        return DayPairs();
    return PairsOf(m_days[day]);
}

CString Week::TextFor(int day, const DayPairs& shown) const
{
    // The loaded text wins for an untouched valid day, because PairsOf keeps only kPairs runs and
    // rebuilding a day with more runs would drop the later ones.
    if (!Touched(day) && day >= 0 && day < kDays && IsDayText(m_days[day]))
        return m_days[day];
    return DayText(shown);
}

CString Week::ApplyPart(int day, const DayPairs& shown, bool everyday) const
{
    CString text = TextFor(day, shown);
    CString part, one;
    // With everyday, the one day's text is written to every day; for day 2 alone the part is
    // "&-week2=" followed by that day's marks.
    for (int d = everyday ? 0 : day; d <= (everyday ? kDays - 1 : day); ++d) {
        one.Format("&-week%d=%s", d, text.GetString());
        part += one;
    }
    return part;
}

}  // namespace week_schedule

CString SdSizeText(const CString& kilobytes)
{
    // A text that is not a number reads as 0, and a negative number is raised to 0.
    long long kb = std::strtoll(kilobytes.GetString(), nullptr, 10);
    if (kb < 0)
        kb = 0;
    CString text;
    // The value goes to whole megabytes first, then to GB: 3145728 KB is 3072 MB and shows as
    // "3.00 GB", and any remainder under 1 MB is dropped.
    text.Format("%4.2f GB", static_cast<double>(static_cast<float>(kb / 1024) / 1024.0f));
    return text;
}

namespace record_form {

const char* const kOptionsLoadPath = "/cgi-bin/hi3510/param.cgi?cmd=getplanrecattr&cmd=getserverinfo";
const char* const kScheduleLoadPath = "/cgi-bin/hi3510/param.cgi?cmd=getplanrecattr&cmd=getscheduleex&-ename=plan";

namespace {

// A key the reply does not hold at all (an empty value is still there).
bool Has(const CString& reply, const char* key)
{
    CString line;
    line.Format("var %s=", key);
    return reply.Find(line) >= 0;
}

}  // namespace

bool IsTwoStreamModel(const CString& model)
{
    return model.Left(9) == "CAMXC5-HX";
}

void ParseOptions(const CString& reply, Options& v)
{
    // Absent keys fall back to 600 seconds and channel 11, not to whatever GetCgiValueInt3 gives
    // for a missing key.
    v.length = Has(reply, "planrec_time") ? CCgiCmd::GetCgiValueInt3(reply, "planrec_time") : 600;
    int channel = Has(reply, "planrec_chn") ? CCgiCmd::GetCgiValueInt3(reply, "planrec_chn") : 11;
    // v.twoStreamModel must be set before this call. On such a model any channel other than 11
    // shows as stream 1; on other models any channel other than 11 and 12 shows as stream 2.
    if (channel == 11)
        v.stream = 0;
    else if (channel == 12 || v.twoStreamModel)
        v.stream = 1;
    else
        v.stream = 2;
    CString status = CCgiCmd::GetCgiValue2(reply, "sdstatus");
    // "out" in any letter case shows as "None"; any other status is shown as sent.
    v.cardStatus = status.CompareNoCase("out") == 0 ? CString("None") : status;
    v.total = SdSizeText(CCgiCmd::GetCgiValue2(reply, "sdtotalspace"));
    v.free = SdSizeText(CCgiCmd::GetCgiValue2(reply, "sdfreespace"));
}

bool LengthInRange(int seconds)
{
    // The bounds are inclusive: 15 and 900 pass, 14 and 901 fail.
    return seconds >= 15 && seconds <= 900;
}

CString ComposeOptions(const Options& v)
{
    // This is the inverse of ParseOptions: stream 1 writes 12, stream 2 writes 13, and anything
    // else writes 11.
    int channel = v.stream == 1 ? 12 : v.stream == 2 ? 13 : 11;
    CString path;
    path.Format("/cgi-bin/hi3510/param.cgi?cmd=setplanrecattr&-planrec_time=%d&-planrec_chn=%d", v.length, channel);
    return path;
}

CString ComposeSchedule(bool enable, const CString& weekPart)
{
    CString path;
    path.Format("/cgi-bin/hi3510/param.cgi?cmd=setplanrecattr&-planrec_enable=%d&cmd=setscheduleex&-ename=plan",
                enable ? 1 : 0);
    // weekPart begins with "&", as ApplyPart builds it, so it appends to setscheduleex as further
    // parameters.
    return path + weekPart;
}

}  // namespace record_form

namespace capture_form {

const char* const kLoadPath =
    "/cgi-bin/hi3510/param.cgi?cmd=getsnaptimerattrex&cmd=getalarmsnapattr&cmd=getscheduleex&-ename=snap";

namespace {

void ParseTimer(const CString& reply, const char* type, Timer& t)
{
    CString key;
    key.Format("as_%s_enable", type);
    t.enabled = CCgiCmd::GetCgiValueInt3(reply, key) == 1;
    key.Format("as_%s_interval", type);
    t.interval = CCgiCmd::GetCgiValueInt3(reply, key);
}

CString TimerPart(const Timer& t, const char* type)
{
    // The page checks the intervals of the actions switched on; a switched-off
    // one goes back as the camera reported it, brought into the range the
    // camera takes: a camera refuses the whole request over an interval of 0
    // it reported itself.
    CString part;
    // Example: an interval of 0 goes out as 1, and 70000 goes out as 65535.
    part.Format("cmd=setsnaptimerattrex&-as_enable=%d&-as_interval=%d&-as_type=%s", t.enabled ? 1 : 0,
                std::clamp(t.interval, 1, 65535), type);
    return part;
}

}  // namespace

void ParseLoad(const CString& reply, Values& v)
{
    ParseTimer(reply, "email", v.email);
    ParseTimer(reply, "ftp", v.ftp);
    ParseTimer(reply, "snap", v.sd);
    // snap_name_mode 1 becomes nameMode 0 and any other value becomes nameMode 1; ComposeApply
    // inverts this when writing.
    v.nameMode = CCgiCmd::GetCgiValueInt3(reply, "snap_name_mode") == 1 ? 0 : 1;
    v.fileName = CCgiCmd::GetCgiValue2(reply, "snap_timer_name");
}

bool FileNameFits(const CString& name)
{
    return name.Find('"') < 0 && !CValidateCheck::HasControlChar(name);
}

CString ComposeApply(const Values& v, const CString& weekPart)
{
    // The SD timer is sent under type "snap". Each TimerPart carries its own cmd, and the parts
    // are joined by "&" in the order ftp, email, snap.
    CString path = "/cgi-bin/hi3510/param.cgi?" + TimerPart(v.ftp, "ftp") + "&" + TimerPart(v.email, "email") + "&"
                   + TimerPart(v.sd, "snap");
    CString name;
    name.Format("&cmd=setalarmsnapattr&-snap_name_mode=%d&-snap_timer_name=%s", v.nameMode == 0 ? 1 : 0,
                CCgiCmd::UrlEncode(v.fileName).GetString());
    return path + name + "&cmd=setscheduleex&-ename=snap" + weekPart;
}

}  // namespace capture_form
