// The X window system under freeglut: the program's platform on a desktop or Xvfb.
// It mends what freeglut and the driver would otherwise get wrong around the picture:
// a -geometry option without a size, console descriptors closed at launch, and the
// teardown at exit, which Mesa's softpipe driver can crash in. Nothing of the program
// needs tearing down, so every way out ends the process at once.

#include "app/platform.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "app/params.h"

static const char *progname = "roessler"; // as freeglut names the program in its messages

// Opens /dev/null on each of the console descriptors that is closed, so that the display
// connection, which takes the lowest free descriptor, is never written to as the console.
static void keepconsole()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        int n = open("/dev/null", O_RDWR);
        if (n >= 0 && n != fd) {
            dup2(n, fd);
            close(n);
        }
    }
}

// Returns the value of the last -geometry option that glutInit will take, or null.
static const char *geometry(int argc, char **argv)
{
    const char *g = nullptr;
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], "-geometry") == 0)
            g = argv[++i];
    return g;
}

// freeglut copies the size of a -geometry option even when it gives none (+X+Y), and the
// window cannot be created with what it then holds. Put back the frame's size for what the option
// leaves out, and the position it meant from the right or bottom edge for that size.
static void keepsize(const char *g)
{
    int x, y;
    unsigned w = framew, h = frameh; // XParseGeometry leaves what it does not find
    int mask = XParseGeometry(g, &x, &y, &w, &h);
    if ((mask & WidthValue) && (mask & HeightValue))
        return;
    glutInitWindowSize(int(w), int(h));
    if ((mask & XValue) && (mask & YValue) && (mask & (XNegative | YNegative))) {
        if (mask & XNegative)
            x += glutGet(GLUT_SCREEN_WIDTH) - int(w);
        if (mask & YNegative)
            y += glutGet(GLUT_SCREEN_HEIGHT) - int(h);
        glutInitWindowPosition(x, y);
    }
}

// freeglut's own fatal errors: its one-line message, then out without its teardown.
static void fatal(const char *fmt, va_list ap)
{
    fprintf(stderr, "freeglut (%s): ", progname);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    quit(1);
}

// A lost display: Xlib's one-line message, then out with its status, less the teardown.
static int lost(Display *dpy)
{
    if (errno == EPIPE || errno == ECONNRESET)
        fprintf(stderr, "X connection to %s broken (explicit kill or server shutdown).\n",
                DisplayString(dpy));
    else
        fprintf(stderr, "XIO:  fatal IO error %d (%s) on X server \"%s\"\n", errno, strerror(errno),
                DisplayString(dpy));
    quit(1);
}

// freeglut destroys the window, and so calls its close callback, also in its teardown at
// exit; only a close from the window manager is ours to end.
static bool exiting = false;
static void atend() { exiting = true; }

static void closed()
{
    if (!exiting)
        quit(0);
}

void platforminit(int *argc, char **argv)
{
    keepconsole();
    signal(SIGPIPE, SIG_IGN); // a write to a lost display fails as an I/O error instead
    if (*argc > 0)
        progname = argv[0];
    glutInitErrorFunc(fatal);
    XSetIOErrorHandler(lost);
    const char *g = geometry(*argc, argv); // glutInit removes the option
    glutInit(argc, argv);                  // c stays in argv; GLUT takes only its own options
    if (g)
        keepsize(g);
}

void platformwindow()
{
    atexit(atend); // after glutInit's own, so it runs before freeglut's teardown
    glutCloseFunc(closed);
}

void quit(int status)
{
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}
