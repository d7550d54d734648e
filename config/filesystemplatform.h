#pragma once

// What each platform provides to the portable file policy (filesystem.cpp): the system calls and
// the facts they give, no decisions. Private to config/.

#include "i18n/phrase.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>
#include <span>

class QFile;

namespace FileSystem::Platform {

// Why the last call below failed, read right after it: the kinds the policy tells apart, and the
// system's words.
struct Error {
    enum class Kind {
        Other,
        NotFound,   // no such file, or no folder along the path
        NotAFolder, // a file where a folder was expected
        Exists,     // the name is taken
        Link,       // a link where the file or folder itself was asked for
        NotAFile,   // a name that reaches a device, whatever is on the disk
    };
    Kind kind = Kind::Other;
    QString reason;
};
Error lastError(); // portable, from the three below

// The system's code for the last failure (errno, GetLastError()), its words (portable), and the
// codes the kinds above stand for.
long lastCode();
void setLastCode(long code);
QString reasonOf(long code);
struct KindOfCode {
    long code;
    Error::Kind kind;
};
std::span<const KindOfCode> kindsOfCodes();

// Closes what the platform has open.
bool closeNative(qintptr native);

// A file or folder the platform has open (a descriptor, a handle); closed when it goes.
class File
{
public:
    File() = default;
    explicit File(qintptr native)
        : m_native(native)
    { }
    ~File() { reset(); }
    File(File &&other) noexcept
        : m_native(other.release())
    { }
    File &operator=(File &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    bool valid() const { return m_native != -1; }
    qintptr native() const { return m_native; }
    qintptr release()
    {
        const qintptr native = m_native;
        m_native = -1;
        return native;
    }
    void reset(qintptr native = -1)
    {
        if (valid()) {
            const long failure = lastCode(); // a close after a failure keeps the failure's reason
            closeNative(m_native);
            setLastCode(failure);
        }
        m_native = native;
    }
    // Closes now, for the caller to see a failure (some file systems report a lost write only here).
    bool close() { return closeNative(release()); }

private:
    qintptr m_native = -1;
};

// What the system says of an open file or folder.
struct Facts {
    bool regular = false;         // a regular file on a disk: no folder, device or pipe
    bool ownedByUser = true;      // where files have owners
    bool othersMayAccess = false; // its group or others have any access (POSIX modes)
    bool othersMayWrite = false;
    qint64 size = 0;
};
std::optional<Facts> factsOf(const File &file);

// Opens an existing file for reading, never waiting (a named pipe without a writer).
File openForReading(const QString &path);
// Opens `path` for appending, creating it owner-only; the file itself is never reached through a
// link (Kind::Link), the folders along the path as replaceFile follows them: where that rule
// refuses one, `refused` says why.
File openForAppend(const QString &path, I18n::Phrase *refused);
// Hands the open file to `file` in `mode`, reads and writes that wait as usual; false with the
// reason in `file` where it cannot take it (the file is closed then).
bool handTo(File &&open, QFile &file, QIODevice::OpenMode mode);

// One read or write at `offset`, of at most `size` bytes: how many it took, 0 at the end of the
// file (a read) or -1 on failure. Interrupted calls are made again.
qint64 readAt(const File &file, qint64 offset, char *into, qint64 size);
qint64 writeAt(const File &file, qint64 offset, const char *from, qint64 size);
// Portable, over those: reads from the start at most `limit` bytes (more than that in the file
// shows as a longer result); writes `bytes` from the start of the file.
std::optional<QByteArray> readUpTo(const File &file, qint64 limit);
bool writeAll(const File &file, const QByteArray &bytes);
bool truncate(const File &file, qint64 size);
// Puts what was written on the disk; a file system that cannot sync counts as done.
bool sync(const File &file);
// The same for a file a QFile has open, its buffer already flushed.
bool syncOpenFile(const QFile &file);
// Takes away what the group and others may do with it; where files have no modes, nothing to do.
bool narrowToOwner(const File &file);

// Why there is no folder for the user's settings: no home folder, no application-data folder.
I18n::ProgramText noFolderText();

// The folder for a private file, as the platform reaches files in it.
struct Folder {
    QString path;
    File handle; // where the platform reaches files through the open folder
};
// Whether something is at `path`, without following a link there: false with lastError() if not.
bool exists(const QString &path);
// Makes the folder at `path` for the user alone; its parent exists.
bool makePrivateFolder(const QString &path);
// Opens the folder itself, never through a link (Kind::Link).
bool openFolder(const QString &path, Folder *folder);
// Opens the folder through the link in its place where the user made that link (their own link,
// in a folder nobody else may write, to a folder of their own); never where the platform does not
// read through links to private files.
bool openFolderThroughOwnLink(const QString &path, Folder *folder);
// Narrows a folder just made to its owner where its mode did not already.
void narrowFolder(const Folder &folder);

// Opens `name` in the folder for reading, never through a link (Kind::Link) and never waiting.
File openInFolder(const Folder &folder, const QString &name);
// The same through the link in its place, where the user made it as for openFolderThroughOwnLink.
File openInFolderThroughOwnLink(const Folder &folder, const QString &name);
// Gives `name` in the folder a new owner-only file with `content`, whole or not at all: Kind::Exists
// where the name is taken by then.
bool createWhole(const Folder &folder, const QString &name, const QByteArray &content);
// Puts the folder's entries (a new name, a rename) on the disk, where the platform needs telling.
bool syncFolder(const Folder &folder);

} // namespace FileSystem::Platform

// Portable (filesystem.cpp), for the platform's atomic save.
namespace FileSystem::Portable {

// A name beside `target` nobody can guess, so that no file planted in the folder blocks or steers
// the save. A long name gets a short temporary name of its own.
QString temporaryNameBeside(const QString &target);

// Writes `bytes` over the open file, the new content before the old tail is cut, so that no moment
// leaves it empty. Where the write fails the old content (if `readable` and not over 1 MiB) is put
// back, so that an error again means an unchanged file.
bool writeInPlace(const Platform::File &file, bool readable, qint64 oldSize, const QByteArray &bytes,
                  I18n::Phrase *error);

} // namespace FileSystem::Portable
