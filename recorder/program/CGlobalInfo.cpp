/*
 * Reads the recorder's settings from the INI files under the program folder's "config" folder,
 * keeps values within range, and passes the resulting paths to the camera database before it is
 * opened. LoadConfig runs ReadConfig and then InitDatabase, because ReadConfig fills in the
 * database's kind and paths. ReadConfig first points the three CIniFile objects at their files,
 * since every later read goes through them. It then settles the recordings folder and the system
 * parameters, and copies the final paths into m_db. Problems found in the skin file are kept as
 * text in m_strConfigProblem so they can be logged once the log is open.
 */
#include "recorder/program/CGlobalInfo.h"

#include "platform/kernel/program_folder.h"
#include "recorder/program/AppPath.h"
#include "utility/vx_log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Used when "preRecordlen" is missing or outside 0..30000.
constexpr int kDefaultPreRecLen = 5000;
// Matches the "500" default text that LoadSysParam passes, so a missing key and a bad one give the
// same limit.
constexpr uint64_t kDefaultFreeSpace = 500;

// "FreeSpace" as unsigned 64-bit megabytes; anything that is not a plain
// unsigned number gives the default.
uint64_t ParseMegabytes(const CString& text)
{
    CString t = text;
    t.Trim();
    // strtoull would accept a leading '-' or '+' and wrap a negative value: without this check
    // "-1" would become the largest 64-bit value and every drive would count as low on space.
    if (t.IsEmpty() || t[0] < '0' || t[0] > '9')
        return kDefaultFreeSpace;
    // Reset so that only this call's ERANGE is seen: a value above the 64-bit range returns the
    // maximum with ERANGE and falls back to 500.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(t.GetString(), &end, 10);
    // Trailing text fails the parse: "500MB" gives the default 500, not 500. Trailing spaces were
    // already trimmed.
    if (errno != 0 || !end || *end != '\0')
        return kDefaultFreeSpace;
    return v;
}

}  // namespace

// A function-local static is built on the first call and destroyed at program exit; its destructor
// frees the skin bitmaps.
CGlobalInfo& GlobalInfo()
{
    static CGlobalInfo info;
    return info;
}

CGlobalInfo::CGlobalInfo() = default;

CGlobalInfo::~CGlobalInfo()
{
    FreeAll();
    FreeScheduleSkin();
}

void CGlobalInfo::LoadConfig()
{
    LoadConfig(GetRecorderAppPath());
}

void CGlobalInfo::LoadConfig(const CString& appPath)
{
    // This order is required: InitDatabase relies on the kind and paths that ReadConfig stores in
    // m_db.
    ReadConfig(appPath);
    m_db.InitDatabase();
}

void CGlobalInfo::ReadConfig(const CString& appPath)
{
    m_strAppPath = appPath;
    m_iniSkin.SetPathName(SkinFile(appPath));
    m_iniConfig.SetPathName(appPath + "config/vxkstcfg.ini");
    m_iniHoliday.SetPathName(appPath + "config/vxkstholiday.ini");

    // Every GetProfile call below reads m_iniConfig, so the SetPathName calls above must come
    // first.
    m_nLogLevel = m_iniConfig.GetProfileIntA("Config", "log_level", 0);
    m_nPreRecLen = m_iniConfig.GetProfileIntA("Config", "preRecordlen", kDefaultPreRecLen);
    // Out-of-range values are replaced, not clamped: 40000 or -1 both become 5000.
    if (m_nPreRecLen < 0 || m_nPreRecLen > 30000)
        m_nPreRecLen = kDefaultPreRecLen;
    m_db.m_nKind = m_iniConfig.GetProfileIntA("Config", "DataType", 0);
    // Both file names are appended to the program folder, so the default gives appPath +
    // "VXKST.dat".
    m_strDaoPath = appPath + m_iniConfig.GetProfileStringA("Config", "Data", "VXKST.dat");
    m_strSqlitePath = appPath + m_iniConfig.GetProfileStringA("Config", "DataSqlite", "VXKST.sqlite");
    m_strVersion = GetFileVersion();
    // Must run before the copy into m_db below, which reads m_strMoviePath.
    SettleMoviePath(appPath, m_iniConfig.GetProfileStringA("Config", "moviepath", ""));
    LoadSysParam();

    // Copied only after everything is read, so the database sees the settled movie folder, not the
    // raw "moviepath" text.
    m_db.m_strSqlitePath = m_strSqlitePath;
    m_db.m_strLegacyPath = m_strDaoPath;
    m_db.m_strMoviePath = m_strMoviePath;
    m_db.m_strProgramPath = appPath;
}

CString CGlobalInfo::SkinFile(const CString& appPath)
{
    // Without its skin the main window has no size and never shows, so a
    // program folder that lost the file takes the one installed with the
    // program.
    CString own = appPath + "config/vxkstskin.ini";
    // Cleared on each call so a problem from an earlier call does not outlive a skin file that now
    // exists.
    m_strConfigProblem.Empty();
    if (PathFileExistsA(own))
        return own;
    CString installed = (vxk::InstalledFilesFolder() + "/config/vxkstskin.ini").c_str();
    // The `installed != own` test stops the same missing file from counting as a fallback when the
    // program runs from its install folder.
    if (installed != own && PathFileExistsA(installed)) {
        m_strConfigProblem.Format("CGlobalInfo::ReadConfig skin file %s is missing; using %s", own.GetString(),
                                  installed.GetString());
        return installed;
    }
    m_strConfigProblem.Format("CGlobalInfo::ReadConfig skin file %s is missing, and no skin was installed with the "
                              "program: the main window cannot be laid out",
                              own.GetString());
    // The missing path is still returned so m_iniSkin has a file name; the problem text tells the
    // log why the window cannot lay out.
    return own;
}

void CGlobalInfo::SettleMoviePath(const CString& appPath, const CString& typed)
{
    CString configured = typed;
    if (configured.GetLength() >= 2 && std::isalpha(static_cast<unsigned char>(configured[0]))
        && configured[1] == ':') {
        // A drive letter names nothing here: it would become a folder "D:"
        // under whatever the working directory is.
        vx_log(3, "CGlobalInfo::LoadConfig moviepath %s names a drive letter, using the program's", typed.GetString());
        configured.Empty();
    } else if (!configured.IsEmpty() && configured[0] != '/') {
        // Relative to the program, never to the folder it was started from.
        configured = appPath + configured;
    }
    if (!configured.IsEmpty()) {
        // The folder as typed, with its final '/' or without, as the
        // schedule dialog takes a camera's folder.
        if (configured.Right(1) != "/")
            configured += "/";
        // The path is created if missing and then checked again, because creation can fail or the
        // path can name a file; either case falls back to the program's folder.
        if (!PathIsDirectoryA(configured))
            MakeSureDirectoryPathExists(configured);
        if (PathIsDirectoryA(configured)) {
            m_strMoviePath = configured;
            return;
        }
        vx_log(3, "CGlobalInfo::LoadConfig moviepath %s is no folder, using the program's", configured.GetString());
    }
    // The fallback is created but not checked again.
    m_strMoviePath = appPath + "movies/";
    if (!PathIsDirectoryA(m_strMoviePath))
        MakeSureDirectoryPathExists(m_strMoviePath);
}

void CGlobalInfo::LoadSysParam()
{
    m_nRecordType = m_iniConfig.GetProfileIntA("SysParam", "RecordType", 1);
    // A hand-edited length outside the dialog's range would overflow the
    // segment time in milliseconds.
    m_nRecordLength = std::clamp(m_iniConfig.GetProfileIntA("SysParam", "RecordLength", 30), 1, 30);
    // Read as text rather than as an int, so limits above the int range survive.
    m_ullFreeSpace = ParseMegabytes(m_iniConfig.GetProfileStringA("SysParam", "FreeSpace", "500"));
    m_nStartRecord = m_iniConfig.GetProfileBool("SysParam", "StartRecord", 0);
    m_nStartMin = m_iniConfig.GetProfileBool("SysParam", "StartMin", 0);
    m_nMinHide = m_iniConfig.GetProfileBool("SysParam", "MinHide", 0);
    m_nAutoRun = m_iniConfig.GetProfileBool("SysParam", "AutoRun", 0);
}

CString CGlobalInfo::GetFileVersion()
{
    CString path = vxk::ModuleFileName(nullptr).c_str();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return CString();
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, handle, size, block.data()))
        return CString();
    LPVOID p = nullptr;
    UINT len = 0;
    // The first Translation entry holds a language and a code page; fewer than 4 bytes means there
    // is no pair.
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &p, &len) || len < 4)
        return CString();
    WORD pair[2];
    // Copied rather than cast, because p points into the resource block with no alignment
    // guarantee.
    std::memcpy(pair, p, sizeof pair);
    CString query;
    query.Format("\\StringFileInfo\\%08lx\\FileVersion",
                 static_cast<unsigned long>((static_cast<DWORD>(pair[0]) << 16) | pair[1]));
    if (!VerQueryValueA(block.data(), query, &p, &len) || !p)
        return CString();
    // Copied into a CString because p points into `block`, which is freed on return.
    return CString(static_cast<const char*>(p));
}
