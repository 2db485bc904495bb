/*
 * Connects the platform's crash handler to a file named "VXKST.crash" in the program folder, and
 * on a later start turns that file into a question to the user. OfferPendingCrashReport reads the
 * file; a file it cannot read is removed, and otherwise it shows the signal, address and module.
 * Yes renames the file to "VXKST.dmp"; No deletes it. If the program is ending when the question
 * closes, the file is left for the next start.
 */
#include "recorder/program/CrashReport.h"

#include "platform/kernel/crash_report.h"
#include "utility/vx_log.h"

#include <cinttypes>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr const char* kCaption = "Hollowmere";
constexpr const char* kSupportAddress = "support@hollowmere.example";

}  // namespace

CString PendingCrashReportPath(const CString& appPath)
{
    return appPath + "VXKST.crash";
}

bool InstallRecorderCrashHandler(const CString& appPath)
{
    return vxk::InstallCrashHandler(PendingCrashReportPath(appPath).GetString());
}

void OfferPendingCrashReport(const CString& appPath, CWnd* owner, const std::function<bool()>& leaving)
{
    CString pending = PendingCrashReportPath(appPath);
    if (!PathFileExistsA(pending))
        return;
    vxk::CrashReport report;
    // Removed so that an unreadable file does not bring up the question at every start.
    if (!vxk::ReadCrashReport(pending.GetString(), report)) {
        vx_log(2, "OfferPendingCrashReport: %s is no crash report, removed", pending.GetString());
        DeleteFileA(pending);
        return;
    }
    CString question;
    question.Format("A crash occurs.\n\nException code: %x\nException address: %" PRIx64
                    "\nFile: %s\n\nWould you like to "
                    "create a crash report?",
                    static_cast<unsigned>(report.signal), report.address,
                    report.module.empty() ? "unknown" : report.module.c_str());
    vx_log(2, "OfferPendingCrashReport: signal %d at %" PRIx64 " in %s", report.signal, report.address,
           report.module.c_str());
    HWND ownerWnd = owner ? owner->GetSafeHwnd() : nullptr;
    const int answer = MessageBoxA(ownerWnd, question, kCaption, MB_YESNO | MB_ICONERROR);
    // Checked after the modal box returns, because shutdown can close the box without a real
    // answer.
    if (leaving && leaving()) {
        vx_log(4, "OfferPendingCrashReport: the program ends unanswered, the report stays pending");
        return;
    }
    // Any answer other than Yes, including a closed box, deletes the report.
    if (answer != IDYES) {
        DeleteFileA(pending);
        return;
    }
    CString dump = appPath + "VXKST.dmp";
    // On this POSIX platform rename replaces an existing "VXKST.dmp". If it fails, the pending
    // file is deleted rather than kept for a retry.
    if (std::rename(pending, dump) != 0) {
        vx_log(2, "OfferPendingCrashReport: %s cannot be written", dump.GetString());
        DeleteFileA(pending);
        return;
    }
    CString done = "A crash report file (" + dump
                   + ") has been created. To help us fix this crash, please email the report file to " + kSupportAddress
                   + ". We will solve the issue as soon as possible.";
    MessageBoxA(ownerWnd, done, kCaption, MB_ICONINFORMATION);
}
