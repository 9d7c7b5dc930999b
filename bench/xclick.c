/* Clicks the left button at a point of a window through the XTest extension and prints the
 * wall-clock time (CLOCK_REALTIME, seconds) at which the X server had the press: right after the
 * press was flushed and answered by XSync, before the release. Unlike a timestamp taken before
 * starting xdotool, it leaves out the time to start a process and connect to the display.
 * Usage: xclick WINDOW X Y   (WINDOW as a number; X and Y relative to the window) */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: xclick WINDOW X Y\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xclick: cannot open the display\n");
        return 1;
    }
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor)) {
        fprintf(stderr, "xclick: the X server has no XTest\n");
        return 1;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    int x = 0, y = 0;
    Window child;
    if (!XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), atoi(argv[2]), atoi(argv[3]), &x, &y, &child)) {
        fprintf(stderr, "xclick: no such window\n");
        return 1;
    }
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
    XSync(dpy, False);
    /* The program sees the pointer enter before the press, as with a hand on the mouse. */
    usleep(100000);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XSync(dpy, False);
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    printf("%lld.%09ld\n", (long long)ts.tv_sec, ts.tv_nsec);
    XCloseDisplay(dpy);
    return 0;
}
