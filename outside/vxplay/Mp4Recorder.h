#pragma once
// One recording: an MP4 file written as fragments, one at every video key
// frame and more between key frames where a fragment would pass
// kFragmentBytes or kFragmentUs, so that a file cut off by a crash still
// plays up to its last fragment and loses at most the one still open. Its
// header tells the length only once the file is closed (Mp4HeaderLengths).
// Video is copied; audio is copied when it is AAC and transcoded to AAC
// otherwise. Each track's time line follows the camera's stamps, pauses and
// skipped frames included; a stamp that cannot be real is put one usual
// step on (TrackClock).
//
// Threads: not thread-safe, one owner at a time. Its Player makes it and
// writes to it under the write lock; a recording that ended goes whole to
// one thread (the closer thread, or the reader thread after a failed write
// or a start that lost to another), which calls stop() without a lock.

#include "outside/vxplay/AudioTranscoder.h"
#include "outside/vxplay/OutputFile.h"
#include "outside/vxplay/Track.h"
#include "outside/vxplay/TrackClock.h"
#include "outside/wrap/FfmpegHandles.h"

#include <memory>
#include <string>
#include <vector>

namespace vxplay {

class Mp4Recorder {
public:
    // A fragment ends before the media it holds would reach this size (one
    // picture larger than it makes a fragment of its own).
    static constexpr int kFragmentBytes = 160 * 1024;
    // ... or would last longer than this: what a crash (kill -9) loses of a
    // camera whose key frames are seconds apart.
    static constexpr int kFragmentUs = 500 * 1000;

    ~Mp4Recorder();

    // Creates the file (never over an existing one). The header is written
    // with the first video key frame (or the first packet of a stream without
    // video); packets before it are skipped.
    // result: VXPLAY_OK or a VXPLAY_ERR_ value.
    static std::unique_ptr<Mp4Recorder> start(const std::string& path, bool withAudio, int* result);

    // tracks: the stream's tracks as known now; the file takes its tracks
    // from them when it writes its header (a recording may start before the
    // stream has described itself). Packets of tracks the file does not hold
    // are skipped. VXPLAY_OK, or the error that ended the recording (further
    // writes are ignored; what reached the file stays, and a file whose
    // header never reached it is removed).
    int write(const StreamPacket& p, const std::vector<TrackPtr>& tracks);
    // Writes the last fragment and closes the file. VXPLAY_OK, or an error
    // (VXPLAY_ERR_NO_PICTURE when no key frame ever came: the empty file is removed).
    int stop();

    const std::string& path() const { return m_file.path(); }
    bool failed() const { return m_error != 0; }
    int64_t packetsWritten() const { return m_packetsWritten; }
    // Packets of the stream the file took (copied, or fed to the sound encoder).
    int64_t packetsTaken() const { return m_packetsTaken; }
    // Packets of the file's tracks handed to write() since its first picture,
    // less those stamped before it (counted apart, in the close's log line).
    int64_t packetsReceived() const { return m_packetsReceived; }

private:
    struct Output {
        TrackPtr track;
        AVStream* stream = nullptr;
        std::unique_ptr<AudioTranscoder> transcoder;
        int64_t lastDts = AV_NOPTS_VALUE;   // in the output stream's time base
        TrackClock clock;                   // the camera's stamps onto the file's time line
        const Track* stampedBy = nullptr;   // the track object of the latest packet: a new one is a new stream
        int64_t firstDts = AV_NOPTS_VALUE;  // in the output stream's time base
        int64_t endTs = 0;                  // the end of the latest packet written, likewise
    };

    Mp4Recorder() = default;
    int openMuxer(const StreamPacket& first, const std::vector<TrackPtr>& tracks);
    Output* outputFor(const Track& t);
    int writeMuxed(Output& out, AVPacket* pkt, int64_t timeUs, int64_t ptsOffsetUs, bool key);
    int writeEncoded(Output& out, AVPacket* enc);
    void writeLengths();
    int fail(int averror, const char* what);

    OutputFile m_file;
    vxwrap::OutputFormatPtr m_fmt;
    std::vector<Output> m_outputs;
    bool m_withAudio = false;
    bool m_headerWritten = false;
    bool m_headerOnDisk = false;  // the header reached the file: from here on it plays
    int64_t m_lastOutUs = 0;      // latest time written, on the file's time line
    int m_error = 0;
    int64_t m_packetsWritten = 0;
    int64_t m_packetsTaken = 0;
    int64_t m_packetsReceived = 0;
    int64_t m_packetsBeforeStart = 0;
    int64_t m_stampsMended = 0;  // packets whose stamp was out of line (TrackClock)
    vxwrap::PacketPtr m_work;
};

}  // namespace vxplay
