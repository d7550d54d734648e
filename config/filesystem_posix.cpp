#include "config/filesystem.h"
#include "config/filesystemplatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileSystem {
namespace {

using I18n::ProgramText;

using Platform::File;

int fdOf(const File &file) { return int(file.native()); }

using Platform::reasonOf;

QString shown(const QByteArray &path) { return QFile::decodeName(path); }

bool fail(I18n::Phrase *error, const I18n::Phrase &reason)
{
    if (error)
        *error = reason;
    return false;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

bool syncFolder(const QByteArray &folder)
{
    const File dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && Platform::sync(dir);
}

// Puts the parts of `path` on `left`, its first part last, to be taken from the end. A trailing
// slash asks for a folder, as a trailing "/." does.
void pushParts(const QByteArray &path, QList<QByteArray> *left)
{
    if (path.endsWith('/'))
        left->append(QByteArrayLiteral("."));
    const QList<QByteArray> parts = path.split('/');
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        if (!part->isEmpty())
            left->append(*part);
    }
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The folder above `folder`, which holds no link: its name without the last part, as long as there
// is one to drop (a relative name may climb above where it starts).
QByteArray parentOf(const QByteArray &folder)
{
    if (folder == "/")
        return folder;
    if (folder.isEmpty() || folder == ".." || folder.endsWith("/.."))
        return joined(folder, QByteArrayLiteral(".."));
    return folderOf(folder) == "." ? QByteArray() : folderOf(folder);
}

// Follows `path` through its links, at every folder along it and at its end, to the name of the
// file they lead to, which need not exist; the name returned holds no link. ".." climbs from where
// the links led, as the kernel takes it. A link in a sticky folder that others may write is
// followed only if it belongs to the user or to the folder's owner: the rule of the kernel's
// protected_symlinks, kept where that is switched off. A link used as a folder sends the save as
// far as one at the end, so the rule holds at every step.
std::optional<QByteArray> throughLinks(const QByteArray &path, I18n::Phrase *error)
{
    if (path.isEmpty()) {
        fail(error, reasonOf(ENOENT));
        return std::nullopt;
    }
    QByteArray done = path.startsWith('/') ? QByteArrayLiteral("/") : QByteArray(); // each part a folder
    QList<QByteArray> left;
    pushParts(path, &left);
    int links = 0;
    while (!left.isEmpty()) {
        const QByteArray part = left.takeLast();
        const bool last = left.isEmpty();
        if (part == ".")
            continue;
        if (part == "..") {
            done = parentOf(done);
            continue;
        }
        const QByteArray here = joined(done, part);
        struct stat st {
        };
        if (::lstat(here.constData(), &st) != 0) {
            if (errno == ENOENT && last)
                return here;
            fail(error, reasonOf(errno));
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!last && !S_ISDIR(st.st_mode)) {
                fail(error, reasonOf(ENOTDIR));
                return std::nullopt;
            }
            done = here;
            continue;
        }
        if (++links == 40) {
            fail(error, reasonOf(ELOOP));
            return std::nullopt;
        }
        struct stat shared {
        };
        if (::stat(done.isEmpty() ? "." : done.constData(), &shared) != 0) {
            fail(error, reasonOf(errno));
            return std::nullopt;
        }
        if ((shared.st_mode & S_ISVTX) && (shared.st_mode & S_IWOTH) && st.st_uid != ::geteuid()
            && st.st_uid != shared.st_uid) {
            fail(error, I18n::Phrase(ProgramText::LinkOfAnotherUser, {shown(here)}));
            return std::nullopt;
        }
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(here.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            fail(error, reasonOf(n < 0 ? errno : ENAMETOOLONG));
            return std::nullopt;
        }
        target.truncate(n);
        if (target.startsWith('/'))
            done = QByteArrayLiteral("/");
        pushParts(target, &left);
    }
    return done.isEmpty() ? QByteArrayLiteral(".") : done;
}

// A new file under the first free name `nextName` gives, relative to the folder open in `dir`
// (or to the current folder with AT_FDCWD); its name in `name`.
File createNamed(int dir, const std::function<QByteArray()> &nextName, mode_t mode, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = nextName();
        const int fd = ::openat(dir, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return File(fd);
        }
        if (errno != EEXIST)
            return File();
    }
    return File();
}

// A new file without a name in `folder` (relative to `dir`), where the file system has such files
// and /proc can name it later: a kill before it is named leaves nothing behind.
File createUnnamed(int dir, const QByteArray &folder, mode_t mode)
{
    if (::access("/proc/self/fd", X_OK) != 0)
        return File();
    return File(::openat(dir, folder.constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode));
}

// Gives the unnamed file open in `fd` the name `name` relative to `dir`; fails with EEXIST where
// the name is taken.
bool linkUnnamed(int fd, int dir, const QByteArray &name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), dir, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file open in `fd` the first free name `nextName` gives, in `name`.
bool nameUnnamed(int fd, int dir, const std::function<QByteArray()> &nextName, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = nextName();
        if (linkUnnamed(fd, dir, candidate)) {
            *name = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Whether a failure to create a file in `folder` means the folder takes no new file from this
// user at all (as opposed to a full disk, a name too long, and the like).
bool folderTakesNoNewFile(const QByteArray &folder, int error)
{
    if (error == EROFS)
        return true;
    if (error != EACCES && error != EPERM)
        return false;
    struct statvfs fs {
    };
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0
           || (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY));
}

// Gives the file open in `to` the access ACL of the one open in `from`, or none where that has
// none (not even one inherited from the folder's default), as cp --preserve does; after the mode
// is set, since setting the mode rewrites the ACL's mask. A file system without ACLs has nothing
// to copy. False, with errno, where the ACL could not be copied: the new file would grant what
// the old one's ACL denied.
constexpr char kAccessAcl[] = "system.posix_acl_access";

bool copyAccessAcl(int from, int to)
{
    const auto unsupported = [] { return errno == ENOTSUP || errno == EOPNOTSUPP; };
    QByteArray acl;
    for (;;) {
        ssize_t n = ::fgetxattr(from, kAccessAcl, nullptr, 0);
        if (n >= 0) {
            acl.resize(qsizetype(n));
            n = ::fgetxattr(from, kAccessAcl, acl.data(), size_t(acl.size()));
        }
        if (n >= 0) {
            acl.truncate(qsizetype(n));
            break;
        }
        if (errno == ENODATA)
            return ::fremovexattr(to, kAccessAcl) == 0 || errno == ENODATA || unsupported();
        if (errno != ERANGE) // ERANGE: the ACL grew between the two calls
            return unsupported();
    }
    return ::fsetxattr(to, kAccessAcl, acl.constData(), size_t(acl.size()), 0) == 0;
}

} // namespace

void reportFileSizeLimitAsError() { std::signal(SIGXFSZ, SIG_IGN); }

bool replaceFile(const QString &path, const QByteArray &bytes, I18n::Phrase *error, Access access)
{
    const bool ownerOnly = access == Access::OwnerOnly;
    const std::optional<QByteArray> target = throughLinks(QFile::encodeName(path), error);
    if (!target)
        return false;

    // The file as it is: refused unless it is a regular file this user may write.
    struct stat old {
    };
    File existing;
    bool readable = true;
    if (::lstat(target->constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return fail(error, ProgramText::NotRegularNothingWritten);
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        existing = File(::open(target->constData(), O_RDWR | flags));
        if (!existing.valid() && errno == EACCES) {
            readable = false;
            existing = File(::open(target->constData(), O_WRONLY | flags));
        }
        if (!existing.valid())
            return fail(error, reasonOf(errno));
        if (::fstat(fdOf(existing), &old) != 0 || !S_ISREG(old.st_mode))
            return fail(error, ProgramText::NotRegularNothingWritten);
    } else if (errno != ENOENT) {
        return fail(error, reasonOf(errno));
    }

    const QByteArray folder = folderOf(*target);
    QByteArray temporary;
    const mode_t mode = existing.valid() || ownerOnly ? 0600 : 0666;
    const auto nextName
        = [&target] { return QFile::encodeName(Portable::temporaryNameBeside(QFile::decodeName(*target))); };
    File file = createUnnamed(AT_FDCWD, folder, mode);
    const bool unnamed = file.valid();
    if (!unnamed)
        file = createNamed(AT_FDCWD, nextName, mode, &temporary);
    if (!file.valid()) {
        const int reason = errno;
        if (existing.valid() && folderTakesNoNewFile(folder, reason)) {
            // Never written where others may still read it.
            if (ownerOnly && (old.st_mode & 077) && ::fchmod(fdOf(existing), old.st_mode & 07700) != 0)
                return fail(error, reasonOf(errno));
            return Portable::writeInPlace(existing, readable, qint64(old.st_size), bytes, error);
        }
        return fail(error, reasonOf(reason));
    }

    const auto discard = [&](int reason) {
        file.reset();
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return fail(error, reasonOf(reason));
    };
    if (existing.valid()) {
        // Owner and group as before where this process may set them (as root, or a group of its
        // own); then the mode exactly, whatever the umask. A file system without owners or modes
        // (a FAT stick) refuses some of these; the content still goes in.
        if (::fchown(fdOf(file), old.st_uid, old.st_gid) != 0 && ::fchown(fdOf(file), uid_t(-1), old.st_gid) != 0) {
            // neither: the new file is the user's own, as a new file would be
        }
        (void)::fchmod(fdOf(file), old.st_mode & 07777);
        if (!ownerOnly && !copyAccessAcl(fdOf(existing), fdOf(file)))
            return discard(errno);
    }
    // What a modem said stays the owner's, whatever the old file or the folder's default ACL let
    // others do.
    if (ownerOnly) {
        if (::fremovexattr(fdOf(file), kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP)
            return discard(errno);
        (void)::fchmod(fdOf(file), existing.valid() ? old.st_mode & 07700 : 0600);
    }
    if (!Platform::writeAll(file, bytes) || !Platform::sync(file)
        || (unnamed && !nameUnnamed(fdOf(file), AT_FDCWD, nextName, &temporary)) || !file.close())
        return discard(errno);
    if (::rename(temporary.constData(), target->constData()) != 0)
        return discard(errno);
    if (!syncFolder(folder))
        return fail(error, I18n::Phrase(ProgramText::NotYetOnDisk, {reasonOf(errno)}));
    return true;
}

QString userSettingsFolder()
{
    // Without a home Qt answers a relative path or one under the root ("//.config"): no place
    // for the settings, which loading them then says.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty() || QDir::isRelativePath(base) || base.startsWith(QStringLiteral("//")))
        return {};
    return base;
}

QString userStateFolder()
{
    // As the XDG base directory rules say: a relative $XDG_STATE_HOME is ignored.
    const QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    if (!state.isEmpty() && !QDir::isRelativePath(state))
        return QDir::cleanPath(state);
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (home.isEmpty() || QDir::isRelativePath(home) || QDir::cleanPath(home) == QStringLiteral("/"))
        return {};
    return QDir::cleanPath(home) + QStringLiteral("/.local/state");
}

bool writePrivateFile(const QString &folderPath, const QString &fileName, const QByteArray &content,
                      I18n::Phrase *error)
{
    const File dir(::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid())
        return fail(error, reasonOf(errno));
    const QByteArray name = QFile::encodeName(fileName);
    const auto nextName
        = [&name] { return '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36); };
    // Written and synced under no name where the file system allows it, and named only to be
    // renamed over the old file: a kill then seldom leaves a temporary behind.
    QByteArray temporary;
    File file = createUnnamed(fdOf(dir), ".", 0600);
    const bool unnamed = file.valid();
    if (!unnamed)
        file = createNamed(fdOf(dir), nextName, 0600, &temporary);
    if (!file.valid())
        return fail(error, reasonOf(errno));
    if (::fchmod(fdOf(file), 0600) != 0 || !Platform::writeAll(file, content) || !Platform::sync(file)
        || (unnamed && !nameUnnamed(fdOf(file), fdOf(dir), nextName, &temporary)) || !file.close()) {
        const int reason = errno;
        if (!temporary.isEmpty())
            ::unlinkat(fdOf(dir), temporary.constData(), 0);
        return fail(error, reasonOf(reason));
    }
    // renameat() replaces a link in the file's place instead of following it.
    if (::renameat(fdOf(dir), temporary.constData(), fdOf(dir), name.constData()) != 0) {
        const int reason = errno;
        ::unlinkat(fdOf(dir), temporary.constData(), 0);
        return fail(error, reasonOf(reason));
    }
    if (!Platform::sync(dir))
        return fail(error, reasonOf(errno));
    return true;
}

void removeStaleTemporaries(const QString &folderPath, const QString &fileName)
{
    const File dir(::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid())
        return;
    DIR *entries = ::fdopendir(::fcntl(fdOf(dir), F_DUPFD_CLOEXEC, 0));
    if (!entries)
        return;
    const QByteArray prefix = '.' + QFile::encodeName(fileName) + '.';
    const time_t oldest = ::time(nullptr) - 60;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        struct stat st {
        };
        if (name.size() > prefix.size() && name.startsWith(prefix)
            && ::fstatat(fdOf(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid() && st.st_mtime < oldest)
            ::unlinkat(fdOf(dir), entry->d_name, 0);
    }
    ::closedir(entries);
}

namespace {

// Whether a link in a folder described by `folder` may stand in for the settings or their folder:
// the user's own link in a folder that nobody else may change, so that nobody else made or can
// swap it.
bool isOwnLink(const struct stat &link, const struct stat &folder)
{
    const uid_t me = ::geteuid();
    return link.st_uid == me && (folder.st_uid == me || folder.st_uid == 0) && !(folder.st_mode & (S_IWGRP | S_IWOTH));
}

// Gives `name` in `dir` a file holding `content`, owner-only, whole or not at all: the file is
// written and synced under no name (O_TMPFILE) and then linked in, which fails if the name exists by
// then. Where the file system has no unnamed files (or /proc is not mounted), a temporary name
// stands in, linked or renamed without replacing; a kill may leave that temporary, which the next
// start removes. Answers 0 or the reason.
int createWhole(int dir, const QByteArray &name, const QByteArray &content)
{
    QByteArray temporary;
    File fd = createUnnamed(dir, ".", 0600);
    const bool unnamed = fd.valid();
    if (!unnamed) {
        const auto nextName
            = [&name] { return '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36); };
        fd = createNamed(dir, nextName, 0600, &temporary);
        if (!fd.valid())
            return errno;
    }
    if (::fchmod(fdOf(fd), 0600) != 0 || !Platform::writeAll(fd, content) || !Platform::sync(fd)) {
        const int reason = errno;
        if (!unnamed)
            ::unlinkat(dir, temporary.constData(), 0);
        return reason;
    }
    if (unnamed)
        return linkUnnamed(fdOf(fd), dir, name) ? 0 : errno;
    int reason = 0;
    if (!fd.close())
        reason = errno;
    else if (::linkat(dir, temporary.constData(), dir, name.constData(), 0) != 0) {
        reason = errno;
        // A file system without hard links (a FAT stick) still renames without replacing.
        if ((reason == EPERM || reason == EOPNOTSUPP || reason == ENOSYS)
            && ::renameat2(dir, temporary.constData(), dir, name.constData(), RENAME_NOREPLACE) == 0)
            return 0;
    }
    ::unlinkat(dir, temporary.constData(), 0);
    return reason;
}

} // namespace

namespace Platform {

long lastCode() { return errno; }

void setLastCode(long code) { errno = int(code); }

std::span<const KindOfCode> kindsOfCodes()
{
    static constexpr KindOfCode kKinds[] = {
        {ENOENT, Error::Kind::NotFound},
        {ENOTDIR, Error::Kind::NotAFolder},
        {EEXIST, Error::Kind::Exists},
        {ELOOP, Error::Kind::Link},
    };
    return kKinds;
}

bool closeNative(qintptr native) { return ::close(int(native)) == 0; }

std::optional<Facts> factsOf(const File &file)
{
    struct stat st {
    };
    if (::fstat(fdOf(file), &st) != 0)
        return std::nullopt;
    return Facts{S_ISREG(st.st_mode), st.st_uid == ::geteuid(), (st.st_mode & 077) != 0,
                 (st.st_mode & (S_IWGRP | S_IWOTH)) != 0, qint64(st.st_size)};
}

File openForReading(const QString &path)
{
    return File(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

File openForAppend(const QString &path, I18n::Phrase *refused)
{
    QByteArray name = QFile::encodeName(path);
    if (name.contains('/')) {
        const std::optional<QByteArray> folder = throughLinks(folderOf(name), refused);
        if (!folder)
            return File();
        name = joined(*folder, nameOf(name));
    }
    return File(
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
}

bool handTo(File &&open, QFile &file, QIODevice::OpenMode mode)
{
    const int fd = fdOf(open);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return false;
    open.release();
    return true;
}

qint64 readAt(const File &file, qint64 offset, char *into, qint64 size)
{
    ssize_t n;
    do {
        n = ::pread(fdOf(file), into, size_t(size), off_t(offset));
    } while (n < 0 && errno == EINTR);
    return n;
}

qint64 writeAt(const File &file, qint64 offset, const char *from, qint64 size)
{
    ssize_t n;
    do {
        n = ::pwrite(fdOf(file), from, size_t(size), off_t(offset));
    } while (n < 0 && errno == EINTR);
    if (n == 0) { // nothing taken and no reason given
        errno = EIO;
        return -1;
    }
    return n;
}

bool truncate(const File &file, qint64 size) { return ::ftruncate(fdOf(file), off_t(size)) == 0; }

// A file system that cannot sync says so with EINVAL or ENOTSUP; what it holds is as durable as it
// gets there. Also a folder's entries (a rename, a new file).
bool sync(const File &file)
{
    int result;
    do {
        result = ::fsync(fdOf(file));
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL || errno == ENOTSUP;
}

bool syncOpenFile(const QFile &file)
{
    File open(file.handle());
    const bool synced = sync(open);
    open.release(); // the QFile keeps it
    return synced;
}

bool narrowToOwner(const File &file)
{
    struct stat st {
    };
    return ::fstat(fdOf(file), &st) == 0 && ::fchmod(fdOf(file), st.st_mode & 07700) == 0;
}

I18n::ProgramText noFolderText() { return ProgramText::NoHomeFolder; }

bool exists(const QString &path)
{
    struct stat st {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool makePrivateFolder(const QString &path) { return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0; }

bool openFolder(const QString &path, Folder *folder)
{
    const QByteArray name = QFile::encodeName(path);
    folder->path = path;
    folder->handle = File(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder->handle.valid())
        return true;
    const int reason = errno;
    struct stat link {
    };
    errno = ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode) ? ELOOP : reason;
    return false;
}

bool openFolderThroughOwnLink(const QString &path, Folder *folder)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link {
    }, parent{}, st{};
    if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode)
        || ::stat(folderOf(name).constData(), &parent) != 0 || !isOwnLink(link, parent))
        return false;
    folder->path = path;
    folder->handle = File(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder->handle.valid() && ::fstat(fdOf(folder->handle), &st) == 0 && st.st_uid == ::geteuid();
}

void narrowFolder(const Folder &folder) { ::fchmod(fdOf(folder.handle), 0700); }

File openInFolder(const Folder &folder, const QString &name)
{
    return File(::openat(fdOf(folder.handle), QFile::encodeName(name).constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

File openInFolderThroughOwnLink(const Folder &folder, const QString &name)
{
    const QByteArray entry = QFile::encodeName(name);
    struct stat link {
    }, st{};
    if (::fstat(fdOf(folder.handle), &st) != 0
        || ::fstatat(fdOf(folder.handle), entry.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)
        || !isOwnLink(link, st)) {
        errno = ELOOP;
        return File();
    }
    return File(::openat(fdOf(folder.handle), entry.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

bool createWhole(const Folder &folder, const QString &name, const QByteArray &content)
{
    const int reason = FileSystem::createWhole(fdOf(folder.handle), QFile::encodeName(name), content);
    errno = reason;
    return reason == 0;
}

bool syncFolder(const Folder &folder) { return sync(folder.handle); }

} // namespace Platform

} // namespace FileSystem
