// Loaded into the game with LD_PRELOAD by scripts/bench; watches, from outside the game's code,
// the calls through which the game hands frames to the window system and waits for its next
// step. Environment:
//   MATCH3_PROBE_T0_NS  the launcher's clock reading (CLOCK_REALTIME nanoseconds) just before
//                       it started the game: the first frame handed over prints its delay
//   MATCH3_PROBE_EXIT   set: the process ends right after that first frame
//   MATCH3_PROBE_LOG    a file that receives, when the process ends, one line per frame handed
//                       over ("frame NS") and per wait for events ("wait NS_CALLED NS_RETURNED
//                       TIMEOUT_MS GOT_EVENT"), times in CLOCK_MONOTONIC nanoseconds
// A frame is handed over by SDL_RenderPresent (a whole frame) or SDL_UpdateWindowSurfaceRects
// (the part of a frame that changed). The game calls these itself, so they can be interposed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

enum { kMaxRecords = 1 << 20 };

struct Record {
    long long called, returned;
    int timeout; // -1 for a frame
    int gotEvent;
};

static struct Record* records;
static int recordCount;
static int logging = -1;

static long long monotonicNs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static void keep(long long called, long long returned, int timeout, int gotEvent) {
    if (logging < 0) {
        logging = getenv("MATCH3_PROBE_LOG") != NULL;
        if (logging) {
            records = malloc(sizeof(struct Record) * kMaxRecords);
            logging = records != NULL;
        }
    }
    if (logging && recordCount < kMaxRecords) {
        struct Record r = {called, returned, timeout, gotEvent};
        records[recordCount++] = r;
    }
}

__attribute__((destructor)) static void writeLog(void) {
    const char* path = getenv("MATCH3_PROBE_LOG");
    FILE* out = path && records ? fopen(path, "w") : NULL;
    if (!out) {
        return;
    }
    for (int i = 0; i < recordCount; ++i) {
        const struct Record* r = &records[i];
        if (r->timeout < 0) {
            fprintf(out, "frame %lld\n", r->returned);
        } else {
            fprintf(out, "wait %lld %lld %d %d\n", r->called, r->returned, r->timeout, r->gotEvent);
        }
    }
    fclose(out);
}

static void frameHandedOver(void) {
    static int shown;
    keep(0, monotonicNs(), -1, 0);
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

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    }
    real(renderer);
    frameHandedOver();
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static int (*real)(void*, const void*, int);
    if (!real) {
        real = (int (*)(void*, const void*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    }
    int result = real(window, rects, count);
    frameHandedOver();
    return result;
}

int SDL_WaitEventTimeout(void* event, int timeout) {
    static int (*real)(void*, int);
    if (!real) {
        real = (int (*)(void*, int))dlsym(RTLD_NEXT, "SDL_WaitEventTimeout");
    }
    long long called = monotonicNs();
    int result = real(event, timeout);
    keep(called, monotonicNs(), timeout, result);
    return result;
}
