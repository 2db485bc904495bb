#pragma once
// A new file that the player writes through an AVIO context. It is created
// exclusively, so an existing file is never truncated or replaced, and holds
// a write lock on its open file description until it is closed
// (vxk::IsFileBeingWritten sees it). What it wrote is sent to the disk and
// dropped from the page cache as the file grows, a few MB behind its end.
// The muxer's writes reach the file when flush() is called (after each
// packet the muxer takes), a fragment in one or two writes. Bytes it holds
// may be read back and written over in place (a header's
// fields once the file is whole); it never grows but through its AVIO.
//
// Threads: not thread-safe; its Mp4Recorder's owner uses it. No lock.

#include "outside/wrap/FfmpegHandles.h"

#include <chrono>
#include <string>
#include <vector>

namespace vxplay {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // VXPLAY_OK, VXPLAY_ERR_EXISTS or VXPLAY_ERR_IO.
    int create(const std::string& path);
    AVIOContext* avio() const { return m_avio.get(); }
    // Flushes the AVIO buffer to the file (the data then survives the process).
    int flush();
    // Flushes and syncs: what was written is on the disk when it returns.
    // The first write error seen, as an AVERROR.
    int sync();
    // Reads up to size bytes at offset of what reached the file; the count
    // read, or an AVERROR.
    int64_t readAt(int64_t offset, uint8_t* buf, size_t size);
    // Writes over bytes the file holds already (a header's fields once the
    // file is whole); 0 or an AVERROR.
    int overwrite(int64_t offset, const uint8_t* buf, size_t size);
    // Flushes, syncs and closes; the first write error seen, as an AVERROR.
    int close();
    // Closes and removes the file (for a recording that never got a picture).
    void discard();
    // True when the open file has no name left (deleted, or its folder
    // removed): whatever is written after that is lost. Looks at most once
    // a second.
    bool deleted();
    int64_t written() const { return m_written; }
    const std::string& path() const { return m_path; }

private:
    static int writePacket(void* opaque, uint8_t* buf, int size);
    static int64_t seekPacket(void* opaque, int64_t offset, int whence);
    // Writes what waits in m_pending, then buf (may be null); 0 or an AVERROR.
    int writeOut(const uint8_t* buf, size_t size);
    void handBackWritten();

    std::string m_path;
    int m_fd = -1;
    vxwrap::AvioPtr m_avio;
    std::vector<uint8_t> m_pending;  // the muxer's small writes, not yet in the file
    int64_t m_at = 0;                // where the muxer's next write goes, in the file
    int m_error = 0;
    int64_t m_written = 0;
    int64_t m_sentToDisk = 0;  // the bytes before this are on their way to the disk
    int64_t m_handedBack = 0;  // and those before this were dropped from the page cache
    std::chrono::steady_clock::time_point m_nextLinkCheck{};
};

}  // namespace vxplay
