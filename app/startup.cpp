// The entry point: takes c from the first argument or the prompt, rejects a value out of
// range, reports the parameters and hands the window to GLUT, which never gives it back.
// Keys: ESC, Q, q end the program; R, r draw a new trajectory.

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

#include "app/params.h"
#include "app/platform.h"
#include "app/prompt.h"
#include "app/view.h"
#include "trajectory/pass.h"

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
    setscale();

    glutInitWindowPosition(100, 100);
    glutInitWindowSize(framew, frameh);
    platforminit(&argc, argv); // glutInit: c stays in argv, GLUT takes only its own options
    glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
    glutCreateWindow("Roessler attractor");
    platformwindow();
    glutDisplayFunc(display);
    glutReshapeFunc(resize);
    glutKeyboardFunc(keyboard);
    Init();
    glutMainLoop();
    exit(0);
}
