/*
 * Turns the camera's reply text into the values of the e-mail and FTP pages, and those values back
 * into one setting request per page. ParseLoad reads the values from a load reply, Check finds the
 * first field the camera would not take, and ComposeApply URL-encodes every text into a request
 * path. SplitReceivers and JoinReceivers map the three receiver boxes to the single ma_to value.
 * TestResultText maps each page's test result number to a string id, and the same number means
 * something different on each page.
 */
#include "camera/dialogs/forms/MailForms.h"

#include "camera/dialogs/forms/CValidateCheck.h"
#include "camera/session/CCgiCmd.h"
#include "resources/vxcam/resource.h"

namespace mail_form {

const char* const kLoadPath = "/cgi-bin/hi3510/param.cgi?cmd=getsmtpattr&cmd=getalarmsnapattr";

void SplitReceivers(const CString& to, CString (&receivers)[3])
{
    // The receivers are cleared first, so a text with fewer than two ";" leaves the later
    // receivers empty instead of keeping their earlier values.
    for (CString& r : receivers)
        r.Empty();
    int first = to.Find(';');
    if (first < 0) {
        receivers[0] = to;
        return;
    }
    receivers[0] = to.Left(first);
    int second = to.Find(';', first + 1);
    if (second < 0) {
        receivers[1] = to.Mid(first + 1);
        return;
    }
    receivers[1] = to.Mid(first + 1, second - first - 1);
    int third = to.Find(';', second + 1);
    receivers[2] = third < 0 ? to.Mid(second + 1) : to.Mid(second + 1, third - second - 1);
}

CString JoinReceivers(const CString (&receivers)[3])
{
    // Three empty receivers still give ";;", which SplitReceivers reads back as three empty
    // receivers.
    return receivers[0] + ";" + receivers[1] + ";" + receivers[2];
}

void ParseLoad(const CString& reply, Values& v)
{
    v.server = CCgiCmd::GetCgiValue2(reply, "ma_server");
    v.user = CCgiCmd::GetCgiValue2(reply, "ma_username");
    v.password = CCgiCmd::GetCgiValue2(reply, "ma_password");
    v.sender = CCgiCmd::GetCgiValue2(reply, "ma_from");
    v.senderName = CCgiCmd::GetCgiValue2(reply, "ma_fromname");
    v.subject = CCgiCmd::GetCgiValue2(reply, "ma_subject");
    v.message = CCgiCmd::GetCgiValue2(reply, "ma_text");
    v.port = CCgiCmd::GetCgiValueInt3(reply, "ma_port");
    SplitReceivers(CCgiCmd::GetCgiValue2(reply, "ma_to"), v.receivers);
    int ssl = CCgiCmd::GetCgiValueInt3(reply, "ma_ssl");
    // Any other ssl number, such as 5, shows as 3 in the list.
    v.encryption = ssl >= 0 && ssl <= 2 ? ssl : 3;
    // Only login type 1 checks Authentication; the 3 that ComposeApply writes for an unchecked box
    // reads back as unchecked.
    v.authentication = CCgiCmd::GetCgiValueInt3(reply, "ma_logintype") == 1;
    CString channel = CCgiCmd::GetCgiValue2(reply, "snap_chn");
    // A "13" on a camera with fewer than three streams falls back to "L", as does any unknown
    // channel.
    if (channel == "11")
        v.photoSize = 0;
    else if (channel == "13" && v.streams >= 3)
        v.photoSize = 2;
    else
        v.photoSize = 1;
}

namespace {

// An address field: 20059 when it is no address, 20060 when it holds a
// reserved character, a blank or ";" (the receivers' separator).
UINT AddressRefusal(const CString& address)
{
    // The length and "@" test runs first, so a four-character "a @b" gets the invalid-address
    // text, not the bad-character one.
    if (!CValidateCheck::IsEmailAddress(address))
        return IDS_EMAIL_INVALID;
    if (CValidateCheck::HasReservedCharOrSpace(address) || address.Find(';') >= 0
        || CValidateCheck::HasControlChar(address))
        return IDS_EMAIL_BAD_CHAR;
    return 0;
}

// A single-line field: its reserved characters, or any control character.
bool Refused(const CString& text, int (*reserved)(CString))
{
    return reserved(text) || CValidateCheck::HasControlChar(text);
}

int PasswordRefused(CString text)
{
    return !CValidateCheck::IsValidPassword(text);
}

}  // namespace

Refusal Check(const Values& v)
{
    // The rules run in a fixed order, from server and port to the message, and the first refusal
    // returns, so one call reports one field.
    if (Refused(v.server, CValidateCheck::HasReservedCharOrSpace))
        return {IDS_SMTP_INVALID, kServer};
    // The bounds are inclusive: port 1 and port 50000 pass, while 0 and 50001 are refused.
    if (v.port < 1 || v.port > 50000)
        return {IDS_SMTP_PORT_INVALID, kPort};
    // An empty sender is allowed and skips the address rules; an empty receiver below is skipped
    // the same way.
    if (!v.sender.IsEmpty()) {
        if (UINT id = AddressRefusal(v.sender))
            return {id, kSender};
    }
    if (Refused(v.senderName, CValidateCheck::HasReservedChar))
        return {IDS_SENDER_BAD_CHAR, kSenderName};
    if (Refused(v.user, CValidateCheck::HasReservedCharOrSpace))
        return {IDS_ACCOUNT_BAD_CHAR, kUser};
    // PasswordRefused wraps the password's own set into the int(CString) shape that Refused takes,
    // inverted so that a nonzero result means refused.
    if (Refused(v.password, PasswordRefused))
        return {IDS_PASSWORD_BAD_CHAR, kPassword};
    const Field receiverFields[3] = {kReceiver1, kReceiver2, kReceiver3};
    for (int i = 0; i < 3; ++i) {
        if (v.receivers[i].IsEmpty())
            continue;
        if (UINT id = AddressRefusal(v.receivers[i]))
            return {id, receiverFields[i]};
    }
    if (Refused(v.subject, CValidateCheck::HasReservedChar))
        return {IDS_SUBJECT_BAD_CHAR, kSubject};
    // A message has lines: CR, LF and TAB are its own.
    if (CValidateCheck::HasReservedChar(v.message) || CValidateCheck::HasControlChar(v.message, 1))
        return {IDS_MESSAGE_BAD_CHAR, kMessage};
    return {};
}

CString ComposeApply(const Values& v)
{
    CString server = v.server;
    server.Trim();
    // A photoSize of 2 on a camera with fewer than three streams, and any value other than 0 and
    // 2, is written as "12".
    const char* channel = v.photoSize == 0 ? "11" : (v.photoSize == 2 && v.streams >= 3) ? "13" : "12";
    auto enc = [](const CString& text) { return CCgiCmd::UrlEncode(text); };
    CString path;
    // Both commands share one request: setsmtpattr with the mail values, then setalarmsnapattr for
    // the snapshot channel.
    path.Format("/cgi-bin/hi3510/param.cgi?cmd=setsmtpattr&-ma_server=%s&-ma_from=%s&-ma_to=%s&-ma_subject=%s"
                "&-ma_text=%s&-ma_logintype=%d&-ma_username=%s&-ma_password=%s&-ma_port=%d&-ma_ssl=%d"
                "&-ma_fromname=%s&cmd=setalarmsnapattr&-snap_chn=%s",
                enc(server).GetString(), enc(v.sender).GetString(), enc(JoinReceivers(v.receivers)).GetString(),
                enc(v.subject).GetString(), enc(v.message).GetString(), v.authentication ? 1 : 3,
                enc(v.user).GetString(), enc(v.password).GetString(), v.port, v.encryption,
                enc(v.senderName).GetString(), channel);
    return path;
}

UINT TestResultText(int result)
{
    // The meanings of these numbers differ from ftp_form's: -2 is an SSL error here but "no
    // server" there. Any other number, positive ones included, is a plain failure.
    switch (result) {
    case 0:
        return IDS_TEST_PASSED;
    case -2:
        return IDS_TEST_SSL_ERROR;
    case -3:
        return IDS_TEST_NO_SERVER;
    case -4:
        return IDS_TEST_ACCOUNT_ERROR;
    default:
        return IDS_TEST_FAILED;
    }
}

}  // namespace mail_form

namespace ftp_form {

const char* const kLoadPath = "/cgi-bin/hi3510/param.cgi?cmd=getftpattr";

void ParseLoad(const CString& reply, Values& v)
{
    v.server = CCgiCmd::GetCgiValue2(reply, "ft_server");
    v.port = CCgiCmd::GetCgiValueInt3(reply, "ft_port");
    v.user = CCgiCmd::GetCgiValue2(reply, "ft_username");
    v.password = CCgiCmd::GetCgiValue2(reply, "ft_password");
    v.path = CCgiCmd::GetCgiValue2(reply, "ft_dirname");
    // ft_mode 0 means passive, and ComposeApply writes 0 back for passive, so a load followed by
    // an apply keeps the mode.
    v.passive = CCgiCmd::GetCgiValueInt3(reply, "ft_mode") == 0;
}

Refusal Check(const Values& v)
{
    // The camera's parameter line holds no '"' and no control character; a
    // password keeps its own reserved set.
    auto bad = [](const CString& text) { return text.Find('"') >= 0 || CValidateCheck::HasControlChar(text); };
    if (bad(v.server))
        return {IDS_FTP_SERVER_BAD_CHAR, kServer};
    if (bad(v.user))
        return {IDS_FTP_USER_BAD_CHAR, kUser};
    // Both rules apply: the shared quote and control check, then the password's reserved set,
    // which also refuses a blank, '#', '%', '+' and '?'.
    if (bad(v.password) || !CValidateCheck::IsValidPassword(v.password))
        return {IDS_PASSWORD_BAD_CHAR, kPassword};
    if (bad(v.path))
        return {IDS_FTP_PATH_BAD_CHAR, kPath};
    return {};
}

CString ComposeApply(const Values& v)
{
    CString path;
    path.Format("/cgi-bin/hi3510/param.cgi?cmd=setftpattr&-ft_server=%s&-ft_port=%d&-ft_username=%s"
                "&-ft_password=%s&-ft_dirname=%s&-ft_mode=%d",
                CCgiCmd::UrlEncode(v.server).GetString(), v.port, CCgiCmd::UrlEncode(v.user).GetString(),
                CCgiCmd::UrlEncode(v.password).GetString(), CCgiCmd::UrlEncode(v.path).GetString(), v.passive ? 0 : 1);
    return path;
}

UINT TestResultText(int result)
{
    switch (result) {
    case 0:
        return IDS_TEST_PASSED;
    case -2:
        return IDS_TEST_NO_SERVER;
    case -3:
        return IDS_TEST_ACCOUNT_ERROR;
    case -4:
        return IDS_TEST_WRONG_PATH;
    default:
        return IDS_TEST_FAILED;
    }
}

}  // namespace ftp_form
