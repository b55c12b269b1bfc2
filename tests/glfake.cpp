// The recording fake: each entry point appends its letter and, where it matters, its
// arguments; nothing is drawn.

#include "tests/glfake.h"

#include <GL/glut.h>

#include "app/platform.h"

namespace glfake {

std::string ops;
std::vector<vertex> vertices;
double ortho[6];
int viewport[4];
unsigned clearmask;
float clearcolour[4];

// Current state as OpenGL keeps it, white and size 1 at first: glVertex2i copies both into each
// vertex, so a later change leaves recorded vertices alone.
static float colour[4] = {1, 1, 1, 1};
static float size = 1;

// Also puts the current colour and size back to their starting values; ortho, viewport, clearmask
// and clearcolour keep what the last calls stored.
void reset()
{
    ops.clear();
    vertices.clear();
    colour[0] = colour[1] = colour[2] = colour[3] = 1;
    size = 1;
}

} // namespace glfake

using namespace glfake;

void glClear(GLbitfield mask)
{
    ops += 'C';
    clearmask = mask;
}

void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    ops += 'K';
    clearcolour[0] = r, clearcolour[1] = g, clearcolour[2] = b, clearcolour[3] = a;
}

void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    ops += 'c';
    colour[0] = r, colour[1] = g, colour[2] = b, colour[3] = a;
}

void glPointSize(GLfloat s)
{
    ops += 's';
    size = s;
}

void glBegin(GLenum mode) { ops += mode == GL_POINTS ? 'b' : 'B'; }

// Records the vertex even outside glBegin and glEnd; only the order of letters in ops shows where
// it came.
void glVertex2i(GLint x, GLint y)
{
    ops += 'v';
    vertices.push_back({x, y, colour[0], colour[1], colour[2], colour[3], size});
}

void glEnd() { ops += 'e'; }

void glFlush() { ops += 'f'; }

void glViewport(GLint x, GLint y, GLsizei w, GLsizei h)
{
    ops += 'V';
    viewport[0] = x, viewport[1] = y, viewport[2] = w, viewport[3] = h;
}

void glLoadIdentity() { ops += 'I'; }

void glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    ops += 'O';
    ortho[0] = l, ortho[1] = r, ortho[2] = b, ortho[3] = t, ortho[4] = n, ortho[5] = f;
}

void glutPostRedisplay() { ops += 'P'; }

// Throwing keeps control from returning to the caller, and the letter goes in first so that ops
// still shows the call once a test has caught quitting.
void quit(int status)
{
    ops += 'X';
    throw glfake::quitting{status};
}
