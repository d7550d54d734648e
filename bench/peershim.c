/* bench-peer-shim: loaded with LD_PRELOAD into the serial terminals the benchmarks compare with
 * (never into Pendrak), so that they read a pseudo-terminal as they would a serial port.
 *
 * - The modem-line requests (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC) fail with ENOTTY on a
 *   pseudo-terminal; a terminal that takes that for a broken port closes it and opens it again
 *   forever. Here they succeed: DTR and RTS keep what was last set, and the modem side shows
 *   CTS, DSR and CD, as a modem that is switched on does.
 * - A pseudo-terminal has no device entry in sysfs, so a udev lookup of it finds nothing and a
 *   terminal that asks udev whether its port is present never opens it. Here the lookup of a
 *   pseudo-terminal answers with the entry of /dev/null, which every machine has.
 * Every other call goes through unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>

/* Unix 98 pseudo-terminal slaves (/dev/pts/N) have the character majors 136 to 143. */
static int isPtySlave(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

static int isPtySlavePath(const char *path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

/* What the terminal set last; one port per process is all these terminals use. */
static int outputLines = TIOCM_DTR | TIOCM_RTS;
static const int modemLines = TIOCM_CTS | TIOCM_DSR | TIOCM_CD;

int ioctl(int fd, unsigned long request, ...)
{
    static int (*realIoctl)(int, unsigned long, ...);
    if (!realIoctl)
        realIoctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    va_list args;
    va_start(args, request);
    void *argument = va_arg(args, void *);
    va_end(args);
    const int callersErrno = errno;
    const int result = realIoctl(fd, request, argument);
    const int error = errno;
    if (result != -1 || (error != ENOTTY && error != EINVAL) || !argument || !isPtySlave(fd)) {
        errno = error;
        return result;
    }
    int *lines = (int *)argument;
    const int outputs = TIOCM_DTR | TIOCM_RTS;
    switch (request) {
    case TIOCMGET:
        *lines = outputLines | modemLines;
        break;
    case TIOCMSET:
        outputLines = *lines & outputs;
        break;
    case TIOCMBIS:
        outputLines |= *lines & outputs;
        break;
    case TIOCMBIC:
        outputLines &= ~(*lines & outputs);
        break;
    default:
        errno = error;
        return result;
    }
    errno = callersErrno;
    return 0;
}

/* GUdevDevice *g_udev_client_query_by_device_file(GUdevClient *, const gchar *), without
 * GUdev's headers: only a program that has the library calls it. */
void *g_udev_client_query_by_device_file(void *client, const char *deviceFile)
{
    static void *(*realQuery)(void *, const char *);
    if (!realQuery)
        realQuery = (void *(*)(void *, const char *))dlsym(RTLD_NEXT, "g_udev_client_query_by_device_file");
    if (!realQuery)
        return 0;
    return realQuery(client, isPtySlavePath(deviceFile) ? "/dev/null" : deviceFile);
}
