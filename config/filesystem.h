#pragma once

#include "phrase.h"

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
// error means the file was not changed, success that it holds the new content on the disk. A link
// is saved through to the file it names; in a shared sticky folder only a link of the user's own
// or of the folder's owner is followed. An existing file that the user may not write is refused,
// anything but a regular file too. The new file keeps the old one's mode exactly, and its owner
// and group where the process may set them. Only where the folder takes no new file from this
// user is a writable file overwritten in place; if that write fails, the old content is put back.
// With Access::OwnerOnly (what a modem said) a new file is made owner-only and an existing one's
// mode is narrowed to its owner's part, as far as the file system keeps modes; a file written in
// place that cannot be narrowed is refused. Windows has no modes to narrow.
enum class Access { AsBefore, OwnerOnly };
bool replaceFile(const QString &path, const QByteArray &bytes, I18n::Phrase *error, Access access = Access::AsBefore);

// Opens `path` for appending, creating it owner-only: a record that may hold what a modem said.
// A link, anything but a regular file, or a file of another user is refused; a file of the user's
// that others may read is made owner-only. On failure `error` says why.
bool openPrivateAppend(QFile &file, const QString &path, I18n::Phrase *error);

// The folder under which the user's own settings of programs are kept ($XDG_CONFIG_HOME or
// ~/.config on Linux, %APPDATA% on Windows); empty when there is none (no home folder).
QString userSettingsFolder();

// A small file of the user's own that holds secrets (the tool's settings), in a folder of its own.
// Neither the folder nor the file is ever reached through a link, an existing file is never
// written, and anything that lets others read, change or replace the secrets is reported.
struct PrivateFile {
    // What the file holds; nothing when it could not be used and the caller falls back to its
    // shipped values.
    std::optional<QByteArray> content;
    // True when the file did not exist and was created with the initial content.
    bool created = false;
    // One sentence each, naming the file or folder and what was done about it.
    I18n::Phrases warnings;
};

// Reads `fileName` in `folder`, creating the folder owner-only and the file, owner-only with
// `initialContent`, when they do not exist. A file larger than `maxSize` is not read. A file that
// others could read is made owner-only.
PrivateFile readPrivateFile(const QString &folder, const QString &fileName, const QByteArray &initialContent,
                            qint64 maxSize);

// Puts `content` in `fileName` in `folder` (made by readPrivateFile) all at once, owner-only: a
// new file of the folder renamed over the old one. Neither the folder nor the file is reached
// through a link. On failure `error` says why and the old file is as it was.
bool writePrivateFile(const QString &folder, const QString &fileName, const QByteArray &content, I18n::Phrase *error);

} // namespace FileSystem
