/* Makes one step of writing a chosen file fail, for tests: loaded with LD_PRELOAD, it passes
 * every call through to the C library except the one that PAYSLIP_FAULT names, read afresh at
 * each call so that a test can change it between cases:
 *
 *   PAYSLIP_FAULT=<step>:<file name ending>:<errno name>
 *
 * step: open (opening the file for writing), write, short_write (half the bytes are written,
 * then the next write fails), fsync, close or rename (renaming the file to anything). The file
 * name ending is matched against the path given to open or to rename's source, for example
 * "jyoho.dat.new". errno name: ENOSPC, EIO, EACCES, EROFS, EDQUOT or EFBIG. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FDS 4096
static char watched[MAX_FDS];     /* fds opened on the chosen file */
static char half_written[MAX_FDS];

struct fault {
    char step[32];
    char ending[256];
    int error;
};

static int errno_of(const char* name) {
    if (strcmp(name, "ENOSPC") == 0) return ENOSPC;
    if (strcmp(name, "EIO") == 0) return EIO;
    if (strcmp(name, "EACCES") == 0) return EACCES;
    if (strcmp(name, "EROFS") == 0) return EROFS;
    if (strcmp(name, "EDQUOT") == 0) return EDQUOT;
    if (strcmp(name, "EFBIG") == 0) return EFBIG;
    return EIO;
}

/* The fault asked for now, or 0 when there is none. */
static int current(struct fault* f) {
    const char* wanted = getenv("PAYSLIP_FAULT");
    if (wanted == NULL || *wanted == '\0') return 0;
    const char* a = strchr(wanted, ':');
    const char* b = a ? strrchr(wanted, ':') : NULL;
    if (a == NULL || b == NULL || b == a) return 0;
    size_t n = (size_t)(a - wanted);
    if (n >= sizeof f->step) return 0;
    memcpy(f->step, wanted, n);
    f->step[n] = '\0';
    n = (size_t)(b - a - 1);
    if (n >= sizeof f->ending) return 0;
    memcpy(f->ending, a + 1, n);
    f->ending[n] = '\0';
    f->error = errno_of(b + 1);
    return 1;
}

static int ends_with(const char* path, const char* ending) {
    size_t p = strlen(path), e = strlen(ending);
    return p >= e && strcmp(path + p - e, ending) == 0;
}

static int writing(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

/* After a successful open: watch the fd when it is the chosen file, opened for writing. */
static int opened(int fd, const char* path, int flags) {
    if (fd >= 0 && fd < MAX_FDS) {
        struct fault f;
        watched[fd] = (char)(current(&f) && writing(flags) && ends_with(path, f.ending));
        half_written[fd] = 0;
    }
    return fd;
}

static int fails_open(const char* path, int flags) {
    struct fault f;
    if (current(&f) && strcmp(f.step, "open") == 0 && writing(flags) && ends_with(path, f.ending)) {
        errno = f.error;
        return 1;
    }
    return 0;
}

static int fails_on_fd(int fd, const char* step) {
    struct fault f;
    if (fd < 0 || fd >= MAX_FDS || !watched[fd] || !current(&f)) return 0;
    if (strcmp(f.step, step) != 0) return 0;
    errno = f.error;
    return 1;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (fails_open(path, flags)) return -1;
    return opened(NEXT(open)(path, flags, mode), path, flags);
}

int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (fails_open(path, flags)) return -1;
    return opened(NEXT(open64)(path, flags, mode), path, flags);
}

int openat(int dir, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (fails_open(path, flags)) return -1;
    return opened(NEXT(openat)(dir, path, flags, mode), path, flags);
}

int openat64(int dir, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    if (fails_open(path, flags)) return -1;
    return opened(NEXT(openat64)(dir, path, flags, mode), path, flags);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    if (fails_on_fd(fd, "write")) return -1;
    struct fault f;
    if (fd >= 0 && fd < MAX_FDS && watched[fd] && current(&f) &&
        strcmp(f.step, "short_write") == 0) {
        if (half_written[fd]) {
            errno = f.error;
            return -1;
        }
        half_written[fd] = 1;
        if (count > 1) count /= 2;
    }
    return NEXT(write)(fd, buffer, count);
}

int fsync(int fd) {
    if (fails_on_fd(fd, "fsync")) return -1;
    return NEXT(fsync)(fd);
}

int fdatasync(int fd) {
    if (fails_on_fd(fd, "fsync")) return -1;
    return NEXT(fdatasync)(fd);
}

int close(int fd) {
    const int fail = fails_on_fd(fd, "close");
    const int saved = errno;
    if (fd >= 0 && fd < MAX_FDS) watched[fd] = 0;
    const int r = NEXT(close)(fd); /* the fd is gone either way, as after a failed close */
    if (fail) {
        errno = saved;
        return -1;
    }
    return r;
}

int rename(const char* from, const char* to) {
    struct fault f;
    if (current(&f) && strcmp(f.step, "rename") == 0 && ends_with(from, f.ending)) {
        errno = f.error;
        return -1;
    }
    return NEXT(rename)(from, to);
}
