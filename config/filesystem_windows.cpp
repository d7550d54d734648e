// Windows side of the file operations: Win32 handles, ReplaceFileW/MoveFileExW for the atomic
// save, the settings under the user's roaming application-data folder.
#include "config/filesystem.h"
#include "config/filesystemplatform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>

namespace FileSystem {
namespace {

using I18n::ProgramText;

using Platform::File;

HANDLE handleOf(const File &file) { return reinterpret_cast<HANDLE>(file.native()); }
File fileOf(HANDLE handle) { return File(reinterpret_cast<qintptr>(handle)); }

// What lastError() reads as a link refused, and as a name that is no file: Windows has no code of
// its own for either.
constexpr DWORD kLinkRefused = ERROR_CANT_RESOLVE_FILENAME;
constexpr DWORD kNoFile = ERROR_BAD_FILE_TYPE;

using Platform::reasonOf;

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
    const File file
        = fileOf(::CreateFileW(native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return path;
    wchar_t final[MAX_PATH * 4];
    const DWORD n = ::GetFinalPathNameByHandleW(handleOf(file), final, DWORD(std::size(final)), FILE_NAME_NORMALIZED);
    if (n == 0 || n >= std::size(final))
        return path;
    QString resolved = QString::fromWCharArray(final, int(n));
    if (resolved.startsWith(QStringLiteral("\\\\?\\UNC\\")))
        resolved = QStringLiteral("\\\\") + resolved.mid(8);
    else if (resolved.startsWith(QStringLiteral("\\\\?\\")))
        resolved = resolved.mid(4);
    return QDir::fromNativeSeparators(resolved);
}

// A new file beside `target` under a name nobody can guess.
File createTemporary(const QString &target, QString *temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = Portable::temporaryNameBeside(target);
        File file = fileOf(::CreateFileW(native(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            *temporary = candidate;
            return file;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return File();
    }
    return File();
}

// The file opened as itself, unless it is a link: that is closed again and refused.
File notALink(File file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.valid() && ::GetFileInformationByHandle(handleOf(file), &info)
        && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        file.reset();
        ::SetLastError(kLinkRefused);
    }
    return file;
}

} // namespace

// Windows has no file-size limit that ends a process; a write past a quota fails with an error.
void reportFileSizeLimitAsError() { }

bool replaceFile(const QString &path, const QByteArray &bytes, I18n::Phrase *error, Access)
{
    if (namesADevice(path))
        return fail(error, ProgramText::NotRegularNothingWritten);
    const QString target = throughLinks(path);

    // The file as it is: refused unless it is a regular file this user may write. A read-only
    // file is one the user may not write, as on Linux.
    File existing;
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD attributes = ::GetFileAttributesW(native(target).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return fail(error, ProgramText::NotRegularNothingWritten);
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return fail(error, ProgramText::ReadOnlyNothingWritten);
        existing = fileOf(::CreateFileW(native(target).c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!existing.valid())
            return fail(error, reasonOf(::GetLastError()));
        if (!isRegularFile(handleOf(existing), &info))
            return fail(error, ProgramText::NotRegularNothingWritten);
    } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
        return fail(error, reasonOf(::GetLastError()));
    }

    QString temporary;
    File file = createTemporary(target, &temporary);
    if (!file.valid()) {
        const DWORD reason = ::GetLastError();
        // Only where the folder takes no new file from this user is the file written in place.
        if (existing.valid() && (reason == ERROR_ACCESS_DENIED || reason == ERROR_WRITE_PROTECT))
            return Portable::writeInPlace(existing, true, sizeOf(info), bytes, error);
        return fail(error, reasonOf(reason));
    }
    const auto discard = [&](DWORD reason) {
        file.reset();
        ::DeleteFileW(native(temporary).c_str());
        return fail(error, reasonOf(reason));
    };
    if (!Platform::writeAll(file, bytes) || !Platform::sync(file) || !file.close())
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
    File file = createTemporary(target, &temporary);
    if (!file.valid())
        return fail(error, reasonOf(::GetLastError()));
    if (!Platform::writeAll(file, content) || !Platform::sync(file) || !file.close()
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

namespace Platform {

long lastCode() { return long(::GetLastError()); }

void setLastCode(long code) { ::SetLastError(DWORD(code)); }

std::span<const KindOfCode> kindsOfCodes()
{
    static constexpr KindOfCode kKinds[] = {
        {ERROR_FILE_NOT_FOUND, Error::Kind::NotFound},
        {ERROR_PATH_NOT_FOUND, Error::Kind::NotFound},
        {ERROR_DIRECTORY, Error::Kind::NotAFolder},
        {ERROR_ALREADY_EXISTS, Error::Kind::Exists},
        {ERROR_FILE_EXISTS, Error::Kind::Exists},
        {kLinkRefused, Error::Kind::Link},
        {kNoFile, Error::Kind::NotAFile},
    };
    return kKinds;
}

bool closeNative(qintptr native) { return ::CloseHandle(reinterpret_cast<HANDLE>(native)) != 0; }

std::optional<Facts> factsOf(const File &file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handleOf(file), &info))
        return std::nullopt;
    Facts facts;
    facts.regular = isRegularFile(handleOf(file), &info);
    facts.size = sizeOf(info);
    return facts;
}

File openForReading(const QString &path)
{
    if (namesADevice(path)) {
        ::SetLastError(kNoFile);
        return File();
    }
    return fileOf(::CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The profile's permissions keep the record the user's own; links and devices are refused.
File openForAppend(const QString &path, I18n::Phrase *)
{
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::SetLastError(kLinkRefused);
        return File();
    }
    if (namesADevice(path) || (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))) {
        ::SetLastError(kNoFile);
        return File();
    }
    return notALink(
        fileOf(::CreateFileW(native(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
}

bool handTo(File &&open, QFile &file, QIODevice::OpenMode mode)
{
    const int flags = _O_BINARY | (mode & QIODevice::Append ? _O_WRONLY | _O_APPEND : _O_RDONLY);
    const int fd = ::_open_osfhandle(open.native(), flags);
    if (fd < 0)
        return false;
    open.release(); // the descriptor owns it now
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return false;
    }
    return true;
}

namespace {

bool seek(const File &file, qint64 offset)
{
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    return ::SetFilePointerEx(handleOf(file), at, nullptr, FILE_BEGIN);
}

} // namespace

qint64 readAt(const File &file, qint64 offset, char *into, qint64 size)
{
    DWORD n = 0;
    if (!seek(file, offset) || !::ReadFile(handleOf(file), into, DWORD(size), &n, nullptr))
        return -1;
    return n;
}

qint64 writeAt(const File &file, qint64 offset, const char *from, qint64 size)
{
    DWORD n = 0;
    if (!seek(file, offset) || !::WriteFile(handleOf(file), from, DWORD(size), &n, nullptr))
        return -1;
    if (n == 0) { // nothing taken and no reason given
        ::SetLastError(ERROR_WRITE_FAULT);
        return -1;
    }
    return n;
}

bool truncate(const File &file, qint64 size) { return seek(file, size) && ::SetEndOfFile(handleOf(file)); }

bool sync(const File &file) { return ::FlushFileBuffers(handleOf(file)); }

bool syncOpenFile(const QFile &file)
{
    // The C library ends the process on a descriptor that is not open, so it is not asked then.
    const int descriptor = file.handle();
    const auto handle = descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    if (handle == INVALID_HANDLE_VALUE) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return ::FlushFileBuffers(handle);
}

// Windows has no modes: the profile's permissions keep the user's files their own.
bool narrowToOwner(const File &) { return true; }

I18n::ProgramText noFolderText() { return ProgramText::NoApplicationDataFolder; }

bool exists(const QString &path) { return ::GetFileAttributesW(native(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// New folders in the user's application-data folder inherit the profile's permissions.
bool makePrivateFolder(const QString &path) { return ::CreateDirectoryW(native(path).c_str(), nullptr); }

bool openFolder(const QString &path, Folder *folder)
{
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        ::SetLastError(kLinkRefused);
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetLastError(ERROR_DIRECTORY);
        return false;
    }
    folder->path = path;
    folder->handle = fileOf(::CreateFileW(
        native(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return folder->handle.valid();
}

// Links are never followed to the settings.
bool openFolderThroughOwnLink(const QString &, Folder *) { return false; }

void narrowFolder(const Folder &) { }

File openInFolder(const Folder &folder, const QString &name)
{
    // The link itself is opened, never what it names.
    return notALink(fileOf(
        ::CreateFileW(native(folder.path + u'/' + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
}

File openInFolderThroughOwnLink(const Folder &, const QString &)
{
    ::SetLastError(kLinkRefused);
    return File();
}

// Written under a temporary name and moved into place without replacing.
bool createWhole(const Folder &folder, const QString &name, const QByteArray &content)
{
    const QString target = folder.path + u'/' + name;
    QString temporary;
    File made = createTemporary(target, &temporary);
    if (made.valid() && writeAll(made, content) && sync(made) && made.close()
        && ::MoveFileExW(native(temporary).c_str(), native(target).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD reason = ::GetLastError();
    made.reset();
    if (!temporary.isEmpty())
        ::DeleteFileW(native(temporary).c_str());
    ::SetLastError(reason);
    return false;
}

// The move into place was written through.
bool syncFolder(const Folder &) { return true; }

} // namespace Platform

} // namespace FileSystem
