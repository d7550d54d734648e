#pragma once

#include "i18n/phrase.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

// The few file operations Qt does not offer, one implementation per platform.
namespace FileSystem {

// Opens `path` for reading only if it is a regular file of at most `maxSize` bytes. Never blocks:
// a named pipe or a device is refused without waiting for a writer. On failure `error` says why.
bool openRegularFile(QFile &file, const QString &path, qint64 maxSize, I18n::Phrase *error);

// A write past the process's file-size limit fails with an error instead of ending the process, so
// that a save reports it and the old file stays. Called once at start.
void reportFileSizeLimitAsError();

// Makes `path` hold `bytes`. The new content is written to a file of an unpredictable name beside
// the old one, put on the disk and then renamed over it, so a failure leaves the old file whole: an
// error means the file was not changed, success that it holds the new content on the disk. Links,
// at the end of the path and as folders along it, are followed to the file they name; in a shared
// sticky folder only a link of the user's own or of the folder's owner is followed, wherever it
// stands in the path. An existing file that the user may not write is refused, anything but a
// regular file too. The new file keeps the old one's mode exactly and its access ACL (or its lack
// of one), and its owner and group where the process may set them. Only where the folder takes no
// new file from this user is a writable file overwritten in place; if that write fails, the old
// content is put back.
// With Access::OwnerOnly (what a modem said) a new file is made owner-only and an existing one's
// mode is narrowed to its owner's part and its ACL dropped, as far as the file system keeps them;
// a file written in place that cannot be narrowed is refused. Windows has no modes to narrow.
enum class Access { AsBefore, OwnerOnly };
bool replaceFile(const QString &path, const QByteArray &bytes, I18n::Phrase *error, Access access = Access::AsBefore);

// Opens `path` for appending, creating it owner-only: a record that may hold what a modem said.
// A link, anything but a regular file, or a file of another user is refused; a file of the user's
// that others may read is made owner-only. Links as folders along the path are followed as
// replaceFile follows them. On failure `error` says why.
bool openPrivateAppend(QFile &file, const QString &path, I18n::Phrase *error);

// Puts what was written to the open `file` on the disk, its buffer first: a record is proof only
// once it is there. A file system that cannot sync at all counts as done. On failure `reason`
// holds the system's words.
bool syncFile(QFile &file, QString *reason);

// The folder under which the user's own settings of programs are kept ($XDG_CONFIG_HOME or
// ~/.config on Linux, %APPDATA% on Windows); empty when there is none (no home folder).
QString userSettingsFolder();

// The folder under which programs keep what they remember between runs ($XDG_STATE_HOME or
// ~/.local/state on Linux, %LOCALAPPDATA% on Windows); empty when there is none.
QString userStateFolder();

// A small file of the user's own that holds secrets (the tool's settings), in a folder of its own.
// The program creates it once, whole, and never writes it again. A link in place of the file or
// its folder is read through only where the user made it (their own link, in a folder nobody else
// may write, to a file or folder of their own), as dotfile managers do; it is never written or
// changed through. Anything that lets others read, change or replace the secrets is reported.
struct PrivateFile {
    // What the file holds; nothing when it could not be used.
    std::optional<QByteArray> content;
    // True when the file did not exist and was created with the initial content.
    bool created = false;
    // Why the file was not used, when it was not; empty when it was.
    I18n::Phrase failure;
    // True when a file may exist that could not be used (as opposed to none at all): whatever it
    // holds is unknown.
    bool unusable = false;
    // One sentence each, naming the file or folder and what was done about it.
    I18n::Phrases warnings;
};

// Reads `fileName` in `folder`, creating the folder owner-only and the file, owner-only with
// `initialContent`, when they do not exist: the file appears whole under its name or not at all.
// A file larger than `maxSize` is not read. A file that others could read is made owner-only,
// unless it is reached through a link.
PrivateFile readPrivateFile(const QString &folder, const QString &fileName, const QByteArray &initialContent,
                            qint64 maxSize);

// Puts `content` in `fileName` in `folder` all at once, owner-only: a new file of the folder
// renamed over the old one. Neither the folder nor the file is reached through a link. On failure
// `error` says why and the old file is as it was.
bool writePrivateFile(const QString &folder, const QString &fileName, const QByteArray &content, I18n::Phrase *error);

// Removes what a killed run may have left of the temporaries made for `fileName` in `folder`
// (hidden names that start with "." and the file's name and a dot): the user's own regular files,
// last changed over a minute ago.
void removeStaleTemporaries(const QString &folder, const QString &fileName);

} // namespace FileSystem
