// The pieces are unnamed temporary files (tmpfile): nothing is left of them however the
// command ends.

#include "orbits/command/pieces.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "orbits/command/fail.h"

void openpieces(pieces *ps, int n)
{
    for (ps->count = 0; ps->count < n; ps->count++)
        if (!(ps->f[ps->count] = tmpfile()))
            fail("cannot make a temporary file", strerror(errno));
}

FILE *piece(pieces *ps, int j) { return ps->f[j]; }

void joinpieces(pieces *ps, FILE *out)
{
    std::vector<char> buf(1 << 16);
    for (int j = 0; j < ps->count; j++) {
        FILE *f = ps->f[j];
        if (fflush(f) != 0 || ferror(f)) // before rewind clears it
            fail("cannot write a temporary file", strerror(errno));
        rewind(f);
        for (size_t got; (got = fread(buf.data(), 1, buf.size(), f)) > 0;)
            fwrite(buf.data(), 1, got, out);
        if (ferror(f))
            fail("cannot read back a temporary file", strerror(errno));
        fclose(f);
    }
    ps->count = 0;
}
