/* Makes steps of writing chosen files fail, for tests: loaded with LD_PRELOAD, it passes every
 * call through to the C library except those that PAYSLIP_FAULT names, read afresh at each call
 * so that a test can change it between cases:
 *
 *   PAYSLIP_FAULT=<step>:<file name ending>:<errno name>[;<step>:<file name ending>:<errno
 * name>...]
 *
 * step: open (opening the file for writing), write, short_write (half the bytes are written,
 * then the next write fails), fsync, close or rename (renaming the file to anything); also
 * socketpair, with an empty file name ending. The file name ending is matched against the end of
 * the path given to open or to rename's source; "*" in it stands for any characters, so that
 * "/.jyoho.dat.*.tmp" names the temporary files a save of jyoho.dat writes. errno name: ENOSPC,
 * EIO, EACCES, EROFS, EDQUOT, EFBIG or EMFILE. Several faults, separated by ";", all apply. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#define MAX_FDS 4096
static char* paths[MAX_FDS]; /* the path each fd was opened for writing on, while open */
static char half_written[MAX_FDS];

struct fault {
    char step[32];
    char ending[256];
    int error;
};

static int errno_of(const char* name, size_t length) {
    static const struct {
        const char* name;
        int error;
    } names[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO},     {"EACCES", EACCES}, {"EROFS", EROFS},
                 {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG}, {"EMFILE", EMFILE}};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (strlen(names[i].name) == length && strncmp(names[i].name, name, length) == 0)
            return names[i].error;
    return EIO;
}

/* Reads the fault written from `text` up to `end` into *f; 0 when it is not one. */
static int parse(const char* text, const char* end, struct fault* f) {
    const char* a = memchr(text, ':', (size_t)(end - text));
    const char* b = a;
    for (const char* p = a; p != NULL && p < end; ++p)
        if (*p == ':') b = p;
    if (a == NULL || b == a) return 0;
    size_t n = (size_t)(a - text);
    if (n >= sizeof f->step) return 0;
    memcpy(f->step, text, n);
    f->step[n] = '\0';
    n = (size_t)(b - a - 1);
    if (n >= sizeof f->ending) return 0;
    memcpy(f->ending, a + 1, n);
    f->ending[n] = '\0';
    f->error = errno_of(b + 1, (size_t)(end - b - 1));
    return 1;
}

static int ends_with(const char* path, const char* ending) {
    char pattern[sizeof((struct fault*)0)->ending + 1] = "*";
    strcat(pattern, ending);
    return fnmatch(pattern, path, 0) == 0;
}

/* Whether a fault asked for now is `step` on `path` (any path when NULL); sets errno when it is. */
static int faulty(const char* step, const char* path) {
    const char* wanted = getenv("PAYSLIP_FAULT");
    if (wanted == NULL) return 0;
    while (*wanted != '\0') {
        const char* end = strchr(wanted, ';');
        if (end == NULL) end = wanted + strlen(wanted);
        struct fault f;
        if (parse(wanted, end, &f) && strcmp(f.step, step) == 0 &&
            (path == NULL || ends_with(path, f.ending))) {
            errno = f.error;
            return 1;
        }
        wanted = *end == ';' ? end + 1 : end;
    }
    return 0;
}

static int writing(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

/* After a successful open for writing: remember the path, for the steps that follow. */
static int opened(int fd, const char* path, int flags) {
    if (fd >= 0 && fd < MAX_FDS) {
        free(paths[fd]);
        paths[fd] = writing(flags) ? strdup(path) : NULL;
        half_written[fd] = 0;
    }
    return fd;
}

static int fails_open(const char* path, int flags) {
    return writing(flags) && faulty("open", path);
}

static int fails_on_fd(int fd, const char* step) {
    if (fd < 0 || fd >= MAX_FDS || paths[fd] == NULL) return 0;
    return faulty(step, paths[fd]);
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
    const int saved = errno;
    if (fails_on_fd(fd, "short_write")) {
        if (half_written[fd]) return -1;
        errno = saved;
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
    if (fd >= 0 && fd < MAX_FDS) {
        free(paths[fd]);
        paths[fd] = NULL;
    }
    const int r = NEXT(close)(fd); /* the fd is gone either way, as after a failed close */
    if (fail) {
        errno = saved;
        return -1;
    }
    return r;
}

int rename(const char* from, const char* to) {
    if (faulty("rename", from)) return -1;
    return NEXT(rename)(from, to);
}

int socketpair(int domain, int type, int protocol, int fds[2]) {
    if (faulty("socketpair", NULL)) return -1;
    return NEXT(socketpair)(domain, type, protocol, fds);
}
