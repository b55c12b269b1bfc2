#pragma once
// A recording stand-in for the few OpenGL and GLUT entry points the drawing code calls, and
// for the platform's quit.

#include <string>
#include <vector>

namespace glfake {

struct vertex {
    int x, y;         // as sent with glVertex2i
    float r, g, b, a; // the current colour then
    float size;       // the current point size then
};

// One letter per call, in order: C glClear, K glClearColor, c glColor4f, s glPointSize,
// b glBegin(GL_POINTS), B glBegin of another mode, v glVertex2i, e glEnd, f glFlush,
// V glViewport, I glLoadIdentity, O glOrtho, P glutPostRedisplay, X quit.
extern std::string ops;
extern std::vector<vertex> vertices; // every vertex sent
extern double ortho[6];              // the arguments of the last glOrtho
extern int viewport[4];              // the arguments of the last glViewport
extern unsigned clearmask;           // the argument of the last glClear
extern float clearcolour[4];         // the arguments of the last glClearColor

// What the fake quit throws in place of ending the process.
struct quitting {
    int status;
};

// Forgets every call recorded so far.
void reset();

} // namespace glfake
