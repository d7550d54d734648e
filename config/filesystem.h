#pragma once

#include <QString>

class QFile;

// The few file operations Qt does not offer, one implementation per platform.
namespace FileSystem {

// Opens `path` for reading only if it is a regular file of at most `maxSize` bytes. Never blocks:
// a named pipe or a device is refused without waiting for a writer. On failure `error` says why.
bool openRegularFile(QFile &file, const QString &path, qint64 maxSize, QString *error);

// Puts what was written to `file` on the storage device. False with errno set on failure.
bool syncToDisk(QFile &file);

// A write past the process's file-size limit fails with an error instead of ending the process, so
// that a save reports it and the old file stays. Called once at start.
void reportFileSizeLimitAsError();

} // namespace FileSystem
