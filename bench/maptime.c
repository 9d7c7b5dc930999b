/* Starts a program and prints the milliseconds from the fork to the first top-level window it maps
 * (a MapNotify on the root window that is not override-redirect), then the child's pid.
 * Usage: maptime [-t TIMEOUT_SECONDS] PROGRAM [ARG...]
 * The program keeps running; maptime exits after printing "<ms> <pid> <fork>", or
 * "timeout <pid> <fork>", where <fork> is the wall-clock time of the fork in Unix milliseconds, for
 * callers that time what follows against it. */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    double timeout_s = 30;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-t") == 0) {
        timeout_s = atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        fprintf(stderr, "usage: maptime [-t SECONDS] PROGRAM [ARG...]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "maptime: cannot open display\n");
        return 1;
    }
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    struct timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    double start = now_ms();
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 1;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[first], argv + first);
        perror("execvp");
        _exit(127);
    }
    int fd = ConnectionNumber(dpy);
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect) {
                printf("%.1f %d %.1f\n", now_ms() - start, (int)pid, wall.tv_sec * 1000.0 + wall.tv_nsec / 1e6);
                return 0;
            }
        }
        double left = timeout_s * 1000 - (now_ms() - start);
        if (left <= 0) {
            printf("timeout %d %.1f\n", (int)pid, wall.tv_sec * 1000.0 + wall.tv_nsec / 1e6);
            return 3;
        }
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, (int)(left > 100 ? 100 : left));
    }
}
