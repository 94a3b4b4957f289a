// Watches the X display from outside the game, as a user's eye would: started before the game,
// it waits for a new top-level window to be mapped, then for the first change to its pixels
// (the DAMAGE extension) after which its centre is no longer black, and prints when that was, in
// CLOCK_REALTIME nanoseconds, for the launcher to subtract the time it started the game at. It
// prints "first_pixels: watching" on stderr once it watches. Gives up after 10 s. Used by
// scripts/bench:
//   first_pixels            prints "outside: first pixels on screen at NS"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static int ignoreErrors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

static long long realtimeNs(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The window's centre pixel is not black (the first frame has reached the screen).
static int centreShown(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return 0;
    }
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes,
                              ZPixmap);
    if (!image) {
        return 0;
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel & 0xffffff) != 0;
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "first_pixels: no display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "first_pixels: the display has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    fprintf(stderr, "first_pixels: watching\n");
    fflush(stderr);
    Window window = 0;
    struct timespec begun;
    clock_gettime(CLOCK_MONOTONIC, &begun);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !window && event.xmap.event == root) {
                window = event.xmap.window;
                XDamageCreate(display, window, XDamageReportNonEmpty);
                XSync(display, False);
            } else if (event.type == damageEvent + XDamageNotify && window) {
                long long at = realtimeNs();
                XDamageNotifyEvent* damage = (XDamageNotifyEvent*)&event;
                XDamageSubtract(display, damage->damage, None, None);
                if (centreShown(display, window)) {
                    printf("outside: first pixels on screen at %lld\n", at);
                    return 0;
                }
            }
        }
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - begun.tv_sec > 10) {
            fprintf(stderr, "first_pixels: no window showed anything within 10 s\n");
            return 1;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        struct timeval wait = {0, 100000};
        select(ConnectionNumber(display) + 1, &readable, NULL, NULL, &wait);
    }
}
