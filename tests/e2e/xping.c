/* Pings a top-level window as a window manager does (_NET_WM_PING, which the client answers by
 * sending the message back to the root window) and reports the longest time it took to answer.
 * One ping is out at a time; a new one goes every INTERVAL milliseconds once the last came back,
 * so a window that stops answering shows the whole stall. A ping still out at the end counts
 * with its age so far.
 * Usage: xping WINDOW-ID SECONDS [INTERVAL-MS]   (SIGTERM or SIGINT end it early)
 * Prints: "pings N answered M longest L ms mean A ms"; exits 1 when the window went away. */
#include <X11/Xlib.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>

static volatile sig_atomic_t stop;
static int window_gone;

static void on_signal(int sig)
{
    (void)sig;
    stop = 1;
}

static int on_error(Display *dpy, XErrorEvent *e)
{
    (void)dpy;
    if (e->error_code == BadWindow)
        window_gone = 1;
    return 0;
}

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xping WINDOW-ID SECONDS [INTERVAL-MS]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xping: cannot open display\n");
        return 2;
    }
    const Window win = (Window)strtoul(argv[1], NULL, 0);
    const double seconds = atof(argv[2]);
    const double interval = argc > 3 ? atof(argv[3]) : 20.0;
    struct sigaction sa = {0};
    sa.sa_handler = on_signal;
    sigaction(SIGTERM, &sa, NULL);
    sigaction(SIGINT, &sa, NULL);
    XSetErrorHandler(on_error);

    const Window root = DefaultRootWindow(dpy);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    /* The answer is sent to the root window with the structure-notify mask. */
    XSelectInput(dpy, root, StructureNotifyMask);
    XSelectInput(dpy, win, StructureNotifyMask);
    XSync(dpy, False);

    const double start = now_ms();
    const double end = start + seconds * 1e3;
    long serial = 0, answered = 0;
    double sent_at = 0, longest = 0, total = 0, next_send = start;
    int out = 0;
    const int fd = ConnectionNumber(dpy);

    while (!stop && !window_gone) {
        double t = now_ms();
        if (t >= end)
            break;
        if (!out && t >= next_send) {
            XEvent ev = {0};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = win;
            ev.xclient.message_type = protocols;
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = (long)ping;
            ev.xclient.data.l[1] = ++serial; /* stands in for the timestamp: names this ping */
            ev.xclient.data.l[2] = (long)win;
            XSendEvent(dpy, win, False, NoEventMask, &ev);
            XFlush(dpy);
            sent_at = t;
            out = 1;
        }
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == DestroyNotify && ev.xdestroywindow.window == win) {
                window_gone = 1;
            } else if (ev.type == ClientMessage && ev.xclient.message_type == protocols
                       && (Atom)ev.xclient.data.l[0] == ping && ev.xclient.data.l[1] == serial && out) {
                const double took = now_ms() - sent_at;
                out = 0;
                ++answered;
                total += took;
                if (took > longest)
                    longest = took;
                next_send = sent_at + interval;
            }
        }
        t = now_ms();
        double wait = (out ? end : (next_send < end ? next_send : end)) - t;
        if (wait > 50)
            wait = 50; /* look at the stop flag now and then */
        if (wait < 0)
            wait = 0;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {(time_t)(wait / 1e3), (suseconds_t)((long)(wait * 1e3) % 1000000)};
        if (select(fd + 1, &fds, NULL, NULL, &tv) < 0 && errno != EINTR)
            break;
    }
    if (out) {
        const double age = now_ms() - sent_at;
        if (age > longest)
            longest = age;
    }
    printf("pings %ld answered %ld longest %.1f ms mean %.1f ms\n", serial, answered, longest,
           answered ? total / answered : 0.0);
    XCloseDisplay(dpy);
    return window_gone ? 1 : 0;
}
