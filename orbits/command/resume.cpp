// The checkpoint's files: DIR/options, the record, and DIR/rows-J, the block of rows from
// row J on, its points' values as this machine lays them out. A block file left unfinished
// by a stop (rows-J.XXXXXX, orbits/command/files) is removed when the directory is taken again.

#include "orbits/command/resume.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "orbits/command/files.h"

static char why[PATH_MAX + 128];

// Returns why with "--resume dir: what".
static const char *refused(const char *dir, const char *what)
{
    snprintf(why, sizeof why, "--resume %s: %s", dir, what);
    return why;
}

static void blockname(char *name, int size, const char *dir, int j0)
{
    if (snprintf(name, size, "%s/rows-%06d", dir, j0) >= size)
        fail("file name too long", dir);
}

const char *resumeopen(const char *dir, const char *record)
{
    struct stat st;
    if (stat(dir, &st) != 0 && mkdir(dir, 0777) != 0)
        return refused(dir, strerror(errno));
    char path[PATH_MAX];
    if (snprintf(path, sizeof path, "%s/options", dir) >= int(sizeof path))
        return refused(dir, "file name too long");
    if (FILE *f = fopen(path, "r")) {
        char kept[1024];
        size_t n = fread(kept, 1, sizeof kept - 1, f);
        fclose(f);
        kept[n] = 0;
        if (strcmp(kept, record) != 0) {
            std::string line; // one line: the record's own lines joined
            for (const char *c = kept; *c; c++)
                line += *c != '\n' ? std::string(1, *c) : c[1] ? "; " : "";
            char what[1100];
            snprintf(what, sizeof what, "a checkpoint of other options (%s)", line.c_str());
            return refused(dir, what);
        }
    } else if (errno != ENOENT) {
        return refused(dir, strerror(errno));
    } else {
        FILE *g = beside(path);
        fputs(record, g);
        putnow(g);
    }
    if (DIR *d = opendir(dir)) { // what a stop left of a block
        while (dirent *e = readdir(d))
            if (strncmp(e->d_name, "rows-", 5) == 0 && strlen(e->d_name) == 18 &&
                e->d_name[11] == '.' &&
                snprintf(path, sizeof path, "%s/%s", dir, e->d_name) < int(sizeof path))
                unlink(path);
        closedir(d);
    }
    return nullptr;
}

bool resumehas(const char *dir, int j0, long n)
{
    char name[PATH_MAX];
    blockname(name, sizeof name, dir, j0);
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == n * long(sizeof(planevalue));
}

void resumeload(const char *dir, int j0, long n, planevalue *v)
{
    char name[PATH_MAX];
    blockname(name, sizeof name, dir, j0);
    FILE *f = fopen(name, "rb");
    if (!f)
        fail(name, strerror(errno));
    size_t got = fread(v, sizeof *v, n, f);
    bool bad = ferror(f);
    fclose(f);
    if (bad || long(got) != n)
        fail(name, bad ? strerror(errno) : "cut short");
}

void resumesave(const char *dir, int j0, long n, const planevalue *v)
{
    char name[PATH_MAX];
    blockname(name, sizeof name, dir, j0);
    FILE *f = beside(name);
    fwrite(v, sizeof *v, n, f);
    putnow(f);
}
