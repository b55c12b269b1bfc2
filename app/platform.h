#pragma once
// What start-up and the keys need from the platform that runs the program: the X window
// system through freeglut, or a browser page. Each build links one implementation.

// Hands the argument vector to GLUT (glutInit), which takes out the options it knows.
void platforminit(int *argc, char **argv);

// Called once, right after glutCreateWindow: ties the closing of the new window to quit(0).
void platformwindow();

// Flushes the console and ends the process with status at once: nothing of the program
// needs tearing down.
[[noreturn]] void quit(int status);
