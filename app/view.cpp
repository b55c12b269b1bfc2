// The window shell: one small function per GLUT callback. Keys: ESC, Q, q quit;
// R, r draw a new trajectory from a new random start.

#include "app/view.h"

#include <GL/glut.h>

#include <cstdlib>
#include <ctime>

#include "app/params.h"
#include "app/platform.h"

void Init()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glOrtho(0, framew, frameh, 0, -1, 1); // until the first resize replaces it
    srand(unsigned(time(nullptr)));
}

void resize(int width, int height)
{
    glViewport(0, 0, width, height);
    glLoadIdentity(); // the model-view matrix: the matrix mode never changes
    glOrtho(-0.5, width - 0.5, height - 0.5, -0.5, -1, 1);
}

void keyboard(unsigned char key, int, int)
{
    switch (key) {
    case 27:
    case 'Q':
    case 'q':
        quit(0);
    case 'R':
    case 'r':
        glutPostRedisplay(); // merged by GLUT: presses during a pass give one redraw
        break;
    }
}
