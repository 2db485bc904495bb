#include "outside/vxnet/OpenBudget.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace vxnet {

namespace {
thread_local OpenBudget* t_budget = nullptr;

// FFmpeg's RTSP client traces each header byte it reads, each header line
// and each interleaved packet it skips while it waits for a reply.
constexpr const char kByteTrace[] = "ret=%d c=%02x [%c]";
constexpr const char kLineTrace[] = "line='%s'";
constexpr const char kSkipTrace[] = "skipping RTP packet len=%d";

bool startsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
}  // namespace

OpenBudget::Scope::Scope(OpenBudget& budget) : m_previous(t_budget)
{
    t_budget = &budget;
}

OpenBudget::Scope::~Scope()
{
    t_budget = m_previous;
}

void OpenBudget::noteTrace(const char* fmt, va_list args)
{
    OpenBudget* budget = t_budget;
    if (!budget || !fmt)
        return;
    va_list copy;
    va_copy(copy, args);
    if (startsWith(fmt, kByteTrace)) {
        if (va_arg(copy, int) == 1)
            budget->add(1);
    } else if (startsWith(fmt, kLineTrace)) {
        const char* line = va_arg(copy, const char*);
        constexpr const char kLength[] = "Content-Length:";
        if (line && strncasecmp(line, kLength, sizeof kLength - 1) == 0) {
            // Read as wide as it is written: a length FFmpeg would cut to
            // an int still announces what the camera means to send.
            errno = 0;
            long long announced = std::strtoll(line + sizeof kLength - 1, nullptr, 10);
            if (errno == ERANGE || announced > 0)
                budget->announceBody(errno == ERANGE ? INT64_MAX / 2 : announced);
        }
    } else if (startsWith(fmt, kSkipTrace)) {
        // The '$' was traced as a byte; its channel, length and payload were not.
        int len = va_arg(copy, int);
        budget->add(3 + (len > 0 ? len : 0));
    }
    va_end(copy);
}

void OpenBudget::add(int64_t bytes)
{
    int64_t total = m_bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    if (total > m_max)
        m_exceeded.store(true, std::memory_order_release);
}

void OpenBudget::announceBody(int64_t bytes)
{
    if (bytes > m_largestBody.load(std::memory_order_relaxed))
        m_largestBody.store(bytes, std::memory_order_relaxed);
    add(bytes > m_max ? m_max + 1 : bytes);
}

std::string OpenBudget::describe() const
{
    std::string text = "the camera sent more than " + std::to_string(m_max / 1024) + " KB before the stream played";
    if (largestBody() > m_max)
        text += " (a reply announced " + std::to_string(largestBody()) + " bytes)";
    return text;
}

}  // namespace vxnet
