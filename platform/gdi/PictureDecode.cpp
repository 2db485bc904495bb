#include "platform/gdi/PictureDecode_p.h"

#include "platform/gdi/PictureWork_p.h"
#include "platform/gdi/gdiplus.h"

#include <QIODevice>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vxgdi {

namespace {

// No format in use packs more pixel bytes into one byte of its file: deflate
// (PNG) stops near 1032:1, LZW (GIF) and run lengths (BMP) lower, JPEG's
// smallest blocks lower still. A header that claims more lies about its
// picture. Small pictures pass whatever they claim.
constexpr long long kMaxBytesPerFileByte = 4096;
constexpr long long kAlwaysAllowedBytes = 1024 * 1024;

bool Within(QSize claimed, QImage::Format format, size_t fileBytes)
{
    const long long w = claimed.width(), h = claimed.height();
    if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels)
        return false;
    // The pixels' own bytes in the format the header names (a 1-bit picture
    // packs eight pixels into a byte); unknown formats are counted at their
    // smallest, one bit a pixel.
    const int bits = format == QImage::Format_Invalid ? 1 : QImage::toPixelFormat(format).bitsPerPixel();
    const long long pixelBytes = (w * h * std::max(bits, 1) + 7) / 8;
    return pixelBytes <= kAlwaysAllowedBytes || pixelBytes / kMaxBytesPerFileByte <= static_cast<long long>(fileBytes);
}

void Say(PictureVerdict* verdict, PictureVerdict v)
{
    if (verdict)
        *verdict = v;
}

// The picture's bytes as the decoder reads them, which stop coming once the
// decode has taken longer than any honest picture within the bounds needs:
// the decoder then ends as with a file cut off. The last guard, for work
// the file's structure does not show (WorkWithin catches what is known).
class DeadlineBytes : public QIODevice {
public:
    static constexpr auto kDecodeDeadline = std::chrono::seconds(4);

    DeadlineBytes(const unsigned char* data, size_t size)
        : m_data(reinterpret_cast<const char*>(data)), m_size(static_cast<qint64>(size)),
          m_deadline(std::chrono::steady_clock::now() + kDecodeDeadline)
    {}
    bool late() const { return m_late; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        if (std::chrono::steady_clock::now() > m_deadline) {
            m_late = true;
            return -1;
        }
        const qint64 n = std::min(max, m_size - pos());
        if (n <= 0)
            return 0;
        std::memcpy(out, m_data + pos(), static_cast<size_t>(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const char* m_data;
    const qint64 m_size;
    const std::chrono::steady_clock::time_point m_deadline;
    bool m_late = false;
};

}  // namespace

QImage DecodePicture(const unsigned char* data, size_t size, PictureVerdict* verdict)
{
    Say(verdict, PictureVerdict::NotAPicture);
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX))
        return QImage();
    DeadlineBytes bytes(data, size);
    if (!bytes.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QImage();
    QImageReader reader(&bytes);
    // The header alone: no pixel is decoded yet.
    const QSize claimed = reader.size();
    if (claimed.isValid() && !Within(claimed, reader.imageFormat(), size)) {
        Say(verdict, PictureVerdict::TooLarge);
        return QImage();
    }
    // An honest header does not make honest work: scans repeated, pixel
    // data that inflates far past the last row.
    if (claimed.isValid() && !WorkWithin(data, size, claimed.width(), claimed.height())) {
        Say(verdict, PictureVerdict::TooMuchWork);
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (bytes.late())
            Say(verdict, PictureVerdict::TooMuchWork);
        return QImage();
    }
    // A format that cannot tell its size before decoding is held to the
    // same bounds after.
    if (!Within(image.size(), image.format(), size)) {
        Say(verdict, PictureVerdict::TooLarge);
        return QImage();
    }
    Say(verdict, PictureVerdict::Ok);
    return image;
}

QImage DecodePictureFile(const char* path, size_t maxBytes, PictureVerdict* verdict)
{
    Say(verdict, PictureVerdict::NotAPicture);
    if (!path || !*path)
        return QImage();
    std::string name = path;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QImage();
    struct stat st {};
    std::string bytes;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
              && static_cast<unsigned long long>(st.st_size) <= maxBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        ok = got == bytes.size();
    }
    ::close(fd);
    if (!ok)
        return QImage();
    return DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), verdict);
}

}  // namespace vxgdi
