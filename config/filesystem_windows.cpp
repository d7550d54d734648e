// Windows side of the file operations: Win32 handles, ReplaceFileW/MoveFileExW for the atomic
// save, the settings under the user's roaming application-data folder.
#include "config/filesystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>

namespace FileSystem {
namespace {

using I18n::AddedText;

// A handle closed when it goes out of scope.
class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    { }
    ~Handle() { reset(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    Handle(Handle &&other) noexcept
        : m_handle(other.release())
    { }
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    // Closes now, for the caller to see a failure.
    bool close() { return ::CloseHandle(release()) != 0; }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (valid())
            ::CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

QString reasonOf(DWORD error) { return qt_error_string(int(error)); }

bool fail(I18n::Phrase *error, const I18n::Phrase &reason)
{
    if (error)
        *error = reason;
    return false;
}

std::wstring native(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

// A name Windows hands to a device whatever folder it is in (NUL, CON, COM1, LPT1, ...), or a path
// into the device namespace: opening one would reach a device, not a file.
bool namesADevice(const QString &path)
{
    if (path.startsWith(QStringLiteral("\\\\.\\")) || path.startsWith(QStringLiteral("//./")))
        return true;
    QString stem = QFileInfo(path).fileName().section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList kNames = {QStringLiteral("CON"), QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                       QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (kNames.contains(stem))
        return true;
    return stem.size() == 4 && (stem.startsWith(QStringLiteral("COM")) || stem.startsWith(QStringLiteral("LPT")))
           && stem.at(3).isDigit();
}

bool writeAll(HANDLE file, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(file, bytes.constData() + done, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
}

// Reads at most `limit` bytes from the start; more than that in the file is reported by a result
// longer than `limit`.
std::optional<QByteArray> readUpTo(HANDLE file, qint64 limit)
{
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return std::nullopt;
    QByteArray bytes;
    char buffer[16 * 1024];
    while (bytes.size() <= limit) {
        DWORD n = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr))
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

// What the handle is: a regular file on a disk (not a folder, device or pipe).
bool isRegularFile(HANDLE file, BY_HANDLE_FILE_INFORMATION *info = nullptr)
{
    BY_HANDLE_FILE_INFORMATION own{};
    BY_HANDLE_FILE_INFORMATION &about = info ? *info : own;
    return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &about)
           && !(about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

qint64 sizeOf(const BY_HANDLE_FILE_INFORMATION &info)
{
    return qint64((quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
}

// The file a link leads to (the link itself when it is none), for a save that goes through links
// to the file they name, as on Linux.
QString throughLinks(const QString &path)
{
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const Handle file(::CreateFileW(native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return path;
    wchar_t final[MAX_PATH * 4];
    const DWORD n = ::GetFinalPathNameByHandleW(file.get(), final, DWORD(std::size(final)), FILE_NAME_NORMALIZED);
    if (n == 0 || n >= std::size(final))
        return path;
    QString resolved = QString::fromWCharArray(final, int(n));
    if (resolved.startsWith(QStringLiteral("\\\\?\\UNC\\")))
        resolved = QStringLiteral("\\\\") + resolved.mid(8);
    else if (resolved.startsWith(QStringLiteral("\\\\?\\")))
        resolved = resolved.mid(4);
    return QDir::fromNativeSeparators(resolved);
}

// A new file beside `target` under a name nobody can guess, so that no file planted in the folder
// blocks or steers the save.
Handle createTemporary(const QString &target, QString *temporary)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QFileInfo info(target);
    const QString name = info.fileName();
    const QString prefix
        = info.path() + (name.size() <= 200 ? QStringLiteral("/.") + name + u'.' : QStringLiteral("/.pendrak."));
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate = prefix;
        for (int i = 0; i < 8; ++i)
            candidate += QChar::fromLatin1(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))]);
        Handle file(::CreateFileW(native(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            *temporary = candidate;
            return file;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return Handle();
    }
    return Handle();
}

// Writes `bytes` over the open file. Where the write fails the old content, if it could be read,
// is put back, so that an error again means an unchanged file.
bool writeInPlace(HANDLE file, const QByteArray &bytes, I18n::Phrase *error)
{
    constexpr qint64 kKeptForRestore = 1024 * 1024;
    const std::optional<QByteArray> before = readUpTo(file, kKeptForRestore);
    const auto replaceWith = [file](const QByteArray &content) {
        LARGE_INTEGER start{};
        return ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && writeAll(file, content) && ::SetEndOfFile(file)
               && ::FlushFileBuffers(file);
    };
    if (replaceWith(bytes))
        return true;
    const QString reason = reasonOf(::GetLastError());
    if (before && before->size() <= kKeptForRestore && replaceWith(*before))
        return fail(error, reason);
    return fail(error, I18n::Phrase(AddedText::NotPutBack, {reason}));
}

} // namespace

bool openRegularFile(QFile &file, const QString &path, qint64 maxSize, I18n::Phrase *error)
{
    if (namesADevice(path)) {
        *error = AddedText::NotRegularFile;
        return false;
    }
    Handle handle(::CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) {
        *error = reasonOf(::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!isRegularFile(handle.get(), &info)) {
        *error = AddedText::NotRegularFile;
        return false;
    }
    if (sizeOf(info) > maxSize) {
        *error = I18n::Phrase(AddedText::TooLargeForConfigurationFile,
                              {QString::number(sizeOf(info)), QString::number(maxSize)});
        return false;
    }
    const int fd = ::_open_osfhandle(intptr_t(handle.get()), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        *error = AddedText::Unreadable;
        return false;
    }
    handle.release(); // the descriptor owns it now
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::_close(fd);
        return false;
    }
    return true;
}

// The profile's permissions keep the record the user's own; links and devices are refused as
// for a configuration file.
bool openPrivateAppend(QFile &file, const QString &path, I18n::Phrase *error)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return fail(error, I18n::Phrase(AddedText::FileIsLink, {path}));
    if (info.exists() && !info.isFile())
        return fail(error, AddedText::NotRegularFile);
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(error, file.errorString());
    return true;
}

bool syncFile(QFile &file, QString *reason)
{
    if (!file.flush()) {
        *reason = file.errorString();
        return false;
    }
    // The C library ends the process on a descriptor that is not open, so it is not asked then.
    const int descriptor = file.handle();
    const auto handle = descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle)) {
        *reason = reasonOf(handle == INVALID_HANDLE_VALUE ? DWORD(ERROR_INVALID_HANDLE) : ::GetLastError());
        return false;
    }
    return true;
}

// Windows has no file-size limit that ends a process; a write past a quota fails with an error.
void reportFileSizeLimitAsError() { }

bool replaceFile(const QString &path, const QByteArray &bytes, I18n::Phrase *error, Access)
{
    if (namesADevice(path))
        return fail(error, AddedText::NotRegularNothingWritten);
    const QString target = throughLinks(path);

    // The file as it is: refused unless it is a regular file this user may write. A read-only
    // file is one the user may not write, as on Linux.
    Handle existing;
    const DWORD attributes = ::GetFileAttributesW(native(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return fail(error, AddedText::NotRegularNothingWritten);
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return fail(error, AddedText::ReadOnlyNothingWritten);
        existing.reset(::CreateFileW(native(target).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing.valid())
            return fail(error, reasonOf(::GetLastError()));
        if (!isRegularFile(existing.get()))
            return fail(error, AddedText::NotRegularNothingWritten);
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return fail(error, reasonOf(::GetLastError()));
    }

    QString temporary;
    Handle file = createTemporary(target, &temporary);
    if (!file.valid()) {
        const DWORD reason = ::GetLastError();
        // Only where the folder takes no new file from this user is the file written in place.
        if (existing.valid() && (reason == ERROR_ACCESS_DENIED || reason == ERROR_WRITE_PROTECT))
            return writeInPlace(existing.get(), bytes, error);
        return fail(error, reasonOf(reason));
    }
    const auto discard = [&](DWORD reason) {
        file.reset();
        ::DeleteFileW(native(temporary).c_str());
        return fail(error, reasonOf(reason));
    };
    if (!writeAll(file.get(), bytes) || !::FlushFileBuffers(file.get()) || !file.close())
        return discard(::GetLastError());
    existing.reset();

    // ReplaceFileW keeps the old file's attributes, security and identity for the new content;
    // where it cannot (a file system without them), the rename does it. Both leave the old file
    // whole on failure.
    const std::wstring from = native(temporary), to = native(target);
    if (attributes != INVALID_FILE_ATTRIBUTES
        && ::ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return discard(::GetLastError());
    return true;
}

bool writePrivateFile(const QString &folderPath, const QString &fileName, const QByteArray &content,
                      I18n::Phrase *error)
{
    // The profile's own permissions keep the file private; the new content takes its place at once.
    const QString target = folderPath + u'/' + fileName;
    QString temporary;
    Handle file = createTemporary(target, &temporary);
    if (!file.valid())
        return fail(error, reasonOf(::GetLastError()));
    if (!writeAll(file.get(), content) || !::FlushFileBuffers(file.get()) || !file.close()
        || !::MoveFileExW(native(temporary).c_str(), native(target).c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD reason = ::GetLastError();
        file.reset();
        ::DeleteFileW(native(temporary).c_str());
        return fail(error, reasonOf(reason));
    }
    return true;
}

namespace {

// The folder `variable` names, as the user's environment has it (a test, or a user, may point it
// elsewhere), else the shell's known folder `id`.
QString userFolder(const char *variable, REFKNOWNFOLDERID id)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return QDir::fromNativeSeparators(fromEnvironment);
    wchar_t *folder = nullptr;
    QString result;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
        result = QDir::fromNativeSeparators(QString::fromWCharArray(folder));
    ::CoTaskMemFree(folder);
    return result;
}

} // namespace

// The roaming application-data folder: the settings travel with the profile.
QString userSettingsFolder() { return userFolder("APPDATA", FOLDERID_RoamingAppData); }

// The local application-data folder: what is remembered on one machine does not roam.
QString userStateFolder() { return userFolder("LOCALAPPDATA", FOLDERID_LocalAppData); }

// The folders this is called for are the user's own by the profile's permissions.
void removeStaleTemporaries(const QString &folderPath, const QString &fileName)
{
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QString prefix = u'.' + fileName + u'.';
    const QFileInfoList entries
        = QDir(folderPath).entryInfoList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().size() > prefix.size() && !entry.isSymLink() && !entry.isJunction()
            && entry.lastModified().toUTC() < oldest)
            ::DeleteFileW(native(entry.filePath()).c_str());
    }
}

// The user's application-data folder is the user's own by the profile's permissions, which new
// folders and files in it inherit; links are never followed.
PrivateFile readPrivateFile(const QString &folderPath, const QString &fileName, const QByteArray &initialContent,
                            qint64 maxSize)
{
    PrivateFile result;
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
    if (folderPath.isEmpty() || QDir::isRelativePath(folderPath))
        return none(AddedText::NoApplicationDataFolder);

    DWORD attributes = ::GetFileAttributesW(native(folderPath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD reason = ::GetLastError();
        if (reason != ERROR_FILE_NOT_FOUND && reason != ERROR_PATH_NOT_FOUND)
            return unusable(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(reason)}));
        QDir().mkpath(QFileInfo(folderPath).absolutePath());
        if (!::CreateDirectoryW(native(folderPath).c_str(), nullptr))
            return none(I18n::Phrase(AddedText::CannotBeCreated, {folderPath, reasonOf(::GetLastError())}));
        attributes = ::GetFileAttributesW(native(folderPath).c_str());
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return unusable(I18n::Phrase(AddedText::FolderIsLink, {folderPath}));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return none(I18n::Phrase(AddedText::CannotBeUsed, {folderPath, reasonOf(ERROR_DIRECTORY)}));

    const std::wstring name = native(file);
    // The link itself is opened, never what it names.
    Handle handle(::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr));
    if (!handle.valid() && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
        // Written under a temporary name and moved into place without replacing: the file appears
        // whole or not at all.
        QString temporary;
        Handle made = createTemporary(file, &temporary);
        if (made.valid() && writeAll(made.get(), initialContent) && ::FlushFileBuffers(made.get()) && made.close()
            && ::MoveFileExW(native(temporary).c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
            result.content = initialContent;
            result.created = true;
            return result;
        }
        const DWORD reason = ::GetLastError();
        made.reset();
        if (!temporary.isEmpty())
            ::DeleteFileW(native(temporary).c_str());
        const I18n::Phrase why(AddedText::CannotBeCreated, {file, reasonOf(reason)});
        return reason == ERROR_ALREADY_EXISTS || reason == ERROR_FILE_EXISTS ? unusable(why) : none(why);
    }
    if (!handle.valid())
        return unusable(I18n::Phrase(AddedText::CannotBeRead, {file, reasonOf(::GetLastError())}));
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle.get(), &info))
        return unusable(I18n::Phrase(AddedText::NotRegularFileNamed, {file}));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return unusable(I18n::Phrase(AddedText::FileIsLink, {file}));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return unusable(I18n::Phrase(AddedText::NotRegularFileNamed, {file}));
    if (sizeOf(info) > maxSize)
        return unusable(I18n::Phrase(AddedText::FileLargerThan, {file, QString::number(maxSize / 1024)}));
    const std::optional<QByteArray> content = readUpTo(handle.get(), maxSize);
    if (!content)
        return unusable(I18n::Phrase(AddedText::CannotBeRead, {file, reasonOf(::GetLastError())}));
    if (content->size() > maxSize)
        return unusable(I18n::Phrase(AddedText::FileLargerThan, {file, QString::number(maxSize / 1024)}));
    result.content = *content;
    return result;
}

} // namespace FileSystem
