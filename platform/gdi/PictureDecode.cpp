#include "platform/gdi/PictureDecode_p.h"

#include "platform/gdi/gdiplus.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <climits>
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

}  // namespace

QImage DecodePicture(const unsigned char* data, size_t size, PictureVerdict* verdict)
{
    Say(verdict, PictureVerdict::NotAPicture);
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX))
        return QImage();
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    // The header alone: no pixel is decoded yet.
    const QSize claimed = reader.size();
    if (claimed.isValid() && !Within(claimed, reader.imageFormat(), size)) {
        Say(verdict, PictureVerdict::TooLarge);
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QImage();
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
