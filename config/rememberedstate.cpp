#include "config/rememberedstate.h"

#include "config/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// A state file is a few short lines; anything far larger is not one.
constexpr qint64 kMaxFileSize = 64 * 1024;

constexpr char kHeader[] = "; Pendrak remembers this between runs and rewrites it; values are percent-encoded.\n";
constexpr char kLastFolderKey[] = "lastFolder";

// Letters, digits, "-._~" and "/" stand as they are; every other byte is %XX.
QByteArray encoded(const QString &value) { return value.toUtf8().toPercentEncoding("/"); }

// The folder of `path`, made owner-only where it is new.
bool makeFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    QDir().mkpath(QFileInfo(folder).absolutePath());
    return QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString RememberedState::defaultPath()
{
    const QString base = FileSystem::userStateFolder();
    return base.isEmpty() ? QString() : base + QStringLiteral("/pendrak/state.ini");
}

QByteArray RememberedState::serialize(const RememberedState &state)
{
    QByteArray out = kHeader;
    if (!state.lastFolder.isEmpty())
        out += QByteArray(kLastFolderKey) + '=' + encoded(state.lastFolder) + '\n';
    return out;
}

RememberedState RememberedState::parse(const QByteArray &bytes)
{
    RememberedState state;
    for (const QByteArray &line : bytes.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || line.startsWith(';') || line.left(equals).trimmed() != kLastFolderKey)
            continue;
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(equals + 1).trimmed()));
        // A folder is a path of its own: a NUL could not be in one.
        if (!value.contains(QChar::Null) && !QDir::isRelativePath(value))
            state.lastFolder = value;
    }
    return state;
}

RememberedState RememberedState::load(const QString &path)
{
    if (path.isEmpty())
        return {};
    FileSystem::removeStaleTemporaries(QFileInfo(path).path(), QFileInfo(path).fileName());
    QFile file;
    I18n::Phrase error;
    if (!FileSystem::openRegularFile(file, path, kMaxFileSize, &error))
        return {};
    return parse(file.readAll());
}

bool RememberedState::store(const QString &path, const RememberedState &state, I18n::Phrase *error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !makeFolder(info.path())) {
        if (error)
            *error = I18n::Phrase(I18n::ProgramText::CannotBeCreated, {info.path(), qt_error_string()});
        return false;
    }
    return FileSystem::writePrivateFile(info.path(), info.fileName(), serialize(state), error);
}

void RememberedState::keepQtStateIn(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    if (path.isEmpty() || !makeFolder(folder))
        return;
    // QSaveFile, which QSettings writes with, keeps the mode of the file it replaces.
    QFile conf(folder + QStringLiteral("/QtProject.conf"));
    if (!conf.exists() && conf.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        conf.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
