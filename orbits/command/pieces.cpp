// The pieces are unnamed temporary files (tmpfile): nothing is left of them however the
// command ends.

#include "orbits/command/pieces.h"

#include <cerrno>
#include <cstring>

#include "orbits/command/files.h"

static FILE *pieces[maxpieces];
static int count;

void openpieces(int n)
{
    for (count = 0; count < n; count++)
        if (!(pieces[count] = tmpfile()))
            fail("cannot make a temporary file", strerror(errno));
}

FILE *piece(int j) { return pieces[j]; }

void joinpieces(FILE *out)
{
    static char buf[1 << 16];
    for (int j = 0; j < count; j++) {
        if (fflush(pieces[j]) != 0 || ferror(pieces[j])) // before rewind clears it
            fail("cannot write a temporary file", strerror(errno));
        rewind(pieces[j]);
        for (size_t got; (got = fread(buf, 1, sizeof buf, pieces[j])) > 0;)
            fwrite(buf, 1, got, out);
        if (ferror(pieces[j]))
            fail("cannot read back a temporary file", strerror(errno));
        fclose(pieces[j]);
    }
    count = 0;
}
