#include "outside/vxplay/OutputFile.h"

#include "outside/vxplay/vxplay.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace vxplay {

namespace {
constexpr int kAvioBufferSize = 64 * 1024;
// A write of the muxer at least this large (a fragment's media) goes to the
// file at once; smaller ones (boxes, a little sound) wait for it.
constexpr int kDirectWriteBytes = 32 * 1024;
// A recording is written once and read, if ever, much later: its pages are
// sent to the disk and let go each time this much more was written, so that
// many cameras do not fill the memory with pages nobody reads (pushing out
// what other programs use), and the memory freed is used again for the
// next pages at once.
constexpr int64_t kCacheWindowBytes = 2 * 1024 * 1024;
}  // namespace

OutputFile::~OutputFile()
{
    close();
}

int OutputFile::create(const std::string& path)
{
    if (path.empty())
        return VXPLAY_ERR_ARG;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return VXPLAY_ERR_EXISTS;
        return errno == ENOSPC || errno == EDQUOT ? VXPLAY_ERR_NO_SPACE : VXPLAY_ERR_IO;
    }
    // A write lock on the open file description, held until the close, tells
    // readers (the recording search) that the file is still being written.
    // Not a classic lock: another close of this file in the process would
    // drop it.
    struct flock lk = {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lk) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return VXPLAY_ERR_IO;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kAvioBufferSize));
    AVIOContext* io = buffer ? avio_alloc_context(buffer, kAvioBufferSize, 1, this, nullptr, &OutputFile::writePacket,
                                                  &OutputFile::seekPacket)
                             : nullptr;
    if (!io) {
        av_free(buffer);
        ::close(fd);
        ::unlink(path.c_str());
        return VXPLAY_ERR_NOMEM;
    }
    io->seekable = 0;
    // Every write of the muxer comes to writePacket as it is made, not
    // copied through the context's buffer first.
    io->direct = 1;
    m_avio.reset(io);
    m_pending.clear();
    m_at = 0;
    m_fd = fd;
    m_path = path;
    m_error = 0;
    m_written = 0;
    m_sentToDisk = 0;
    m_handedBack = 0;
    return VXPLAY_OK;
}

// The muxer writes a fragment as its small boxes, then the media of each
// track in one piece. The small pieces wait here, in a buffer that is kept
// for the file's life; a large one goes to the file at once together with
// what waits before it, in one call and without being copied; flush() sends
// what is left. A fragment thus takes one or two writes.
int OutputFile::writePacket(void* opaque, uint8_t* buf, int size)
{
    auto* self = static_cast<OutputFile*>(opaque);
    if (self->m_error)
        return self->m_error;
    std::vector<uint8_t>& pending = self->m_pending;
    if (self->m_at == self->m_written + int64_t(pending.size()) && size >= kDirectWriteBytes) {
        const int err = self->writeOut(buf, size_t(size));
        if (err < 0)
            return err;
        self->m_at += size;
        return size;
    }
    const uint8_t* from = buf;
    size_t left = size_t(size);
    if (self->m_at < self->m_written) {
        // Back in what the file holds already: a box larger than what waits.
        const size_t n = size_t(std::min(int64_t(left), self->m_written - self->m_at));
        const int err = self->overwrite(self->m_at, from, n);
        if (err < 0) {
            self->m_error = err;
            return err;
        }
        from += n;
        left -= n;
        self->m_at += int64_t(n);
    }
    // Over what waits (where the muxer went back to a box's size), then on.
    const size_t at = size_t(self->m_at - self->m_written);
    const size_t over = std::min(left, pending.size() - at);
    std::copy(from, from + over, pending.begin() + ptrdiff_t(at));
    pending.insert(pending.end(), from + over, from + left);
    self->m_at += int64_t(left);
    return size;
}

// The muxer goes back to fill in the size of a box once it has written the
// box; its next writes land there, in what waits or in the file.
int64_t OutputFile::seekPacket(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<OutputFile*>(opaque);
    if (whence != SEEK_SET)
        return AVERROR(ENOSYS);
    if (offset < 0 || offset > self->m_written + int64_t(self->m_pending.size()))
        return AVERROR(EINVAL);
    self->m_at = offset;
    return offset;
}

int OutputFile::writeOut(const uint8_t* buf, size_t size)
{
    iovec parts[2] = {{m_pending.data(), m_pending.size()}, {const_cast<uint8_t*>(buf), size}};
    iovec* part = parts;
    int count = buf ? 2 : 1;
    if (part->iov_len == 0) {
        ++part;
        --count;
    }
    const int64_t total = int64_t(m_pending.size() + size);
    while (count > 0) {
        ssize_t n = ::writev(m_fd, part, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = AVERROR(errno);
            return m_error;
        }
        // A short write: go on from where it stopped.
        while (count > 0 && size_t(n) >= part->iov_len) {
            n -= ssize_t(part->iov_len);
            ++part;
            --count;
        }
        if (count > 0) {
            part->iov_base = static_cast<uint8_t*>(part->iov_base) + n;
            part->iov_len -= size_t(n);
        }
    }
    m_pending.clear();  // keeps its capacity for the next fragment
    m_written += total;
    if (m_written - m_sentToDisk >= kCacheWindowBytes)
        handBackWritten();
    return 0;
}

void OutputFile::handBackWritten()
{
    // What was sent to the disk a window ago has had the time to get there
    // and is dropped from the cache; what came since is sent now. Pages
    // still being written are left alone, so nothing waits here. Both calls
    // are advice: on a file system without them nothing changes.
    if (m_sentToDisk > m_handedBack)  // a length of 0 would mean up to the end
        ::posix_fadvise(m_fd, m_handedBack, m_sentToDisk - m_handedBack, POSIX_FADV_DONTNEED);
    m_handedBack = m_sentToDisk;
    ::sync_file_range(m_fd, m_sentToDisk, m_written - m_sentToDisk, SYNC_FILE_RANGE_WRITE);
    m_sentToDisk = m_written;
}

bool OutputFile::deleted()
{
    if (m_fd < 0)
        return false;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextLinkCheck)
        return false;
    m_nextLinkCheck = now + std::chrono::seconds(1);
    // A file moved elsewhere keeps its link and is still found; one without
    // a link is reached by nobody once it is closed.
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 && st.st_nlink == 0;
}

int OutputFile::flush()
{
    if (!m_avio)
        return 0;
    avio_flush(m_avio.get());
    if (!m_error && !m_pending.empty())
        writeOut(nullptr, 0);
    return m_error ? m_error : m_avio->error;
}

int OutputFile::sync()
{
    if (m_fd < 0)
        return m_error;
    int err = flush();
    if (err == 0 && ::fdatasync(m_fd) != 0 && errno != EINVAL)
        err = m_error = AVERROR(errno);
    return err;
}

int64_t OutputFile::readAt(int64_t offset, uint8_t* buf, size_t size)
{
    if (m_fd < 0)
        return AVERROR(EBADF);
    for (;;) {
        const ssize_t n = ::pread(m_fd, buf, size, offset);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

int OutputFile::overwrite(int64_t offset, const uint8_t* buf, size_t size)
{
    if (m_fd < 0)
        return AVERROR(EBADF);
    if (offset < 0 || offset + int64_t(size) > m_written)
        return AVERROR(EINVAL);  // only bytes the file holds: it never grows here
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, buf, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return AVERROR(errno);
        }
        buf += n;
        offset += n;
        size -= size_t(n);
    }
    return 0;
}

int OutputFile::close()
{
    if (m_fd < 0)
        return m_error;
    int err = flush();
    m_avio.reset();
    if (::fdatasync(m_fd) != 0 && !err && errno != EINVAL)
        err = AVERROR(errno);
    if (::close(m_fd) != 0 && !err)
        err = AVERROR(errno);
    m_fd = -1;
    m_error = err;
    return err;
}

void OutputFile::discard()
{
    if (m_fd < 0)
        return;
    m_avio.reset();
    m_pending.clear();
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_path.c_str());
}

}  // namespace vxplay
