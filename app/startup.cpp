// The entry point: takes c from the first argument or the prompt, rejects a value out of
// range, reports the parameters and hands the window to GLUT, which never gives it back.
// Keys: ESC, Q, q end the program; R, r draw a new trajectory.

#include "app/startup.h"

#include <GL/freeglut.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/params.h"
#include "app/view.h"
#include "trajectory/pass.h"

int inputs(const char *prompt, char *buf)
{
    printf("%s", prompt);
    fflush(stdout);
    return scanf("%15s", buf); // the buffer's 16 bytes, terminator included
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
// window cannot be created with what it then holds. Put back 800x600 for what the option
// leaves out, and the position it meant from the right or bottom edge for that size.
static void keepsize(const char *g)
{
    int x, y;
    unsigned w = 800, h = 600; // XParseGeometry leaves what it does not find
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

int main(int argc, char **argv)
{
    char buf[16] = "";
    const char *text = buf;
    if (argc >= 2)
        text = argv[1];
    else
        inputs("Input parameter c (2<c<20): ", buf);

    if (!parsec(text, &c0)) {
        printf("c must be 2<c<20 !");
        fflush(stdout);
        exit(0);
    }
    printf("a=%4.2f b=%4.2f c=%5.2f\n", a0, b0, c0);
    puts("Press ESC to close the window.");
    fflush(stdout);
    scale = scale0 / c0;

    glutInitWindowPosition(100, 100);
    glutInitWindowSize(800, 600);
    const char *g = geometry(argc, argv); // glutInit removes the option
    glutInit(&argc, argv);                // c stays in argv; GLUT takes only its own options
    if (g)
        keepsize(g);
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutCreateWindow("Roessler attractor");
    glutDisplayFunc(display);
    glutReshapeFunc(resize);
    glutKeyboardFunc(keyboard);
    Init();
    glutMainLoop();
    exit(0);
}
