#include "config/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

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

using I18n::AddedText;

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    { }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor &operator=(int fd)
    {
        reset(fd);
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    bool valid() const { return m_fd >= 0; }
    // Closes now, for the caller to see a failure (some file systems report a lost write only here).
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

QString reasonOf(int error) { return qt_error_string(error); }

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

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// Puts what was written to a file, or a folder's entries (a rename, a new file), on the disk. A
// file system that cannot sync says so with EINVAL or ENOTSUP; what it holds is as durable as it
// gets there.
bool sync(int fd)
{
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL || errno == ENOTSUP;
}

bool syncFolder(const QByteArray &folder)
{
    const Descriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && sync(fd.get());
}

// Reads at most `limit` bytes; more than that in the file is reported by a result longer than
// `limit`.
std::optional<QByteArray> readUpTo(int fd, qint64 limit)
{
    QByteArray bytes;
    char buffer[16 * 1024];
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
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
            fail(error, I18n::Phrase(AddedText::LinkOfAnotherUser, {shown(here)}));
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

// A name beside `target` nobody can guess, so that no file planted in the folder blocks or steers
// the save. A long name gets a short temporary name of its own.
QByteArray temporaryName(const QByteArray &target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray name = nameOf(target);
    QByteArray candidate
        = folderOf(target) + (name.size() <= 200 ? "/." + name + '.' : QByteArrayLiteral("/.pendrak."));
    for (int i = 0; i < 8; ++i)
        candidate += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
    return candidate;
}

// A new file under the first free name `nextName` gives, relative to the folder open in `dir`
// (or to the current folder with AT_FDCWD); its name in `name`.
Descriptor createNamed(int dir, const std::function<QByteArray()> &nextName, mode_t mode, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = nextName();
        const int fd = ::openat(dir, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return Descriptor(fd);
        }
        if (errno != EEXIST)
            return Descriptor();
    }
    return Descriptor();
}

// A new file without a name in `folder` (relative to `dir`), where the file system has such files
// and /proc can name it later: a kill before it is named leaves nothing behind.
Descriptor createUnnamed(int dir, const QByteArray &folder, mode_t mode)
{
    if (::access("/proc/self/fd", X_OK) != 0)
        return Descriptor();
    return Descriptor(::openat(dir, folder.constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode));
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

// Writes `bytes` over the file open in `fd`. Where the write fails the old content, if it could be
// read, is put back, so that an error again means an unchanged file; the new content goes in
// before the old tail is cut, so that no moment leaves the file empty.
bool writeInPlace(int fd, bool readable, const struct stat &old, const QByteArray &bytes, I18n::Phrase *error)
{
    constexpr qint64 kKeptForRestore = 1024 * 1024;
    std::optional<QByteArray> before;
    if (readable && old.st_size <= kKeptForRestore)
        before = readUpTo(fd, kKeptForRestore);
    const auto replaceWith = [fd](const QByteArray &content) {
        return writeAll(fd, content) && ::ftruncate(fd, off_t(content.size())) == 0 && sync(fd);
    };
    if (replaceWith(bytes))
        return true;
    const QString reason = reasonOf(errno);
    if (before && replaceWith(*before))
        return fail(error, reason);
    return fail(error, I18n::Phrase(AddedText::NotPutBack, {reason}));
}

} // namespace

bool openRegularFile(QFile &file, const QString &path, qint64 maxSize, I18n::Phrase *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = reasonOf(errno);
        return false;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = AddedText::NotRegularFile;
        ::close(fd);
        return false;
    }
    if (st.st_size > maxSize) {
        *error = I18n::Phrase(AddedText::TooLargeForConfigurationFile,
                              {QString::number(st.st_size), QString::number(maxSize)});
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

bool openPrivateAppend(QFile &file, const QString &path, I18n::Phrase *error)
{
    // Its folder is reached through links by the rule a save follows; the file itself is no link.
    QByteArray name = QFile::encodeName(path);
    if (name.contains('/')) {
        const std::optional<QByteArray> folder = throughLinks(folderOf(name), error);
        if (!folder)
            return false;
        name = joined(*folder, nameOf(name));
    }
    Descriptor fd(
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd.valid())
        return fail(error,
                    errno == ELOOP ? I18n::Phrase(AddedText::FileIsLink, {path}) : I18n::Phrase(reasonOf(errno)));
    struct stat st {
    };
    if (::fstat(fd.get(), &st) != 0)
        return fail(error, reasonOf(errno));
    if (!S_ISREG(st.st_mode))
        return fail(error, AddedText::NotRegularFile);
    if (st.st_uid != ::geteuid())
        return fail(error, I18n::Phrase(AddedText::FileOfAnotherUser, {path}));
    if ((st.st_mode & 077) && ::fchmod(fd.get(), st.st_mode & 07700) != 0)
        return fail(error, reasonOf(errno));
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd.get(), QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle))
        return fail(error, file.errorString());
    fd.release();
    return true;
}

bool syncFile(QFile &file, QString *reason)
{
    if (!file.flush()) {
        *reason = file.errorString();
        return false;
    }
    if (!sync(file.handle())) {
        *reason = reasonOf(errno);
        return false;
    }
    return true;
}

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
    Descriptor existing;
    bool readable = true;
    if (::lstat(target->constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return fail(error, AddedText::NotRegularNothingWritten);
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        existing = ::open(target->constData(), O_RDWR | flags);
        if (!existing.valid() && errno == EACCES) {
            readable = false;
            existing = ::open(target->constData(), O_WRONLY | flags);
        }
        if (!existing.valid())
            return fail(error, reasonOf(errno));
        if (::fstat(existing.get(), &old) != 0 || !S_ISREG(old.st_mode))
            return fail(error, AddedText::NotRegularNothingWritten);
    } else if (errno != ENOENT) {
        return fail(error, reasonOf(errno));
    }

    const QByteArray folder = folderOf(*target);
    QByteArray temporary;
    const mode_t mode = existing.valid() || ownerOnly ? 0600 : 0666;
    const auto nextName = [&target] { return temporaryName(*target); };
    Descriptor file = createUnnamed(AT_FDCWD, folder, mode);
    const bool unnamed = file.valid();
    if (!unnamed)
        file = createNamed(AT_FDCWD, nextName, mode, &temporary).release();
    if (!file.valid()) {
        const int reason = errno;
        if (existing.valid() && folderTakesNoNewFile(folder, reason)) {
            // Never written where others may still read it.
            if (ownerOnly && (old.st_mode & 077) && ::fchmod(existing.get(), old.st_mode & 07700) != 0)
                return fail(error, reasonOf(errno));
            return writeInPlace(existing.get(), readable, old, bytes, error);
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
        if (::fchown(file.get(), old.st_uid, old.st_gid) != 0 && ::fchown(file.get(), uid_t(-1), old.st_gid) != 0) {
            // neither: the new file is the user's own, as a new file would be
        }
        (void)::fchmod(file.get(), old.st_mode & 07777);
        if (!ownerOnly && !copyAccessAcl(existing.get(), file.get()))
            return discard(errno);
    }
    // What a modem said stays the owner's, whatever the old file or the folder's default ACL let
    // others do.
    if (ownerOnly) {
        if (::fremovexattr(file.get(), kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP)
            return discard(errno);
        (void)::fchmod(file.get(), existing.valid() ? old.st_mode & 07700 : 0600);
    }
    if (!writeAll(file.get(), bytes) || !sync(file.get())
        || (unnamed && !nameUnnamed(file.get(), AT_FDCWD, nextName, &temporary)) || !file.close())
        return discard(errno);
    if (::rename(temporary.constData(), target->constData()) != 0)
        return discard(errno);
    if (!syncFolder(folder))
        return fail(error, I18n::Phrase(AddedText::NotYetOnDisk, {reasonOf(errno)}));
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
    const Descriptor dir(
        ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid())
        return fail(error, reasonOf(errno));
    const QByteArray name = QFile::encodeName(fileName);
    const auto nextName
        = [&name] { return '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36); };
    // Written and synced under no name where the file system allows it, and named only to be
    // renamed over the old file: a kill then seldom leaves a temporary behind.
    QByteArray temporary;
    Descriptor file = createUnnamed(dir.get(), ".", 0600);
    const bool unnamed = file.valid();
    if (!unnamed)
        file = createNamed(dir.get(), nextName, 0600, &temporary).release();
    if (!file.valid())
        return fail(error, reasonOf(errno));
    if (::fchmod(file.get(), 0600) != 0 || !writeAll(file.get(), content) || !sync(file.get())
        || (unnamed && !nameUnnamed(file.get(), dir.get(), nextName, &temporary)) || !file.close()) {
        const int reason = errno;
        if (!temporary.isEmpty())
            ::unlinkat(dir.get(), temporary.constData(), 0);
        return fail(error, reasonOf(reason));
    }
    // renameat() replaces a link in the file's place instead of following it.
    if (::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0) {
        const int reason = errno;
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return fail(error, reasonOf(reason));
    }
    if (!sync(dir.get()))
        return fail(error, reasonOf(errno));
    return true;
}

void removeStaleTemporaries(const QString &folderPath, const QString &fileName)
{
    const Descriptor dir(
        ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid())
        return;
    DIR *entries = ::fdopendir(::fcntl(dir.get(), F_DUPFD_CLOEXEC, 0));
    if (!entries)
        return;
    const QByteArray prefix = '.' + QFile::encodeName(fileName) + '.';
    const time_t oldest = ::time(nullptr) - 60;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        struct stat st {
        };
        if (name.size() > prefix.size() && name.startsWith(prefix)
            && ::fstatat(dir.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid() && st.st_mtime < oldest)
            ::unlinkat(dir.get(), entry->d_name, 0);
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
    Descriptor fd = createUnnamed(dir, ".", 0600);
    const bool unnamed = fd.valid();
    if (!unnamed) {
        const auto nextName
            = [&name] { return '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36); };
        fd = createNamed(dir, nextName, 0600, &temporary).release();
        if (!fd.valid())
            return errno;
    }
    if (::fchmod(fd.get(), 0600) != 0 || !writeAll(fd.get(), content) || !sync(fd.get())) {
        const int reason = errno;
        if (!unnamed)
            ::unlinkat(dir, temporary.constData(), 0);
        return reason;
    }
    if (unnamed)
        return linkUnnamed(fd.get(), dir, name) ? 0 : errno;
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

PrivateFile readPrivateFile(const QString &folderPath, const QString &fileName, const QByteArray &initialContent,
                            qint64 maxSize)
{
    PrivateFile result;
    const QByteArray folder = QFile::encodeName(folderPath);
    const QByteArray name = QFile::encodeName(fileName);
    const QString file = folderPath + u'/' + fileName;
    // No file can be there, so none was set up by anyone.
    const auto none = [&result](const I18n::Phrase &why) {
        result.failure = why;
        return result;
    };
    // A file may be there, and what it holds is unknown.
    const auto unusable = [&result](const I18n::Phrase &why) {
        result.failure = why;
        result.unusable = true;
        return result;
    };
    if (!folder.startsWith('/'))
        return none(AddedText::NoHomeFolder);

    bool madeFolder = false;
    struct stat st {
    };
    if (::lstat(folder.constData(), &st) != 0) {
        const int reason = errno;
        if (reason == ENOTDIR) // a file where a folder of the path should be
            return none(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(reason)}));
        if (reason != ENOENT)
            return unusable(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(reason)}));
        QDir().mkpath(QFileInfo(folderPath).absolutePath());
        if (::mkdir(folder.constData(), 0700) != 0)
            return none(I18n::Phrase(AddedText::CannotBeCreated, {folderPath, reasonOf(errno)}));
        madeFolder = true;
    }
    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) {
        const int reason = errno;
        struct stat link {
        }, parent{};
        if (::lstat(folder.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return unusable(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(reason)}));
        if (::stat(folderOf(folder).constData(), &parent) == 0 && isOwnLink(link, parent))
            dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!dir.valid() || ::fstat(dir.get(), &st) != 0 || st.st_uid != ::geteuid())
            return unusable(I18n::Phrase(AddedText::FolderIsLink, {folderPath}));
    }
    const uid_t me = ::geteuid();
    if (::fstat(dir.get(), &st) != 0)
        return unusable(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(errno)}));
    if (madeFolder)
        ::fchmod(dir.get(), 0700);
    else if (st.st_uid != me)
        result.warnings.push_back({AddedText::FolderOfAnotherUser, {folderPath}});
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        result.warnings.push_back({AddedText::FolderWritableByOthers, {folderPath}});

    Descriptor fd(::openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid() && errno == ENOENT) {
        const int reason = createWhole(dir.get(), name, initialContent);
        if (reason == 0) {
            result.content = initialContent;
            result.created = true;
            if (!sync(dir.get()))
                result.warnings.push_back({AddedText::CannotBeCreated, {file, reasonOf(errno)}});
            return result;
        }
        const I18n::Phrase why(AddedText::CannotBeCreated, {file, reasonOf(reason)});
        return reason == EEXIST ? unusable(why) : none(why);
    }
    bool throughLink = false;
    if (!fd.valid() && errno == ELOOP) {
        struct stat link {
        };
        if (::fstatat(dir.get(), name.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)
            || !isOwnLink(link, st))
            return unusable(I18n::Phrase(AddedText::FileIsLink, {file}));
        fd = ::openat(dir.get(), name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        throughLink = true;
    }
    if (!fd.valid())
        return unusable(I18n::Phrase(AddedText::CannotBeRead, {file, reasonOf(errno)}));
    if (::fstat(fd.get(), &st) != 0)
        return unusable(I18n::Phrase(AddedText::CannotBeRead, {file, reasonOf(errno)}));
    if (!S_ISREG(st.st_mode))
        return unusable(I18n::Phrase(AddedText::NotRegularFileNamed, {file}));
    if (st.st_uid != me)
        return unusable(I18n::Phrase(AddedText::FileOfAnotherUser, {file}));
    if (st.st_size > maxSize)
        return unusable(I18n::Phrase(AddedText::FileLargerThan, {file, QString::number(maxSize / 1024)}));

    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        const bool writable = st.st_mode & (S_IWGRP | S_IWOTH);
        if (throughLink) // the file the link names is the user's to manage
            result.warnings.push_back({AddedText::LinkedFileReachableByOthers, {file}});
        else if (::fchmod(fd.get(), st.st_mode & 07700) != 0)
            result.warnings.push_back({AddedText::StillReadableByOthers, {file, reasonOf(errno)}});
        else if (writable)
            result.warnings.push_back({AddedText::WasWritableByOthers, {file}});
        else
            result.warnings.push_back({AddedText::WasReadableByOthers, {file}});
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    const std::optional<QByteArray> content = readUpTo(fd.get(), maxSize);
    if (!content)
        return unusable(I18n::Phrase(AddedText::CannotBeRead, {file, reasonOf(errno)}));
    if (content->size() > maxSize)
        return unusable(I18n::Phrase(AddedText::FileLargerThan, {file, QString::number(maxSize / 1024)}));
    result.content = *content;
    return result;
}

} // namespace FileSystem
