// A library the tests preload into a tool to see how many of its files it has open at a time: an
// open of a model whose name starts with "gated" waits until VT_GATE_SIZE such opens have begun,
// counted across threads and processes by numbered files made in the folder VT_GATE_DIR. Those
// opens pass in rounds of that size; one that waits 60 s (fewer were open at a time) fails with
// ETIMEDOUT, so the tool reports the file as one it cannot open.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef int (*OpenAt)(int, const char*, int, ...);

static OpenAt realOpenAt(void)
{
    static OpenAt real;
    if (!real)
        real = (OpenAt)dlsym(RTLD_NEXT, "openat");
    return real;
}

static int isGated(const char* path)
{
    const char* name = strrchr(path, '/');
    name = name ? name + 1 : path;
    const size_t length = strlen(name);
    return strncmp(name, "gated", 5) == 0 && length > 3 && strcmp(name + length - 3, ".m3") == 0;
}

// 1 once the round this open arrived in is full, 0 after the wait ran out.
static int passGate(void)
{
    const char* folder = getenv("VT_GATE_DIR");
    const char* sizeText = getenv("VT_GATE_SIZE");
    const int size = sizeText ? atoi(sizeText) : 0;
    if (!folder || size < 1)
        return 1;
    char name[4096];
    int arrival = 0;
    for (int n = 1; n < 100000 && !arrival; ++n) {
        snprintf(name, sizeof name, "%s/%d", folder, n);
        const int made = realOpenAt()(AT_FDCWD, name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (made >= 0) {
            close(made);
            arrival = n;
        } else if (errno != EEXIST) {
            return 0;
        }
    }
    snprintf(name, sizeof name, "%s/%d", folder, (arrival + size - 1) / size * size);
    const struct timespec pause = {0, 10 * 1000 * 1000};
    for (int waited = 0; waited < 6000; ++waited) {
        if (access(name, F_OK) == 0)
            return 1;
        nanosleep(&pause, NULL);
    }
    return 0;
}

static int gatedOpen(int folder, const char* path, int flags, mode_t mode)
{
    if (isGated(path) && !passGate()) {
        errno = ETIMEDOUT;
        return -1;
    }
    return realOpenAt()(folder, path, flags, mode);
}

static mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return gatedOpen(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return gatedOpen(AT_FDCWD, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return gatedOpen(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return gatedOpen(folder, path, flags, mode);
}
