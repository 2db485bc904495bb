// Loaded into the recorder by LD_PRELOAD for bench_recorder's soak: the
// allocator's own figures, which only the process itself can ask for.
// Every two seconds one thread of its own writes "IN_USE_KB KEPT_FREE_KB"
// to the file VX_BENCH_HEAP_FILE names (a new file renamed over the old, so
// the reader never sees half a line). Without that variable it does nothing.

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Plain bytes, not a std::string: the constructor below may run before the
// dynamic initialisers of this file, which would empty a string set there.
char g_path[4096];

void* Sample(void*)
{
    const std::string temp = std::string(g_path) + ".new";
    for (;;) {
        const struct mallinfo2 heap = mallinfo2();
        if (FILE* f = std::fopen(temp.c_str(), "w")) {
            std::fprintf(f, "%zu %zu\n", (heap.uordblks + heap.hblkhd) / 1024, heap.fordblks / 1024);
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
    // Only the recorder itself: a program it starts must not inherit it.
    unsetenv("LD_PRELOAD");
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &Sample, nullptr) == 0)
        pthread_detach(thread);
}

}  // namespace
