// Output files, and the one way the command fails: both need to know which temporary
// files exist, so that nothing is left behind.

#include "orbits/command/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "orbits/command/ranks.h"

static bool alike = true; // failures are every rank's at once

// The temporary files and their targets; a slot whose tmp is empty is free. The signal
// handler reads tmp.
static struct {
    char tmp[PATH_MAX];
    const char *path;
    FILE *f;
} files[maxfiles];

static void removeall()
{
    for (auto &o : files)
        if (o.tmp[0])
            unlink(o.tmp);
}

void fail(const char *what, const char *detail)
{
    if (!alike || rankof() == 0)
        fprintf(stderr, "%s: %s%s%s\n", me, what, detail ? ": " : "", detail ? detail : "");
    removeall();
    fflush(stderr);
    endranks(2, alike);
}

void failalike(bool a) { alike = a; }

static void stopped(int sig)
{
    removeall();
    signal(sig, SIG_DFL);
    raise(sig);
}

void cleanonsignal()
{
    signal(SIGINT, stopped);
    signal(SIGTERM, stopped);
    signal(SIGHUP, stopped);
}

FILE *beside(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) // the rename at the end would fail
        fail(path, strerror(EISDIR));
    int i = 0;
    while (i < maxfiles && files[i].tmp[0])
        i++;
    if (i == maxfiles)
        fail("too many output files", path);
    char tmp[PATH_MAX];
    if (snprintf(tmp, sizeof tmp, "%s.XXXXXX", path) >= int(sizeof tmp))
        fail("file name too long", path);
    int fd = mkstemp(tmp);
    if (fd < 0)
        fail(path, strerror(errno));
    // its first byte last, so that a signal never sees part of the name, the target's say
    memcpy(files[i].tmp + 1, tmp + 1, sizeof tmp - 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    files[i].tmp[0] = tmp[0];
    files[i].path = path;
    mode_t mask = umask(0); // mkstemp makes it 0600; a new file would be 0666 less the umask
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    if (!(files[i].f = fdopen(fd, "w")))
        fail(path, strerror(errno));
    return files[i].f;
}

FILE *outfile(const char *path) { return strcmp(path, "-") == 0 ? stdout : beside(path); }

void closeout(FILE *f)
{
    if (f == stdout) {
        if (fflush(f) != 0 || ferror(f))
            fail("standard output", strerror(errno));
        return;
    }
    for (auto &o : files) {
        if (o.f != f || !o.tmp[0])
            continue;
        bool ok = fflush(f) == 0 && !ferror(f);
        int err = errno;
        if (fclose(f) != 0 && ok)
            ok = false, err = errno;
        o.f = nullptr;
        if (!ok)
            fail(o.path, strerror(err));
        return;
    }
}

void putnow(FILE *f)
{
    for (auto &o : files)
        if (o.f == f && o.tmp[0]) {
            closeout(f);
            if (rename(o.tmp, o.path) != 0)
                fail(o.path, strerror(errno));
            o.tmp[0] = 0;
            return;
        }
}

void putinplace()
{
    for (auto &o : files) {
        if (!o.tmp[0])
            continue;
        if (rename(o.tmp, o.path) != 0)
            fail(o.path, strerror(errno));
        o.tmp[0] = 0;
    }
}
