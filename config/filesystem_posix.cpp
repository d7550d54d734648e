#include "filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// Follows `path` through its links to the name of the file they lead to, which need not exist.
// A link in a sticky folder that others may write is followed only if it belongs to the user or to
// the folder's owner: the rule of the kernel's protected_symlinks, kept where that is switched off.
std::optional<QByteArray> throughLinks(QByteArray path, I18n::Phrase *error)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {
        };
        if (::lstat(path.constData(), &link) != 0) {
            if (errno == ENOENT)
                return path;
            fail(error, reasonOf(errno));
            return std::nullopt;
        }
        if (!S_ISLNK(link.st_mode))
            return path;
        const QByteArray folder = folderOf(path);
        struct stat shared {
        };
        if (::stat(folder.constData(), &shared) == 0 && (shared.st_mode & S_ISVTX) && (shared.st_mode & S_IWOTH)
            && link.st_uid != ::geteuid() && link.st_uid != shared.st_uid) {
            fail(error, I18n::Phrase(AddedText::LinkOfAnotherUser, {shown(path)}));
            return std::nullopt;
        }
        QByteArray target(qsizetype(link.st_size > 0 ? link.st_size : 4096) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            fail(error, reasonOf(n < 0 ? errno : ENAMETOOLONG));
            return std::nullopt;
        }
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    fail(error, reasonOf(ELOOP));
    return std::nullopt;
}

// A new file beside `target` under a name nobody can guess, so that no file planted in the folder
// blocks or steers the save. A long name gets a short temporary name of its own.
Descriptor createTemporary(const QByteArray &target, mode_t mode, QByteArray *temporary)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray name = nameOf(target);
    const QByteArray prefix
        = folderOf(target) + (name.size() <= 200 ? "/." + name + '.' : QByteArrayLiteral("/.pendrak."));
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = prefix;
        for (int i = 0; i < 8; ++i)
            candidate += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))];
        const int fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            *temporary = candidate;
            return Descriptor(fd);
        }
        if (errno != EEXIST)
            return Descriptor();
    }
    return Descriptor();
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
    const QByteArray name = QFile::encodeName(path);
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
    Descriptor file = createTemporary(*target, existing.valid() || ownerOnly ? 0600 : 0666, &temporary);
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
    }
    // What a modem said stays the owner's, whatever the old file let others do.
    if (ownerOnly && existing.valid())
        (void)::fchmod(file.get(), old.st_mode & 07700);
    if (!writeAll(file.get(), bytes) || !sync(file.get()) || !file.close())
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

bool writePrivateFile(const QString &folderPath, const QString &fileName, const QByteArray &content,
                      I18n::Phrase *error)
{
    const Descriptor dir(
        ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid())
        return fail(error, reasonOf(errno));
    const QByteArray name = QFile::encodeName(fileName);
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = '.' + name + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        file = ::openat(dir.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (!file.valid() && errno != EEXIST)
            return fail(error, reasonOf(errno));
    }
    if (!file.valid())
        return fail(error, reasonOf(EEXIST));
    // renameat() replaces a link in the file's place instead of following it.
    if (::fchmod(file.get(), 0600) != 0 || !writeAll(file.get(), content) || !sync(file.get()) || !file.close()
        || ::renameat(dir.get(), temporary.constData(), dir.get(), name.constData()) != 0) {
        const int reason = errno;
        file.reset();
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return fail(error, reasonOf(reason));
    }
    if (!sync(dir.get()))
        return fail(error, reasonOf(errno));
    return true;
}

PrivateFile readPrivateFile(const QString &folderPath, const QString &fileName, const QByteArray &initialContent,
                            qint64 maxSize)
{
    PrivateFile result;
    const QByteArray folder = QFile::encodeName(folderPath);
    const QByteArray name = QFile::encodeName(fileName);
    const QString file = folderPath + u'/' + fileName;
    const auto refuse = [&result](const I18n::Phrase &warning) {
        result.warnings.push_back({AddedText::ShippedValuesUsed, {warning}});
        return result;
    };
    if (!folder.startsWith('/'))
        return refuse(AddedText::NoHomeFolder);

    bool madeFolder = false;
    struct stat st {
    };
    if (::lstat(folder.constData(), &st) != 0) {
        if (errno != ENOENT)
            return refuse(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(errno)}));
        QDir().mkpath(QFileInfo(folderPath).absolutePath());
        if (::mkdir(folder.constData(), 0700) != 0)
            return refuse(I18n::Phrase(AddedText::CannotBeCreated, {folderPath, reasonOf(errno)}));
        madeFolder = true;
    }
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) {
        if (::lstat(folder.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return refuse(I18n::Phrase(AddedText::FolderIsLink, {folderPath}));
        return refuse(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(errno)}));
    }
    const uid_t me = ::geteuid();
    if (::fstat(dir.get(), &st) != 0)
        return refuse(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(errno)}));
    if (madeFolder)
        ::fchmod(dir.get(), 0700);
    else if (st.st_uid != me)
        result.warnings.push_back({AddedText::FolderOfAnotherUser, {folderPath}});
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        result.warnings.push_back({AddedText::FolderWritableByOthers, {folderPath}});

    Descriptor fd(::openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid() && errno == ENOENT) {
        fd = ::openat(dir.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd.valid() && ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), initialContent) && sync(fd.get())
            && fd.close() && sync(dir.get())) {
            result.content = initialContent;
            result.created = true;
            return result;
        }
        const int reason = errno;
        if (fd.valid() || reason != EEXIST)
            ::unlinkat(dir.get(), name.constData(), 0);
        return refuse(I18n::Phrase(AddedText::CannotBeCreated, {file, reasonOf(reason)}));
    }
    if (!fd.valid()) {
        if (errno == ELOOP)
            return refuse(I18n::Phrase(AddedText::FileIsLink, {file}));
        return refuse(I18n::Phrase(AddedText::CannotBeRead, {file, reasonOf(errno)}));
    }
    if (::fstat(fd.get(), &st) != 0)
        return refuse(I18n::Phrase(AddedText::CannotBeRead, {file, reasonOf(errno)}));
    if (!S_ISREG(st.st_mode))
        return refuse(I18n::Phrase(AddedText::NotRegularFileNamed, {file}));
    if (st.st_uid != me)
        return refuse(I18n::Phrase(AddedText::FileOfAnotherUser, {file}));
    if (st.st_size > maxSize)
        return refuse(I18n::Phrase(AddedText::FileLargerThan, {file, QString::number(maxSize / 1024)}));

    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        const bool writable = st.st_mode & (S_IWGRP | S_IWOTH);
        if (::fchmod(fd.get(), st.st_mode & 07700) != 0)
            result.warnings.push_back({AddedText::StillReadableByOthers, {file, reasonOf(errno)}});
        else if (writable)
            result.warnings.push_back({AddedText::WasWritableByOthers, {file}});
        else
            result.warnings.push_back({AddedText::WasReadableByOthers, {file}});
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    const std::optional<QByteArray> content = readUpTo(fd.get(), maxSize);
    if (!content)
        return refuse(I18n::Phrase(AddedText::CannotBeRead, {file, reasonOf(errno)}));
    if (content->size() > maxSize)
        return refuse(I18n::Phrase(AddedText::FileLargerThan, {file, QString::number(maxSize / 1024)}));
    result.content = *content;
    return result;
}

} // namespace FileSystem
