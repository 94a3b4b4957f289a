// Loaded into the game with LD_PRELOAD by scripts/bench: on the first SDL_RenderPresent (the first
// frame shown in the window) it prints the milliseconds since MATCH3_PROBE_T0_NS (the launcher's
// clock reading, nanoseconds of CLOCK_REALTIME, taken just before it started the game) and, when
// MATCH3_PROBE_EXIT is set, ends the process there.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    static int shown;
    if (!real) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    }
    real(renderer);
    if (shown++) {
        return;
    }
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* start = getenv("MATCH3_PROBE_T0_NS");
    long long elapsed = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - (start ? atoll(start) : 0);
    fprintf(stderr, "probe: first frame shown after %.1f ms\n", (double)elapsed / 1e6);
    fflush(stderr);
    if (getenv("MATCH3_PROBE_EXIT")) {
        _exit(0);
    }
}
