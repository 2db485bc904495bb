// Whole-file reading and writing of CXmlDoc with byte order marks and
// conversion between the file's encoding and our ANSI code page.
#include "ui/common/CXmlDoc.h"

#include "ui/common/CXmlDoc_p.h"

#include "platform/kernel/codepage.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vxxml;

namespace {

// Each entry pairs a byte order mark and its length with the encoding name reported for it and the
// document flag that reading sets and writing obeys.
struct Bom {
    const char* szBytes;
    int nLen;
    const char* szEncoding;
    int nFlag;
};
// Reading stops at the first mark that matches, and writing at the first flag that is set, so if a
// caller sets several mark flags, UTF-8 wins over UTF-16LE, which wins over UTF-16BE.
const Bom kBoms[] = {
    {"\xEF\xBB\xBF", 3, "UTF-8", CXmlDoc::DF_UTF8_BOM},
    {"\xFF\xFE", 2, "UTF-16LE", CXmlDoc::DF_UTF16LE_BOM},
    {"\xFE\xFF", 2, "UTF-16BE", CXmlDoc::DF_UTF16BE_BOM},
};
// Cleared before a read looks for a mark, so only the file's own mark decides which of these flags
// the caller gets back.
constexpr int kBomFlags = CXmlDoc::DF_UTF8_BOM | CXmlDoc::DF_UTF16LE_BOM | CXmlDoc::DF_UTF16BE_BOM;
// Stripped from the flags handed back, so the read or write mode added for one call never reaches
// the next; a caller's append flag is cleared the same way.
constexpr int kFileModeFlags = CXmlDoc::DF_READ_FILE | CXmlDoc::DF_WRITE_FILE | CXmlDoc::DF_APPEND_FILE;

// Keeps the system message to its first line and at most 100 characters, and records it together
// with the error number.
void AddFileError(CString& strResult, int nError)
{
    std::string msg = std::strerror(nError);
    const size_t eol = msg.find_first_of("\r\n");
    if (eol != std::string::npos)
        msg.resize(eol);
    if (msg.size() > 100)
        msg.resize(100);
    AddResult(strResult, "file_error", "msg", msg.c_str(), "n", nError);
}

// The code page text of an encoding is converted through; 0 when it needs
// no conversion: our ANSI code page, an unknown name, or one iconv lacks.
int ConversionCodePage(const CString& strEncoding)
{
    int nCP = CXmlDoc::GetEncodingCodePage(strEncoding);
    if (nCP <= 0 || nCP == static_cast<int>(CP_UTF8))
        return 0;
    // Wide text is told by its byte order mark; a file read or written
    // byte by byte is not converted from or to it.
    if (nCP == 1200 || nCP == 1201 || nCP == 12000 || nCP == 12001 || nCP == 65005)
        return 0;
    const UINT nIconvCP = nCP == 65005 ? 12000u : static_cast<UINT>(nCP);
    // A code page is returned only when iconv has a name for it; otherwise the text passes through
    // as it is.
    return vxk::IconvNameForCodePage(nIconvCP) ? nCP : 0;
}

// A code page of 0 from either name counts as UTF-8, so it matches a name that maps to UTF-8.
bool SameEncoding(const CString& a, const CString& b)
{
    const int nA = CXmlDoc::GetEncodingCodePage(a);
    const int nB = CXmlDoc::GetEncodingCodePage(b);
    const auto norm = [](int n) { return n == 0 ? static_cast<int>(CP_UTF8) : n; };
    return norm(nA) == norm(nB);
}

// Swaps the two bytes of each unit, for example 0x3C00 becomes 0x003C; both reading and writing
// use it for big-endian files.
void SwapBytes(std::u16string& units)
{
    for (char16_t& u : units)
        u = static_cast<char16_t>((u >> 8) | (u << 8));
}

// Reads a whole open file; false with errno set on a read error or a file
// too large for a document.
bool ReadAll(FILE* f, std::string& data)
{
    char buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        data.append(buf, n);
        // Stops at INT_MAX bytes because the lengths are later passed on as int.
        if (data.size() >= static_cast<size_t>(INT_MAX)) {
            errno = EFBIG;
            return false;
        }
        // A short read means either the end of the file or an error, and ferror tells which. A
        // read error that left errno at 0 is reported as EIO.
        if (n < sizeof buf) {
            if (std::ferror(f)) {
                if (!errno)
                    errno = EIO;
                return false;
            }
            return true;
        }
    }
}

// Reads a regular file of at most maxBytes; a FIFO or device is refused
// without waiting on it. On failure, the reason for the result.
bool ReadBounded(const char* name, size_t maxBytes, std::string& data, std::string& why)
{
    // O_NONBLOCK makes opening a FIFO that has no writer return at once instead of blocking.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    // The type and size are checked on the same descriptor that is read, so the checks apply to
    // the file actually read.
    if (fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        // One byte more than allowed tells a file that grew meanwhile.
        data.resize(maxBytes + 1);
        size_t got = 0;
        for (;;) {
            // Reads are repeated until end of file or until the buffer of maxBytes + 1 is full; a
            // read interrupted by a signal is retried.
            const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = std::strerror(errno);
                break;
            }
            got += static_cast<size_t>(n);
            // With maxBytes 10, a file of exactly 10 bytes reads 10 and then 0, so it passes. A
            // file that grew to 15 bytes fills all 11 bytes of the buffer, so got is 11, which is
            // more than 10, and it fails.
            if (n == 0 || got == data.size()) {
                ok = got <= maxBytes;
                if (!ok)
                    why = "larger than " + std::to_string(maxBytes) + " bytes";
                break;
            }
        }
        // On failure the caller gets empty data, not part of the file.
        data.resize(ok ? got : 0);
    }
    ::close(fd);
    return ok;
}

size_t RemoveNulls(std::string& s)
{
    const size_t n = std::erase(s, '\0');
    return n;
}

}  // namespace

// Passes no encoding string, so the caller can neither force nor learn the encoding. nMaxBytes
// must be nonzero, because 0 selects the unbounded read.
bool CXmlDoc::ReadTextFileBounded(XML_CSTR szFileName, size_t nMaxBytes, CString& strDoc, CString* pstrResult,
                                  int* pnDocFlags)
{
    return ReadTextFileImpl(szFileName, nMaxBytes, strDoc, pstrResult, pnDocFlags, nullptr);
}

// A maximum of 0 selects the fopen path, which is limited only by INT_MAX.
bool CXmlDoc::ReadTextFile(XML_CSTR szFileName, CString& strDoc, CString* pstrResult, int* pnDocFlags,
                           CString* pstrEncoding)
{
    return ReadTextFileImpl(szFileName, 0, strDoc, pstrResult, pnDocFlags, pstrEncoding);
}

// Reads the raw bytes, picks the encoding from a mark, a declaration, the caller or UTF-8
// detection, removes null characters and converts the text to the ANSI code page. Every step is
// appended to pstrResult, and the mark found is returned in the flags.
bool CXmlDoc::ReadTextFileImpl(XML_CSTR szFileName, size_t nMaxBytes, CString& strDoc, CString* pstrResult,
                               int* pnDocFlags, CString* pstrEncoding)
{
    CString strResult;
    int nFlags = (pnDocFlags ? *pnDocFlags : 0) | DF_READ_FILE;
    strDoc.Empty();
    CString strEncoding;
    bool bAskEncoding = false;
    // Every return goes through this, so the result is always appended and the flags are always
    // written back. Early failures return before bAskEncoding is worked out, so they report no
    // encoding.
    const auto finish = [&](bool bOk) {
        if (pstrResult)
            *pstrResult += strResult;
        if (pnDocFlags)
            *pnDocFlags = nFlags & ~kFileModeFlags;
        if (bAskEncoding)
            *pstrEncoding = strEncoding;
        return bOk;
    };
    std::string data;
    if (nMaxBytes) {
        std::string why;
        // An empty name is reported as ENOENT without trying to open it.
        if (!szFileName.pcsz || !*szFileName.pcsz) {
            AddFileError(strResult, ENOENT);
            return finish(false);
        }
        if (!ReadBounded(szFileName.pcsz, nMaxBytes, data, why)) {
            AddResult(strResult, "file_error", "msg", why.c_str());
            return finish(false);
        }
    } else {
        FILE* f = szFileName.pcsz && *szFileName.pcsz ? std::fopen(szFileName.pcsz, "rb") : nullptr;
        if (!f) {
            AddFileError(strResult, szFileName.pcsz && *szFileName.pcsz ? errno : ENOENT);
            return finish(false);
        }
        // errno is cleared so that ReadAll's EIO fallback is not hidden by a stale value.
        errno = 0;
        const bool bRead = ReadAll(f, data);
        // The read error is saved because fclose may overwrite errno.
        const int nReadError = errno;
        // A failed close is reported only when the read itself succeeded; otherwise the read error
        // is the one reported.
        if (std::fclose(f) != 0 && bRead) {
            AddFileError(strResult, errno);
            return finish(false);
        }
        if (!bRead) {
            AddFileError(strResult, nReadError);
            return finish(false);
        }
    }

    nFlags &= ~kBomFlags;
    size_t nSkip = 0;
    int nCharWidth = 1;
    for (const Bom& bom : kBoms) {
        if (data.size() >= static_cast<size_t>(bom.nLen)
            && std::memcmp(data.data(), bom.szBytes, static_cast<size_t>(bom.nLen)) == 0) {
            nFlags |= bom.nFlag;
            strEncoding = bom.szEncoding;
            nSkip = static_cast<size_t>(bom.nLen);
            nCharWidth = bom.nLen == 2 ? 2 : 1;
            AddResult(strResult, "bom");
            break;
        }
    }
    if (!nSkip) {
        // With no mark, a declaration is looked for in the first 1024 bytes. Text that has no
        // declaration but starts with '<' is taken as UTF-8, and anything else is left for
        // detection further down.
        const std::string head = data.substr(0, std::min<size_t>(data.size(), 1024));
        strEncoding = GetDeclaredEncoding(CString(head.c_str()));
        if (strEncoding.IsEmpty() && !data.empty() && data[0] == '<')
            strEncoding = "UTF-8";
    }
    // An empty encoding of the caller asks which one the file has.
    bAskEncoding = pstrEncoding && pstrEncoding->IsEmpty();
    // For byte text, the encoding the caller names overrides the one found. For a UTF-16 file the
    // mark wins instead, and the caller's string is overwritten with it.
    if (pstrEncoding && !bAskEncoding && !SameEncoding(*pstrEncoding, strEncoding)) {
        if (nCharWidth == 1)
            strEncoding = *pstrEncoding;
        else
            *pstrEncoding = strEncoding;
    }

    if (nCharWidth == 2) {
        // A trailing odd byte is dropped: a 7-byte file with a 2-byte mark leaves 5 bytes, which
        // is 2 units.
        const size_t nUnits = (data.size() - nSkip) / 2;
        std::u16string units(nUnits, u'\0');
        std::memcpy(units.data(), data.data() + nSkip, nUnits * 2);
        AddResult(strResult, "read", "encoding", strEncoding, "length", static_cast<int>(nUnits));
        // Nulls are removed before the swap; a zero unit is zero in either byte order.
        const size_t nNulls = std::erase(units, u'\0');
        if (nNulls)
            AddResult(strResult, "nulls_removed", nullptr, nullptr, "count", static_cast<int>(nNulls));
        if (nFlags & DF_UTF16BE_BOM) {
            SwapBytes(units);
            AddResult(strResult, "endian_swap");
        }
        bool bLoss = false;
        std::string text = Utf16ToAnsi(reinterpret_cast<const unsigned short*>(units.data()), units.size(), &bLoss);
        AddResult(strResult, "converted_to", "encoding", "", "length", static_cast<int>(text.size()));
        if (bLoss)
            AddResult(strResult, "conversion_loss");
        strDoc = CString(std::move(text));
        return finish(true);
    }

    // The byte path: the text after any mark is kept, then nulls are removed and the text is
    // converted if needed.
    std::string text = data.substr(nSkip);
    AddResult(strResult, "read", "encoding", strEncoding, "length", static_cast<int>(text.size()));
    if (const size_t nNulls = RemoveNulls(text))
        AddResult(strResult, "nulls_removed", nullptr, nullptr, "count", static_cast<int>(nNulls));
    // With no encoding known, only a positive UTF-8 check names one; otherwise the bytes are kept
    // unchanged and the encoding stays empty.
    if (strEncoding.IsEmpty()) {
        int nNonAscii = 0;
        const bool bUtf8 = DetectUTF8(text.data(), static_cast<int>(text.size()), &nNonAscii);
        if (bUtf8) {
            strEncoding = "UTF-8";
            AddResult(strResult, "read", "encoding", "UTF-8", "length", static_cast<int>(text.size()), -1, true);
            // UTF-8 is our ANSI code page: the text is already in place
            if (nNonAscii)
                AddResult(strResult, "converted_to", "encoding", "", "length", static_cast<int>(text.size()));
        }
        AddResult(strResult, "utf8_detection");
    } else if (const int nCP = ConversionCodePage(strEncoding)) {
        std::string converted;
        bool bLoss = false;
        if (ConvertText(text, nCP, 0, converted, &bLoss)) {
            text = std::move(converted);
            AddResult(strResult, "converted_to", "encoding", "", "length", static_cast<int>(text.size()));
            if (bLoss)
                AddResult(strResult, "conversion_loss");
        }
    }
    strDoc = CString(std::move(text));
    return finish(true);
}

// The encoding comes from a mark flag, then the document's declaration, then UTF-8. The text is
// converted from the ANSI code page and written to a temporary file that is renamed over the
// target. In append mode it is written straight onto the end of the file instead.
bool CXmlDoc::WriteTextFile(XML_CSTR szFileName, const CString& strDoc, CString* pstrResult, int* pnDocFlags,
                            CString* pstrEncoding)
{
    CString strResult;
    const int nFlags = (pnDocFlags ? *pnDocFlags : 0) | DF_WRITE_FILE;
    // Appending writes in place: links are not resolved, no temporary file is made and no fsync is
    // done.
    const bool bAppend = (nFlags & DF_APPEND_FILE) != 0;
    const auto finish = [&](bool bOk) {
        if (pstrResult)
            *pstrResult += strResult;
        if (pnDocFlags)
            *pnDocFlags = nFlags & ~kFileModeFlags;
        return bOk;
    };
    if (!szFileName.pcsz || !*szFileName.pcsz) {
        AddFileError(strResult, ENOENT);
        return finish(false);
    }
    std::string path = szFileName.pcsz;
    // A link is written through: the new file replaces the file it names.
    std::error_code ec;
    // The link is resolved so that the rename replaces its target. If resolving fails, the path is
    // kept and the rename replaces the link itself.
    if (!bAppend && std::filesystem::is_symlink(path, ec)) {
        const auto target = std::filesystem::canonical(path, ec);
        if (!ec)
            path = target.string();
    }

    // A new file is written beside the old one and renamed over it, so a
    // failed write never leaves the old file destroyed or half written.
    std::string tmpPath;
    FILE* f = nullptr;
    if (bAppend) {
        f = std::fopen(path.c_str(), "ab");
    } else {
        // The temporary file sits beside the target, so the rename stays within one file system.
        tmpPath = path + ".XXXXXX";
        const int fd = mkstemp(tmpPath.data());
        if (fd >= 0) {
            struct stat st;
            mode_t mode;
            // An existing file's permission bits carry over. A new file gets 0666 minus the umask,
            // which is read by setting it and then restoring it.
            if (::stat(path.c_str(), &st) == 0) {
                mode = st.st_mode & 07777;
            } else {
                const mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            ::fchmod(fd, mode);
            f = ::fdopen(fd, "wb");
            if (!f) {
                // errno is saved across close and unlink so that AddFileError reports the fdopen
                // failure.
                const int nError = errno;
                ::close(fd);
                ::unlink(tmpPath.c_str());
                errno = nError;
            }
        }
    }
    if (!f) {
        AddFileError(strResult, errno);
        return finish(false);
    }

    std::string out;
    CString strEncoding;
    int nCharWidth = 1;
    int nBomFlag = 0;
    for (const Bom& bom : kBoms) {
        if (nFlags & bom.nFlag) {
            strEncoding = bom.szEncoding;
            nCharWidth = bom.nLen == 2 ? 2 : 1;
            nBomFlag = bom.nFlag;
            bool bWriteMark = true;
            // When appending, a mark is written only if the file is still empty, so a second mark
            // never lands in the middle of the text.
            if (bAppend) {
                std::fseek(f, 0, SEEK_END);
                bWriteMark = std::ftell(f) == 0;
            }
            if (bWriteMark) {
                out.append(bom.szBytes, static_cast<size_t>(bom.nLen));
                AddResult(strResult, "bom");
            }
            break;
        }
    }
    if (strEncoding.IsEmpty()) {
        strEncoding = GetDeclaredEncoding(strDoc);
        if (strEncoding.IsEmpty())
            strEncoding = "UTF-8";
    }
    // An empty encoding of the caller asks which one the file has.
    const bool bAskEncoding = pstrEncoding && pstrEncoding->IsEmpty();
    // Same rule as reading: a byte encoding named by the caller wins, while a UTF-16 mark
    // overrides the caller and is reported back.
    if (pstrEncoding && !bAskEncoding && !SameEncoding(*pstrEncoding, strEncoding)) {
        if (nCharWidth == 1)
            strEncoding = *pstrEncoding;
        else
            *pstrEncoding = strEncoding;
    }

    if (nCharWidth == 2) {
        std::u16string units = AnsiToUtf16(strDoc.GetString(), static_cast<size_t>(strDoc.GetLength()));
        AddResult(strResult, "converted_from", "encoding", "", "length", strDoc.GetLength());
        if (nBomFlag == DF_UTF16BE_BOM) {
            SwapBytes(units);
            AddResult(strResult, "endian_swap");
        }
        out.append(reinterpret_cast<const char*>(units.data()), units.size() * 2);
        AddResult(strResult, "write", "encoding", strEncoding, "length", static_cast<int>(units.size()));
    } else {
        std::string text(strDoc.GetString(), static_cast<size_t>(strDoc.GetLength()));
        // The text is converted from the ANSI code page into the file's code page. If the
        // conversion fails, the unconverted text is written.
        if (const int nCP = ConversionCodePage(strEncoding)) {
            std::string converted;
            bool bLoss = false;
            if (ConvertText(text, 0, nCP, converted, &bLoss)) {
                text = std::move(converted);
                AddResult(strResult, "converted_from", "encoding", "", "length", strDoc.GetLength());
                if (bLoss)
                    AddResult(strResult, "conversion_loss");
            }
        }
        AddResult(strResult, "write", "encoding", strEncoding, "length", static_cast<int>(text.size()));
        out += text;
    }

    // Empty output counts as written: an empty document with no mark leaves an empty file.
    bool bOk = out.empty() || std::fwrite(out.data(), 1, out.size(), f) == out.size();
    int nError = bOk ? 0 : errno;
    // The temporary file is synced before the rename, so the name never points to contents that
    // are not yet on disk.
    if (bOk && (std::fflush(f) != 0 || (!bAppend && ::fsync(fileno(f)) != 0))) {
        bOk = false;
        nError = errno;
    }
    if (std::fclose(f) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    // The encoding is reported even when the write fails.
    if (bAskEncoding)
        *pstrEncoding = strEncoding;
    // The rename happens only after a clean close, so the old file is replaced only by a complete
    // one.
    if (bOk && !bAppend && std::rename(tmpPath.c_str(), path.c_str()) != 0) {
        bOk = false;
        nError = errno;
    }
    // On any failure the temporary file is removed, and the old file stays as it was.
    if (!bOk) {
        if (!bAppend)
            ::unlink(tmpPath.c_str());
        // A short write that left errno at 0 is reported as EIO.
        AddFileError(strResult, nError ? nError : EIO);
    }
    return finish(bOk);
}

bool CXmlDoc::Load(XML_CSTR szFileName)
{
    // Returns false without reading while x_FileMode() gives nonzero.
    if (x_FileMode())
        return false;
    m_strResult.Empty();
    // The mark flag found lands in m_nDocFlags, so a later Save writes the same mark. x_ParseDoc
    // runs even after a failed read, on the emptied document.
    const bool bRead = ReadTextFile(szFileName, m_strDoc, &m_strResult, &m_nDocFlags);
    const bool bWellFormed = x_ParseDoc();
    return bRead && bWellFormed;
}

bool CXmlDoc::LoadBounded(XML_CSTR szFileName, size_t nMaxBytes)
{
    if (x_FileMode())
        return false;
    m_strResult.Empty();
    // A maximum of 0 becomes 1, because 0 would select the unbounded read; so LoadBounded(name, 0)
    // accepts at most one byte.
    const bool bRead = ReadTextFileBounded(szFileName, nMaxBytes ? nMaxBytes : 1, m_strDoc, &m_strResult, &m_nDocFlags);
    const bool bWellFormed = x_ParseDoc();
    return bRead && bWellFormed;
}

bool CXmlDoc::Save(XML_CSTR szFileName)
{
    if (x_FileMode())
        return false;
    m_strResult.Empty();
    // The mark flags in m_nDocFlags choose the mark and encoding written; the mode flags are
    // stripped again afterwards.
    return WriteTextFile(szFileName, m_strDoc, &m_strResult, &m_nDocFlags);
}
