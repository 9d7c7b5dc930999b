/* Prints each change of a top-level (frame) window's size or place: "WINDOW WIDTH HEIGHT X Y". */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void)
{
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xwatch: cannot open display\n");
        return 1;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == ConfigureNotify) {
            printf("0x%lx %d %d %d %d\n", ev.xconfigure.window, ev.xconfigure.width, ev.xconfigure.height,
                   ev.xconfigure.x, ev.xconfigure.y);
            fflush(stdout);
        }
    }
}
