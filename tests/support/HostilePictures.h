#pragma once
// Pictures whose header is honest but whose bytes ask unbounded decoding
// work, and their legitimate neighbours, made for a test: a progressive
// JPEG whose last scan repeats, a small PNG whose pixel data inflates on by
// gigabytes. Needs Qt's image writer and zlib.

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

namespace vxtest {

// A progressive JPEG of w x h; with repeats, its last scan comes that many
// times more before the end (each costs the decoder a pass over every
// pixel, and the file grows by only that scan's few bytes).
inline std::string ProgressiveJpeg(int w, int h, int repeats)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    {
        QPainter p(&image);
        p.fillRect(0, 0, w / 2, h / 2, Qt::yellow);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image));
    std::string jpeg(bytes.constData(), static_cast<size_t>(bytes.size()));
    const size_t lastScan = jpeg.rfind("\xFF\xDA");
    const size_t end = jpeg.rfind("\xFF\xD9");
    EXPECT_NE(lastScan, std::string::npos);
    const std::string scan = jpeg.substr(lastScan, end - lastScan);
    std::string repeated;
    for (int i = 0; i < repeats; ++i)
        repeated += scan;
    return jpeg.insert(end, repeated);
}

inline void Be32(std::string& s, uint32_t v)
{
    for (int shift : {24, 16, 8, 0})
        s.push_back(static_cast<char>(v >> shift));
}

inline void Chunk(std::string& png, const char* type, const std::string& data)
{
    Be32(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    Be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

// Deflates `in` into `out` up to a sync flush.
inline void DeflateSome(z_stream& z, const std::string& in, std::string& out)
{
    std::string buffer(in.size() + in.size() / 8 + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    deflate(&z, Z_SYNC_FLUSH);
    out.append(buffer.data(), buffer.size() - z.avail_out);
}

// A 64 x 64 RGBA PNG whose pixel data, after its 64 rows, inflates on by
// `extraMegabytes` of zeros (the decoder inflates them all to find the
// end). After a sync flush a megabyte of zeros deflates to the same bytes
// each time, so the stream is made of one such piece repeated.
inline std::string Png64(int extraMegabytes)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    Be32(ihdr, 64);
    Be32(ihdr, 64);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    Chunk(png, "IHDR", ihdr);
    std::string rows;
    for (int y = 0; y < 64; ++y)
        rows += '\0' + std::string(64 * 4, static_cast<char>(0x40 + y));
    z_stream z{};
    deflateInit(&z, 9);
    std::string stream;
    DeflateSome(z, rows, stream);
    uLong adler =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
    const std::string zeros(1 << 20, '\0');
    const uLong zerosAdler =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    std::string first, piece, again;
    if (extraMegabytes > 0) {
        DeflateSome(z, zeros, first);
        DeflateSome(z, zeros, piece);
        DeflateSome(z, zeros, again);
        EXPECT_EQ(piece, again) << "zeros after a sync flush deflate differently";
        stream += first;
        adler = adler32_combine(adler, zerosAdler, static_cast<z_off_t>(zeros.size()));
        for (int i = 1; i < extraMegabytes; ++i) {
            stream += piece;
            adler = adler32_combine(adler, zerosAdler, static_cast<z_off_t>(zeros.size()));
        }
    }
    std::string tail(64, '\0');
    z.next_in = nullptr;
    z.avail_in = 0;
    z.next_out = reinterpret_cast<Bytef*>(tail.data());
    z.avail_out = static_cast<uInt>(tail.size());
    deflate(&z, Z_FINISH);
    tail.resize(tail.size() - z.avail_out - 4);  // the check sum follows, of the whole
    deflateEnd(&z);
    stream += tail;
    Be32(stream, static_cast<uint32_t>(adler));
    for (size_t at = 0; at < stream.size(); at += 65536)
        Chunk(png, "IDAT", stream.substr(at, 65536));
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace vxtest
