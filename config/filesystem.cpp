// The file policy, the same on every platform: what a private or configuration file must be to be
// used (a regular file of the user's own, not reached through a link unless the user made it, not
// over its size), a private file created whole on first use and narrowed to its owner, a write in
// place that puts the old content back. The platform files (filesystemplatform.h) make the system
// calls and report the facts.
#include "config/filesystem.h"
#include "config/filesystemplatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace FileSystem {
namespace {

using I18n::ProgramText;
using Platform::Error;

bool fail(I18n::Phrase *error, const I18n::Phrase &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The words for the system's latest error: to be asked for before another system call replaces it.
QString reason() { return Platform::lastError().reason; }

} // namespace

QString Platform::reasonOf(long code) { return qt_error_string(int(code)); }

// The code is fetched first, before other calls can change it. One that the platform's table does
// not list becomes Kind::Other but keeps its text, so callers can branch on the kind and still
// show the reason.
Error Platform::lastError()
{
    const long code = lastCode();
    const std::span<const KindOfCode> kinds = kindsOfCodes();
    const auto known = std::find_if(kinds.begin(), kinds.end(), [code](const KindOfCode &k) { return k.code == code; });
    return {known == kinds.end() ? Error::Kind::Other : known->kind, reasonOf(code)};
}

// Can return more than `limit` bytes, and that is how a caller learns that the file is larger.
// With a limit of 65536, four full reads reach 65536, which still passes the loop's test, so a
// fifth may bring the result to 81920. A result over the limit may be only the file's beginning.
std::optional<QByteArray> Platform::readUpTo(const File &file, qint64 limit)
{
    QByteArray bytes;
    char buffer[16 * 1024];
    while (bytes.size() <= limit) {
        const qint64 n = readAt(file, bytes.size(), buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(buffer, qsizetype(n));
    }
    return bytes;
}

// Writes from offset 0, at most 1 MiB at a time, and goes on from wherever a short write stopped.
// It relies on writeAt never answering 0, which would loop forever; the POSIX one turns that into
// an error. Longer old content keeps its tail until the caller truncates.
bool Platform::writeAll(const File &file, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = writeAt(file, done, bytes.constData() + done, qMin<qint64>(bytes.size() - done, 1 << 20));
        if (n < 0)
            return false;
        done += qsizetype(n);
    }
    return true;
}

// The length is measured in encoded bytes, since file systems commonly limit names to 255 of them:
// a 200-byte name grows by two dots and eight letters to 210. Longer names get a fixed stem
// instead. Nothing is created here, so the caller must create the file exclusively and ask again
// if the name is taken.
QString Portable::temporaryNameBeside(const QString &target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QFileInfo info(target);
    const QString name = info.fileName();
    QString candidate
        = info.path()
          + (QFile::encodeName(name).size() <= 200 ? QStringLiteral("/.") + name + u'.' : QStringLiteral("/.pendrak."));
    for (int i = 0; i < 8; ++i)
        candidate += QChar::fromLatin1(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters - 1))]);
    return candidate;
}

// Overwrites the open file itself, for folders that take no new file. The old content is kept in
// memory first, if the file is readable and at most 1 MiB. NotPutBack tells the user that the file
// may now hold a mixture: there was no full copy, or writing it back failed too.
bool Portable::writeInPlace(const Platform::File &file, bool readable, qint64 oldSize, const QByteArray &bytes,
                            I18n::Phrase *error)
{
    constexpr qint64 kKeptForRestore = 1024 * 1024;
    std::optional<QByteArray> before;
    if (readable && oldSize <= kKeptForRestore)
        before = Platform::readUpTo(file, kKeptForRestore);
    // Truncated after writing, so that shorter content does not leave the old tail behind; synced
    // last, so that the new length is covered too.
    const auto replaceWith = [&file](const QByteArray &content) {
        return Platform::writeAll(file, content) && Platform::truncate(file, content.size()) && Platform::sync(file);
    };
    if (replaceWith(bytes))
        return true;
    // Kept now, because putting the old content back makes system calls that replace the error.
    const QString why = reason();
    // A copy over the limit means that the file grew after its size was taken; it may be
    // incomplete and is not written back.
    if (before && before->size() <= kKeptForRestore && replaceWith(*before))
        return fail(error, why);
    return fail(error, I18n::Phrase(ProgramText::NotPutBack, {why}));
}

// All checks are made on the open handle and not on the path, so the file checked is the file read
// even if the name is given to another meanwhile. Unlike in openPrivateAppend, `error` must not be
// null.
bool openRegularFile(QFile &file, const QString &path, qint64 maxSize, I18n::Phrase *error)
{
    Platform::File open = Platform::openForReading(path);
    if (!open.valid()) {
        const Error why = Platform::lastError();
        *error = why.kind == Error::Kind::NotAFile ? I18n::Phrase(ProgramText::NotRegularFile) : I18n::Phrase(why.reason);
        return false;
    }
    const std::optional<Platform::Facts> facts = Platform::factsOf(open);
    if (!facts || !facts->regular) {
        *error = ProgramText::NotRegularFile;
        return false;
    }
    if (facts->size > maxSize) {
        *error = I18n::Phrase(ProgramText::TooLargeForConfigurationFile,
                              {QString::number(facts->size), QString::number(maxSize)});
        return false;
    }
    if (!Platform::handTo(std::move(open), file, QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Opens first and then judges the open file: regular, the user's own, closed to others. The QFile
// gets the handle only after every check has passed.
bool openPrivateAppend(QFile &file, const QString &path, I18n::Phrase *error)
{
    I18n::Phrase refused;
    Platform::File open = Platform::openForAppend(path, &refused);
    if (!open.valid()) {
        const Error why = Platform::lastError();
        // A reason given by the platform code comes first: it is more exact than the system's last
        // code, which may then have nothing to do with the refusal.
        if (!refused.isEmpty())
            return fail(error, refused);
        if (why.kind == Error::Kind::Link)
            return fail(error, I18n::Phrase(ProgramText::FileIsLink, {path}));
        return fail(error, why.kind == Error::Kind::NotAFile ? I18n::Phrase(ProgramText::NotRegularFile)
                                                             : I18n::Phrase(why.reason));
    }
    const std::optional<Platform::Facts> facts = Platform::factsOf(open);
    if (!facts)
        return fail(error, reason());
    if (!facts->regular)
        return fail(error, ProgramText::NotRegularFile);
    if (!facts->ownedByUser)
        return fail(error, I18n::Phrase(ProgramText::FileOfAnotherUser, {path}));
    // Here a failure to narrow is a refusal, where readPrivateFile only warns: nothing is to be
    // appended that others could read.
    if (facts->othersMayAccess && !Platform::narrowToOwner(open))
        return fail(error, reason());
    if (!Platform::handTo(std::move(open), file, QIODevice::WriteOnly | QIODevice::Append))
        return fail(error, file.errorString());
    return true;
}

bool syncFile(QFile &file, QString *why)
{
    // Syncing reaches only what the system already has, so Qt's own buffer must go out first.
    if (!file.flush()) {
        *why = file.errorString();
        return false;
    }
    if (!Platform::syncOpenFile(file)) {
        *why = reason();
        return false;
    }
    return true;
}

// Works inwards: the folder is found or made, opened and judged, then the file is opened inside
// that open folder, or created, then judged, narrowed and read. Each failure ends in one of the
// two lambdas below, and the choice matters to the caller: `none` says that there are no settings,
// `unusable` that there may be some which were not read. Doubts about the folder only add
// warnings.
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
    // A relative path would mean another folder with each working directory.
    if (folderPath.isEmpty() || QDir::isRelativePath(folderPath))
        return none(Platform::noFolderText());

    bool madeFolder = false;
    if (!Platform::exists(folderPath)) {
        const Error why = Platform::lastError();
        if (why.kind == Error::Kind::NotAFolder) // a file where a folder of the path should be
            return none(I18n::Phrase(ProgramText::CannotBeUsed, {folderPath, why.reason}));
        if (why.kind != Error::Kind::NotFound)
            return unusable(I18n::Phrase(ProgramText::CannotBeUsed, {folderPath, why.reason}));
        // Makes only the folders above; the last one is made separately, to be owner-only from the
        // start. The result is not checked, because makePrivateFolder fails if its parent is
        // missing.
        QDir().mkpath(QFileInfo(folderPath).absolutePath());
        if (!Platform::makePrivateFolder(folderPath))
            return none(I18n::Phrase(ProgramText::CannotBeCreated, {folderPath, reason()}));
        madeFolder = true;
    }
    Platform::Folder folder;
    if (!Platform::openFolder(folderPath, &folder)) {
        const Error why = Platform::lastError();
        if (why.kind == Error::Kind::NotAFolder) // no file can be in it
            return none(I18n::Phrase(ProgramText::CannotBeUsed, {folderPath, why.reason}));
        if (why.kind != Error::Kind::Link)
            return unusable(I18n::Phrase(ProgramText::CannotBeUsed, {folderPath, why.reason}));
        // The plain open refuses links, so a link comes here for a second try, which accepts only
        // the user's own.
        if (!Platform::openFolderThroughOwnLink(folderPath, &folder))
            return unusable(I18n::Phrase(ProgramText::FolderIsLink, {folderPath}));
    }
    const std::optional<Platform::Facts> folderFacts = Platform::factsOf(folder.handle);
    if (!folderFacts)
        return unusable(I18n::Phrase(ProgramText::CannotBeUsed, {folderPath, reason()}));
    if (madeFolder)
        Platform::narrowFolder(folder);
    else if (!folderFacts->ownedByUser)
        result.warnings.push_back({ProgramText::FolderOfAnotherUser, {folderPath}});
    else if (folderFacts->othersMayWrite)
        result.warnings.push_back({ProgramText::FolderWritableByOthers, {folderPath}});

    // Opened without asking first whether it exists: NotFound from the open itself leads to
    // creation.
    Platform::File open = Platform::openInFolder(folder, fileName);
    bool throughLink = false;
    if (!open.valid()) {
        const Error why = Platform::lastError();
        if (why.kind == Error::Kind::NotFound) {
            if (!Platform::createWhole(folder, fileName, initialContent)) {
                const Error failure = Platform::lastError();
                const I18n::Phrase phrase(ProgramText::CannotBeCreated, {file, failure.reason});
                // Exists means that another process made the file since the open above failed;
                // what it holds is unknown.
                return failure.kind == Error::Kind::Exists ? unusable(phrase) : none(phrase);
            }
            result.content = initialContent;
            result.created = true;
            // The file is already complete under its name, so a failed sync is a warning and the
            // content is still used.
            if (!Platform::syncFolder(folder))
                result.warnings.push_back({ProgramText::CannotBeCreated, {file, reason()}});
            return result;
        }
        if (why.kind == Error::Kind::Link) {
            open = Platform::openInFolderThroughOwnLink(folder, fileName);
            // Still Link after the second try: the link is not one the user may rely on. Other
            // errors, such as a missing target, go on to the check below.
            if (!open.valid() && Platform::lastError().kind == Error::Kind::Link)
                return unusable(I18n::Phrase(ProgramText::FileIsLink, {file}));
            throughLink = true;
        }
        if (!open.valid())
            return unusable(I18n::Phrase(ProgramText::CannotBeRead, {file, reason()}));
    }
    const std::optional<Platform::Facts> facts = Platform::factsOf(open);
    if (!facts)
        return unusable(I18n::Phrase(ProgramText::CannotBeRead, {file, reason()}));
    if (!facts->regular)
        return unusable(I18n::Phrase(ProgramText::NotRegularFileNamed, {file}));
    if (!facts->ownedByUser)
        return unusable(I18n::Phrase(ProgramText::FileOfAnotherUser, {file}));
    // Used twice, for the size before reading and for the bytes read. The size is shown in units
    // of 1024 bytes, so 65536 gives 64.
    const I18n::Phrase tooLarge(ProgramText::FileLargerThan, {file, QString::number(maxSize / 1024)});
    if (facts->size > maxSize)
        return unusable(tooLarge);

    // These facts date from before the narrowing, so the warnings tell what others could do until
    // now. Write access is tested before read access, as the graver of the two.
    if (facts->othersMayAccess) {
        if (throughLink) // the file the link names is the user's to manage
            result.warnings.push_back({ProgramText::LinkedFileReachableByOthers, {file}});
        else if (!Platform::narrowToOwner(open))
            result.warnings.push_back({ProgramText::StillReadableByOthers, {file, reason()}});
        else if (facts->othersMayWrite)
            result.warnings.push_back({ProgramText::WasWritableByOthers, {file}});
        else
            result.warnings.push_back({ProgramText::WasReadableByOthers, {file}});
    }
    const std::optional<QByteArray> content = Platform::readUpTo(open, maxSize);
    if (!content)
        return unusable(I18n::Phrase(ProgramText::CannotBeRead, {file, reason()}));
    // The file may have grown since its size was checked; readUpTo then returns more than maxSize,
    // and the content is refused, not cut short.
    if (content->size() > maxSize)
        return unusable(tooLarge);
    result.content = *content;
    return result;
}

} // namespace FileSystem
