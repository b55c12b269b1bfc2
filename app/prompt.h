#pragma once
// The console side of start-up: the prompt for c.

// Writes prompt unchanged to standard output, at once, and reads one whitespace-delimited
// token of at most 15 characters into buf, which holds 16; returns scanf's result. The
// rest of a longer token is left unread.
int inputs(const char *prompt, char *buf);
