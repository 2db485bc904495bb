#include "outside/vxplay/Mp4HeaderLengths.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace vxplay {

namespace {

uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint64_t be64(const uint8_t* p)
{
    return (uint64_t(be32(p)) << 32) | be32(p + 4);
}

struct Box {
    size_t at = 0;    // where its header starts
    size_t body = 0;  // where its content starts
    size_t end = 0;
    char type[4] = {};
    bool is(const char* t) const { return memcmp(type, t, 4) == 0; }
};

// The box at `at` inside [at, limit); nothing when it does not fit there.
std::optional<Box> boxAt(const uint8_t* data, size_t at, size_t limit)
{
    if (limit < at || limit - at < 8)
        return std::nullopt;
    Box b;
    b.at = at;
    memcpy(b.type, data + at + 4, 4);
    uint64_t size = be32(data + at);
    b.body = at + 8;
    if (size == 1) {
        if (limit - at < 16)
            return std::nullopt;
        size = be64(data + at + 8);
        b.body = at + 16;
    } else if (size == 0) {
        size = limit - at;  // to the end of what holds it
    }
    if (size < b.body - at || size > limit - at)
        return std::nullopt;
    b.end = at + size;
    return b;
}

// The first child of `parent` of the given type.
std::optional<Box> child(const uint8_t* data, const Box& parent, const char* type)
{
    for (size_t at = parent.body; at < parent.end;) {
        const auto b = boxAt(data, at, parent.end);
        if (!b)
            return std::nullopt;
        if (b->is(type))
            return b;
        at = b->end;
    }
    return std::nullopt;
}

// A full box's field: its offset inside the box's content for version 0
// (32-bit times) and version 1 (64-bit times).
struct Field {
    size_t offset = 0;
    int size = 0;
};

std::optional<Field> versioned(const uint8_t* data, const Box& b, size_t v0Offset, size_t v1Offset, int v1Size)
{
    if (b.end - b.body < 4)
        return std::nullopt;
    const uint8_t version = data[b.body];
    Field f;
    if (version == 0) {
        f = Field{b.body + v0Offset, 4};
    } else if (version == 1) {
        f = Field{b.body + v1Offset, v1Size};
    } else {
        return std::nullopt;
    }
    if (f.offset + size_t(f.size) > b.end)
        return std::nullopt;
    return f;
}

uint64_t readField(const uint8_t* data, const Field& f)
{
    return f.size == 8 ? be64(data + f.offset) : be32(data + f.offset);
}

void add(std::vector<HeaderPatch>& out, const Field& f, int64_t value)
{
    if (value <= 0 || (f.size == 4 && uint64_t(value) > 0xFFFFFFFFull))
        return;  // a length the field cannot hold stays unknown
    out.push_back(HeaderPatch{int64_t(f.offset), f.size, uint64_t(value)});
}

// units at one scale in another, rounded up: a length never cuts the end.
int64_t rescaleUp(int64_t units, uint32_t from, uint32_t to)
{
    if (from == 0 || units <= 0)
        return 0;
    const __int128 scaled = (__int128(units) * to + from - 1) / from;
    return scaled > INT64_MAX ? INT64_MAX : int64_t(scaled);
}

}  // namespace

std::vector<HeaderPatch> planHeaderLengths(const uint8_t* head, size_t size, const std::vector<TrackLength>& tracks)
{
    std::vector<HeaderPatch> out;
    // The moov comes before the first fragment of the file.
    std::optional<Box> moov;
    for (size_t at = 0; at < size && !moov;) {
        const auto b = boxAt(head, at, size);
        if (!b || b->is("moof") || b->is("mdat"))
            return out;
        if (b->is("moov"))
            moov = b;
        at = b->end;
    }
    if (!moov)
        return out;
    const auto mvhd = child(head, *moov, "mvhd");
    if (!mvhd)
        return out;
    const auto movieScaleField = versioned(head, *mvhd, 12, 20, 4);
    const auto movieLengthField = versioned(head, *mvhd, 16, 24, 8);
    if (!movieScaleField || !movieLengthField)
        return out;
    const auto movieScale = uint32_t(readField(head, *movieScaleField));
    if (movieScale == 0)
        return out;

    int64_t movieLength = 0;  // in the movie's time scale: the latest end of a track
    for (size_t at = moov->body; at < moov->end;) {
        const auto trak = boxAt(head, at, moov->end);
        if (!trak)
            break;
        at = trak->end;
        if (!trak->is("trak"))
            continue;
        const auto tkhd = child(head, *trak, "tkhd");
        const auto mdia = child(head, *trak, "mdia");
        const auto mdhd = mdia ? child(head, *mdia, "mdhd") : std::nullopt;
        if (!tkhd || !mdhd)
            continue;
        const auto idField = versioned(head, *tkhd, 12, 20, 4);
        const auto trackLengthField = versioned(head, *tkhd, 20, 28, 8);
        const auto scaleField = versioned(head, *mdhd, 12, 20, 4);
        const auto mediaLengthField = versioned(head, *mdhd, 16, 24, 8);
        if (!idField || !trackLengthField || !scaleField || !mediaLengthField)
            continue;
        const auto id = uint32_t(readField(head, *idField));
        const auto scale = uint32_t(readField(head, *scaleField));
        const auto t = std::find_if(tracks.begin(), tracks.end(),
                                    [&](const TrackLength& l) { return l.trackId == id && l.timescale == scale; });
        if (t == tracks.end() || t->endUnits <= t->firstUnits)
            continue;
        // The media's length is that of its samples; the track plays from
        // its first sample's time, as no edit list moves it.
        const int64_t media = t->endUnits - t->firstUnits;
        add(out, *mediaLengthField, media);
        add(out, *trackLengthField, rescaleUp(media, scale, movieScale));
        movieLength = std::max(movieLength, rescaleUp(t->endUnits, scale, movieScale));
    }
    if (movieLength <= 0)
        return out;
    add(out, *movieLengthField, movieLength);
    if (const auto mvex = child(head, *moov, "mvex")) {
        if (const auto mehd = child(head, *mvex, "mehd")) {
            if (const auto f = versioned(head, *mehd, 4, 4, 8))
                add(out, *f, movieLength);
        }
    }
    return out;
}

}  // namespace vxplay
