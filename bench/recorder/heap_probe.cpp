// Loaded into the recorder by LD_PRELOAD for bench_recorder's soak: the
// allocator's own figures, which only the process itself can ask for.
// Every two seconds one thread of its own writes
// "IN_USE_KB KEPT_FREE_KB ARENAS ARENA_KB" to the file VX_BENCH_HEAP_FILE
// names (a new file renamed over the old, so the reader never sees half a
// line): the bytes handed out and kept free over every arena, how many
// arenas there are, and what the arenas hold from the system (heaps and
// mapped blocks). Without that variable it does nothing.

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Plain bytes, not a std::string: the constructor below may run before the
// dynamic initialisers of this file, which would empty a string set there.
char g_path[4096];

struct Arenas {
    long count = 0;
    size_t systemBytes = 0;
};

// malloc_info's report: one <heap> element per arena, then the totals of
// all of them, the last <system type="current"> among them.
Arenas ReadArenas()
{
    Arenas a;
    char* text = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    if (!out)
        return a;
    const int rc = malloc_info(0, out);
    std::fclose(out);
    if (rc == 0 && text) {
        for (const char* at = text; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at)
            ++a.count;
        const char* last = nullptr;
        for (const char* at = text; (at = std::strstr(at, "<system type=\"current\" size=\"")) != nullptr; ++at)
            last = at;
        if (last)
            a.systemBytes = std::strtoull(last + std::strlen("<system type=\"current\" size=\""), nullptr, 10);
    }
    std::free(text);
    return a;
}

// With VX_BENCH_DUMP_DIR set, once a minute malloc_info's whole report to
// DIR/heap-MINUTE.xml: per arena, the free chunks it keeps by size.
char g_dumpDir[4096];

void DumpArenas(long minute)
{
    char path[4200];
    std::snprintf(path, sizeof path, "%s/heap-%ld.xml", g_dumpDir, minute);
    if (FILE* f = std::fopen(path, "w")) {
        malloc_info(0, f);
        std::fclose(f);
    }
}

void* Sample(void*)
{
    const std::string temp = std::string(g_path) + ".new";
    for (long tick = 1;; ++tick) {
        if (*g_dumpDir && tick % 30 == 0)
            DumpArenas(tick / 30);
        const struct mallinfo2 heap = mallinfo2();
        const Arenas arenas = ReadArenas();
        if (FILE* f = std::fopen(temp.c_str(), "w")) {
            std::fprintf(f, "%zu %zu %ld %zu\n", (heap.uordblks + heap.hblkhd) / 1024, heap.fordblks / 1024,
                         arenas.count, (arenas.systemBytes + heap.hblkhd) / 1024);
            std::fclose(f);
            std::rename(temp.c_str(), g_path);
        }
        sleep(2);
    }
    return nullptr;
}

__attribute__((constructor)) void StartProbe()
{
    const char* path = std::getenv("VX_BENCH_HEAP_FILE");
    if (!path || !*path || std::snprintf(g_path, sizeof g_path, "%s", path) >= static_cast<int>(sizeof g_path))
        return;
    if (const char* dump = std::getenv("VX_BENCH_DUMP_DIR"))
        std::snprintf(g_dumpDir, sizeof g_dumpDir, "%s", dump);
    // Only the recorder itself: a program it starts must not inherit it.
    unsetenv("LD_PRELOAD");
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &Sample, nullptr) == 0)
        pthread_detach(thread);
}

}  // namespace
