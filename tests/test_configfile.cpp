/*
 * Saves and loads settings files in temporary folders and checks the bytes, modes, owners, ACLs
 * and leftover files that result. The helpers before the class build the expected content and turn
 * ACLs from text into the kernel's bytes and back. The tests of rights share one path: files and
 * folders are laid out for several users, runAs() performs the save as the saver, and its outcome
 * comes back as a byte string that is checked together with the files. Tests that cannot do
 * without root skip themselves. savedSet() and its serialized form kSaved are the yardstick and
 * must change together.
 */
#include "config/configfile.h"
#include "config/filesystem.h"
#include "modem/configurationset.h"
#include "support/asuser.h"
#include "support/english.h"
#include "support/filecontent.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Flattens a set in the order of the file: five numbers, three texts, the identity. Nine plain
// strings let the tests write their expectations as one list and compare by position.
QStringList valuesOf(const ConfigurationSet &set)
{
    QStringList values;
    for (const QString &n : set.phoneNumbers)
        values << n;
    for (const QString &t : set.smsTexts)
        values << t;
    values << set.identity;
    return values;
}

// Writes `bytes` to `path`, failing the test where it cannot.
void writeChecked(const QString &path, const QByteArray &bytes)
{
    // A failing check returns from this helper only, so the calling test goes on with the failure
    // recorded. The file is closed, and its buffer written out, when f goes out of scope.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Eleven lines, 122 bytes: header, five numbers, three texts, identity, end mark. Empty numbers
// keep their blank lines, because a value is known by its position alone. The tests with a
// file-size limit rely on the length: their limits of 64 and 100 bytes must stay below it.
const QByteArray kSaved = "---GSM-Modem Configurator---\r\n0171 2345\r\n\r\n+49301234\r\n\r\n\r\n"
                          "Pump failure\r\nAlert Channel 2\r\nDoor open\r\nStation 7\r\n---End---\r\n";

// Numbers 2, 4 and 5 are empty on purpose, so that a serializer that dropped blank lines would not
// produce kSaved.
ConfigurationSet savedSet()
{
    ConfigurationSet set;
    set.phoneNumbers = {u"0171 2345"_qs, QString(), u"+49301234"_qs, QString(), QString()};
    set.smsTexts = {u"Pump failure"_qs, u"Alert Channel 2"_qs, u"Door open"_qs};
    set.identity = u"Station 7"_qs;
    return set;
}

// The access ACL governs the file or folder itself; the default ACL exists on folders only and is
// handed on to what is created in them.
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

// Pairs the word used in the text form with its kernel tags, for translation in both directions.
// The word alone does not settle the tag: "user" means 0x01 without an id and 0x02 with one.
struct AclTag {
    const char16_t *name;
    quint16 ofOwner; // the owner's, the owning group's, the mask, the others'
    quint16 named;   // a user or group named by its id
};
// The mask and the others never carry an id; their 0 in the last column marks that, and aclOf()
// tests for it before comparing.
constexpr AclTag kAclTags[] = {{u"user", 0x01, 0x02}, {u"group", 0x04, 0x08}, {u"mask", 0x10, 0}, {u"other", 0x20, 0}};

// An ACL written as "user::rw-,user:4343:rw-,group::---,mask::rw-,other::---", in the form the
// kernel keeps in an extended attribute: version 2, then for each entry a 16-bit tag, 16-bit
// permissions and a 32-bit id, little-endian. Built here, so that the tests need no ACL tools.
QByteArray aclBytes(const QString &text)
{
    // Each entry takes 8 bytes. "user::rw-" becomes tag 0x01, rights 6, id 0xFFFFFFFF;
    // "user:4343:rw-" becomes tag 0x02, rights 6, id 4343. A text of five entries thus gives 4 + 5
    // * 8 = 44 bytes.
    QByteArray bytes;
    // The type of the argument decides how many bytes are appended, so callers must pass exactly
    // quint16 or quint32; a plain int would write four bytes into a two-byte field and shift the
    // rest.
    const auto put = [&bytes](auto value) {
        const auto little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    };
    put(quint32(2));
    for (const QString &entry : text.split(u',')) {
        const QStringList part = entry.split(u':'); // tag, id, permissions
        for (const AclTag &tag : kAclTags) {
            // Both arms are quint16, so two bytes are appended. A word that is not in kAclTags
            // would append nothing and leave the entry too short; the texts must keep to the four
            // words.
            if (part.value(0) == QStringView(tag.name))
                put(part.value(1).isEmpty() ? tag.ofOwner : tag.named);
        }
        const QString rights = part.value(2);
        // The or-ed bits are an int, hence the cast back to 16 bits. "r-x" gives 4 + 0 + 1 = 5.
        put(quint16((rights.startsWith(u'r') ? 4 : 0) | (rights.mid(1, 1) == u"w" ? 2 : 0)
                    | (rights.mid(2, 1) == u"x" ? 1 : 0)));
        // An entry without an id carries the kernel's "undefined" id, all 32 bits set.
        put(part.value(1).isEmpty() ? quint32(-1) : part.value(1).toUInt());
    }
    return bytes;
}

bool setAcl(const QString &path, const char *attribute, const QString &text)
{
    const QByteArray bytes = aclBytes(text);
    // An empty text means no ACL is wanted: it counts as success without a call. When this returns
    // false, setxattr() has therefore failed and errno tells the caller why.
    return text.isEmpty()
           || ::setxattr(QFile::encodeName(path).constData(), attribute, bytes.constData(), size_t(bytes.size()), 0)
                  == 0;
}

// The ACL of `path` as aclBytes() takes it; empty when it has none.
QString aclOf(const QString &path, const char *attribute)
{
    // An ACL that does not fit makes getxattr() fail rather than cut it short, so the result is
    // then an "unreadable" text and not half a list.
    QByteArray bytes(4096, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), attribute, bytes.data(), size_t(bytes.size()));
    // ENODATA is the plain case of a file without this ACL. Other errors come back as text in
    // parentheses, which matches no ACL in the tests and so shows its reason in the failed
    // comparison.
    if (n < 0)
        return errno == ENODATA ? QString() : u"(unreadable: %1)"_qs.arg(qt_error_string(errno));
    if (n < 4 || qFromLittleEndian<quint32>(bytes.constData()) != 2)
        return u"(not version 2)"_qs;
    QStringList entries;
    // Steps over the 4-byte version and then by whole entries: 44 bytes give entries at 4, 12, 20,
    // 28 and 36. The bound stops before an incomplete entry could be read past the end.
    for (qsizetype at = 4; at + 8 <= n; at += 8) {
        const quint16 tag = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 rights = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        // Stands unless the loop finds the tag, so an unknown one stays visible in the text
        // instead of being dropped.
        QString entry = u"(tag %1)"_qs.arg(tag);
        for (const AclTag &known : kAclTags) {
            if (tag == known.ofOwner)
                entry = QString::fromUtf16(known.name) + u"::"_qs;
            else if (known.named && tag == known.named)
                entry = QString::fromUtf16(known.name) + u':'
                        + QString::number(qFromLittleEndian<quint32>(bytes.constData() + at + 4)) + u':';
        }
        // The three letters come in the fixed order that aclBytes() reads by position, so the text
        // can be fed back to it.
        entry += QChar(rights & 4 ? u'r' : u'-');
        entry += QChar(rights & 2 ? u'w' : u'-');
        entry += QChar(rights & 1 ? u'x' : u'-');
        entries << entry;
    }
    return entries.join(u',');
}

} // namespace

// Tests that touch the disk make a QTemporaryDir of their own and share no files, so they do not
// depend on their order. What they change in the process itself, such as limits or signal
// handlers, has to be put back or confined to a child.
class TestConfigFile : public QObject
{
    Q_OBJECT

private slots:
    void stripSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("leading, inner, trailing") << u" 0171 23 45 "_qs << u"01712345"_qs;
        QTest::newRow("spaces only") << u"    "_qs << QString();
        QTest::newRow("TABs go too, everything else stays") << u"+49\t30 ü;_"_qs << u"+4930ü;_"_qs;
    }

    void stripSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(withoutBlanks(text), stripped);
    }

    void initialSet()
    {
        const ConfigurationSet set = ConfigurationSet::initial();
        // Only the three SMS texts start with a value; numbers and identity start empty.
        QCOMPARE(
            valuesOf(set),
            (QStringList{{}, {}, {}, {}, {}, u"Alert Channel 1"_qs, u"Alert Channel 2"_qs, u"Alert Channel 3"_qs, {}}));
    }

    void writesElevenCrLfLines() { QCOMPARE(ConfigFile::serialize(savedSet()), kSaved); }

    // The rows need reading by position. In the row with mixed line ends, "header\n111" is one
    // line and is dropped as the header; then come 222, "333\n" ended by a CR, 444, an empty line
    // and 555. Lines that the file lacks give empty values and are no error, down to an empty file
    // with nine of them.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("values"); // numbers 1-5, texts 1-3, identity

        const QStringList saved = valuesOf(savedSet());
        QTest::newRow("a saved file") << kSaved << saved;
        QTest::newRow("only the first three lines")
            << QByteArray("header\r\n111\r\n222\r\n") << QStringList{u"111"_qs, u"222"_qs, {}, {}, {}, {}, {}, {}, {}};
        // Line ends of any system read alike.
        const QStringList threeLines = {u"111"_qs, u"222"_qs, u"333"_qs, {}, {}, {}, {}, {}, {}};
        QTest::newRow("CR LF line ends") << QByteArray("header\r\n111\r\n222\r\n333\r\n") << threeLines;
        QTest::newRow("LF line ends") << QByteArray("header\n111\n222\n333\n") << threeLines;
        QTest::newRow("CR line ends") << QByteArray("header\r111\r222\r333\r") << threeLines;
        // Where the file holds a CR, a lone LF is part of a value and stays there.
        QTest::newRow("CR LF and CR end lines, a lone LF does not")
            << QByteArray("header\n111\r\n222\r333\n\r444\r\r\n555")
            << QStringList{u"222"_qs, u"333\n"_qs, u"444"_qs, {}, u"555"_qs, {}, {}, {}, {}};
        // If the LF ended a line here, "failed" would become text 2 and the values after it would
        // move down one, leaving S3 as the identity.
        QTest::newRow("a lone LF inside an SMS text of a CR LF file")
            << QByteArray("h\r\n1\r\n2\r\n3\r\n4\r\n5\r\nPump A\nfailed\r\nS2\r\nS3\r\nID\r\n---End---\r\n")
            << QStringList{u"1"_qs,  u"2"_qs,  u"3"_qs, u"4"_qs, u"5"_qs, u"Pump A\nfailed"_qs,
                           u"S2"_qs, u"S3"_qs, u"ID"_qs};
        // The first line is dropped without a look at its content, so 111 is lost. The end mark is
        // not recognised either: as the tenth line it lands in the identity.
        QTest::newRow("no header line: values move up one")
            << QByteArray("111\r\n222\r\n333\r\n444\r\n555\r\nA\r\nB\r\nC\r\nID\r\n---End---\r\n")
            << QStringList{u"222"_qs, u"333"_qs, u"444"_qs, u"555"_qs,      u"A"_qs,
                           u"B"_qs,   u"C"_qs,   u"ID"_qs,  u"---End---"_qs};
        // The literal is split after \x1A because a hex escape takes all the hex digits that
        // follow: unsplit, the 2 would become part of it. The value in progress is kept as far as
        // it got, "22", and the rest of the file is ignored.
        QTest::newRow("Ctrl-Z ends the data") << QByteArray("h\r\n111\r\n22\x1A"
                                                            "2\r\n333\r\n")
                                              << QStringList{u"111"_qs, u"22"_qs, {}, {}, {}, {}, {}, {}, {}};
        QTest::newRow("bytes 0x80-0xFF are Windows-1252")
            << QByteArray("h\r\n\r\n\r\n\r\n\r\n\r\n\x80 Alarm \xE9\xFC\xF1\r\n\r\n\r\nGer\xE4t\r\n")
            << QStringList{{}, {}, {}, {}, {}, u"€ Alarm éüñ"_qs, {}, {}, u"Gerät"_qs};
        // Nine line ends put ID on the tenth line, the identity's place, and the end of the data
        // closes it as a line end would.
        QTest::newRow("last line without its end") << QByteArray("h\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nID")
                                                   << QStringList{{}, {}, {}, {}, {}, {}, {}, {}, u"ID"_qs};
        QTest::newRow("empty file") << QByteArray() << QStringList(9, QString());
    }

    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, values);
        // The buffer works on bytes through a pointer, so that array must outlive it.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const std::optional<ConfigurationSet> set = ConfigFile::read(buffer);
        QVERIFY(set);
        QCOMPARE(valuesOf(*set), values);
    }

    void saveThenLoadGivesTheSameSetAndBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        ConfigurationSet set = savedSet();
        set.identity = u"Gerät € 1"_qs;
        I18n::Phrase error;
        QVERIFY(ConfigFile::save(path, set, &error));
        const std::optional<ConfigurationSet> loaded = ConfigFile::load(path, &error);
        QVERIFY(loaded);
        QCOMPARE(*loaded, set);

        // Saving the loaded set once more must give the same bytes, which also catches a
        // difference that the comparison of sets would not see. The umlaut and the euro sign take
        // the encoding through both directions.
        const QString again = dir.filePath(u"again.gsm"_qs);
        QVERIFY(ConfigFile::save(again, *loaded, &error));
        QCOMPARE(readFile(again), readFile(path));
    }

    void onlySmallRegularFilesLoad_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << u"missing"_qs << u"No such file"_qs;
        QTest::newRow("a folder") << u"folder"_qs << u"not a regular file"_qs;
        QTest::newRow("a named pipe") << u"fifo"_qs << u"not a regular file"_qs;         // would block for a writer
        QTest::newRow("a link to a device") << u"device"_qs << u"not a regular file"_qs; // would never end
        // The file is kSaved followed by MaxFileSize spaces, so it exceeds the limit by 122 bytes
        // while its start is valid: only the size can be the reason to refuse it.
        QTest::newRow("larger than 64 KiB") << u"large"_qs << u"too large"_qs;
    }

    void onlySmallRegularFilesLoad()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        // "missing" matches none of the branches, so nothing is created for it.
        if (kind == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(u"site.gsm"_qs));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"device")
            QVERIFY(QFile::link(u"/dev/zero"_qs, path));
        else if (kind == u"large")
            writeChecked(path, kSaved + QByteArray(ConfigFile::MaxFileSize, ' '));
        I18n::Phrase error;
        QVERIFY(!ConfigFile::load(path, &error));
        // The message must give both the reason and the path, so that the user knows which file
        // was meant.
        QVERIFY2(english(error).contains(reason, Qt::CaseInsensitive), qPrintable(english(error)));
        QVERIFY2(english(error).contains(path), qPrintable(english(error)));
    }

    // Values are as long as a file may be: a long SMS text that an earlier save wrote loads again, and
    // a lone LF inside a value stays through a save.
    void longValuesAndLoneLineFeedsGoRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        ConfigurationSet set = savedSet();
        set.smsTexts[0] = QString(1500, u'7');
        set.smsTexts[1] = u"Pump A\nfailed"_qs;
        I18n::Phrase error;
        QVERIFY2(ConfigFile::save(path, set, &error), qPrintable(english(error)));
        const std::optional<ConfigurationSet> loaded = ConfigFile::load(path, &error);
        QVERIFY2(loaded, qPrintable(english(error)));
        QCOMPARE(*loaded, set);
    }

    void saveReplacesOnlyRegularFiles()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(u"pipe.gsm"_qs);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        I18n::Phrase error;
        // Opening a pipe for writing can wait for a reader without end, so a wrong order of check
        // and open would show as a hanging test.
        QVERIFY(!ConfigFile::save(fifo, savedSet(), &error));
        QVERIFY2(english(error).contains(u"not a regular file"_qs), qPrintable(english(error)));
        // The pipe must still be a pipe: a rename over its name would have left a regular file
        // there.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());

        // Through a link, the file it points to changes and the link stays.
        const QString real = dir.filePath(u"real.gsm"_qs);
        const QString link = dir.filePath(u"link.gsm"_qs);
        writeChecked(real, "old");
        QVERIFY(QFile::link(real, link));
        QVERIFY2(ConfigFile::save(link, savedSet(), &error), qPrintable(english(error)));
        // A rename onto the link's own name would put a regular file in its place and leave
        // real.gsm old; the save has to find the target first.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(real), kSaved);
    }

    // The new content is written under a name nobody can guess: a name planted by another user in
    // a shared folder neither blocks the save nor steers it, and a long name still saves.
    void aSaveCannotBeBlockedOrSteered_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("over a file") << u"site.gsm"_qs << true;
        QTest::newRow("a new file") << u"site.gsm"_qs << false;
        // 246 + 4 = 250 bytes, close to the 255 that common Linux file systems allow for a name. A
        // temporary name made by adding a dot and ".pendrak-tmp", 13 bytes, would come to 263 and
        // could not be created.
        QTest::newRow("a 250-byte name") << QString(246, u'n') + u".gsm"_qs << true;
    }

    void aSaveCannotBeBlockedOrSteered()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString shared = dir.filePath(u"shared"_qs);
        QVERIFY(QDir().mkdir(shared));
        // QTemporaryDir makes its folder for the owner alone; the saver is another user when the
        // test runs as root and must be able to pass through. The shared folder then gets the mode
        // of a usual /tmp: all may create files, but only their owners, the folder's owner or root
        // may remove or rename them.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString path = shared + u'/' + name;
        if (exists) {
            writeChecked(path, "old");
            // In a sticky folder only the file's owner could replace it by a rename, so the old
            // file has to be the saver's.
            if (canBecomeOtherUsers())
                QCOMPARE(::chown(QFile::encodeName(path).constData(), kSaver, kSaver), 0);
        }
        // Another user's traps: the names an earlier version wrote to, one a link to a file of the
        // saver's own.
        const QString victim = dir.filePath(u"victim.gsm"_qs);
        writeChecked(victim, "the saver's other file");
        QStringList planted;
        // 239 + 13 = 252 bytes still fit into a file name; the row with 250 bytes goes without
        // traps.
        if (name.size() < 240) // a longer name has no room for them
            planted = QStringList{u'.' + name + u".pendrak-tmp"_qs, u'.' + name + u".tmp"_qs};
        if (!planted.isEmpty()) {
            writeChecked(shared + u'/' + planted[0], "planted");
            QVERIFY(QFile::link(victim, shared + u'/' + planted[1]));
        }
        if (canBecomeOtherUsers()) {
            // lchown() changes the owner of the link itself; chown() would follow it to the
            // victim.
            for (const QString &trap : planted)
                QCOMPARE(::lchown(QFile::encodeName(shared + u'/' + trap).constData(), kStranger, kStranger), 0);
        }

        // The outcome is returned as text, "saved" or the English error, so that the comparison
        // afterwards shows the reason of a failure too.
        const QByteArray result = runAs(kSaver, [&path] {
            I18n::Phrase error;
            return ConfigFile::save(path, savedSet(), &error) ? QByteArray("saved") : english(error).toUtf8();
        });
        QCOMPARE(result, QByteArray("saved"));
        QCOMPARE(readFile(path), kSaved);
        QCOMPARE(readFile(victim), QByteArray("the saver's other file"));
        if (!planted.isEmpty())
            QCOMPARE(readFile(shared + u'/' + planted[0]), QByteArray("planted"));
        QStringList expected = planted + QStringList{name};
        expected.sort();
        // Lists hidden files as well, so a temporary left behind would appear next to the traps
        // and the saved file.
        QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    }

    // A file the user may not write is refused and left whole, where a rename could still replace
    // it (its folder takes new files); one the user may write keeps its mode, whatever the umask.
    void theFilesRightsHold_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<mode_t>("fileMode");
        QTest::addColumn<mode_t>("folderMode");
        QTest::addColumn<bool>("saved");

        QTest::newRow("own file, read-only") << kSaver << mode_t(0444) << mode_t(0755) << false;
        QTest::newRow("another's file in a folder all may write") << kStranger << mode_t(0644) << mode_t(0777) << false;
        QTest::newRow("another's file in a sticky shared folder")
            << kStranger << mode_t(0644) << mode_t(01777) << false;
        // With the umask of 022 set below, a newly created file would get at most 0644, so the
        // group's right to write survives only if the save sets the mode itself.
        QTest::newRow("own file shared with the group") << kSaver << mode_t(0664) << mode_t(0755) << true;
        // The opposite case: a new file made with the usual mode would open the content to others.
        QTest::newRow("own file, owner only") << kSaver << mode_t(0600) << mode_t(0755) << true;
    }

    void theFilesRightsHold()
    {
        QFETCH(uid_t, owner);
        QFETCH(mode_t, fileMode);
        QFETCH(mode_t, folderMode);
        QFETCH(bool, saved);
        if (!canBecomeOtherUsers())
            QSKIP("needs root to play two users");
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"site"_qs);
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + u"/site.gsm"_qs;
        writeChecked(path, "old");
        const QByteArray encoded = QFile::encodeName(path);
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        // The folder with 0755 goes to the saver, who can then create files in it. The others stay
        // root's, so there the saver's right to create files comes from the mode bits for others
        // alone.
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), folderMode == 0755 ? kSaver : 0, 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
        QCOMPARE(::chown(encoded.constData(), owner, owner), 0);
        QCOMPARE(::chmod(encoded.constData(), fileMode), 0);

        const QByteArray result = runAs(kSaver, [&path] {
            ::umask(022);
            I18n::Phrase error;
            return ConfigFile::save(path, savedSet(), &error) ? QByteArray("saved") : english(error).toUtf8();
        });
        struct stat st {
        };
        QCOMPARE(::stat(encoded.constData(), &st), 0);
        // The mask removes the file type and keeps the permission, set-id and sticky bits.
        QCOMPARE(st.st_mode & 07777, fileMode);
        QCOMPARE(st.st_uid, owner);
        if (saved) {
            QCOMPARE(result, QByteArray("saved"));
            QCOMPARE(readFile(path), kSaved);
        } else {
            QVERIFY2(result.contains("Permission denied"), result.constData());
            QCOMPARE(readFile(path), QByteArray("old"));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"site.gsm"_qs});
    }

    // What a modem said is saved for its owner alone: a new file is made owner-only and an old one
    // others could read is narrowed, also where it is written in place. One that cannot be narrowed
    // is not written.
    void anOwnerOnlySaveLeavesNoOneElseAccess_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<int>("fileMode"); // -1: no file yet
        QTest::addColumn<mode_t>("folderMode");
        QTest::addColumn<int>("modeAfter");
        QTest::addColumn<bool>("saved");

        QTest::newRow("a new file") << kSaver << -1 << mode_t(0755) << 0600 << true;
        QTest::newRow("over a file all may read") << kSaver << 0644 << mode_t(0755) << 0600 << true;
        QTest::newRow("over a file the group may write") << kSaver << 0664 << mode_t(0755) << 0600 << true;
        // Only the rights of group and others go; the owner's own stay as they were, here
        // including x: 0755 becomes 0700, not 0600.
        QTest::newRow("over a file all may run") << kSaver << 0755 << mode_t(0755) << 0700 << true;
        // A folder with 0555 takes no new file, which forces the write in place; the saver owns
        // the file and may narrow it.
        QTest::newRow("in place, a file all may read") << kSaver << 0644 << mode_t(0555) << 0600 << true;
        // The saver may write this file but only its owner may change its mode. The save therefore
        // has to give up before writing: mode 0666 and the old content both stay.
        QTest::newRow("in place, another's file all may write") << kStranger << 0666 << mode_t(0555) << 0666 << false;
    }

    void anOwnerOnlySaveLeavesNoOneElseAccess()
    {
        QFETCH(uid_t, owner);
        QFETCH(int, fileMode);
        QFETCH(mode_t, folderMode);
        QFETCH(int, modeAfter);
        QFETCH(bool, saved);
        if (!canBecomeOtherUsers())
            QSKIP("needs root to play two users");
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(u"answers"_qs);
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + u"/session.txt"_qs;
        const QByteArray encoded = QFile::encodeName(path);
        if (fileMode >= 0) {
            writeChecked(path, "old");
            QCOMPARE(::chown(encoded.constData(), owner, owner), 0);
            QCOMPARE(::chmod(encoded.constData(), mode_t(fileMode)), 0);
        }
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), folderMode == 0755 ? kSaver : 0, 0), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);

        // Goes straight to FileSystem::replaceFile() with OwnerOnly, because ConfigFile::save()
        // keeps a wider mode, as theFilesRightsHold() expects.
        const QByteArray result = runAs(kSaver, [&path] {
            ::umask(022);
            I18n::Phrase error;
            return FileSystem::replaceFile(path, "AT+EGSMTPPW=\"******\"", &error, FileSystem::Access::OwnerOnly)
                       ? QByteArray("saved")
                       : english(error).toUtf8();
        });
        struct stat st {
        };
        QCOMPARE(::stat(encoded.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), modeAfter);
        if (saved) {
            QCOMPARE(result, QByteArray("saved"));
            QCOMPARE(readFile(path), QByteArray("AT+EGSMTPPW=\"******\""));
        } else {
            // "Operation not permitted" comes from the refused change of mode; a refused open
            // would read "Permission denied". The text thus shows which step stopped the save.
            QVERIFY2(result.contains("not permitted"), result.constData());
            QCOMPARE(readFile(path), QByteArray("old"));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"session.txt"_qs});
    }

    // A save keeps the file's access ACL as it keeps its mode: a user or group it names keeps its
    // rights, and the group gets no more than its own. A file without one gets none, not even its
    // folder's default; a file written in place keeps its own.
    void theFilesAclHolds_data()
    {
        QTest::addColumn<QString>("acl");
        QTest::addColumn<QString>("folderDefault");
        QTest::addColumn<bool>("inPlace");
        // The entries stand in the order the kernel demands: owner, named users, owning group,
        // named groups, mask, others. Another order would be refused when set, and aclOf() returns
        // this one for the comparison.
        const QString named = u"user::rw-,user:4343:rw-,group::---,mask::rw-,other::---"_qs;
        // A new file in such a folder starts with rights for group 4343, so a save by way of a new
        // file has to replace or remove what that file inherited.
        const QString folderDefault = u"user::rwx,group::r-x,group:4343:rwx,mask::rwx,other::---"_qs;
        QTest::newRow("a user named") << named << QString() << false;
        // The mask caps what named users and groups get: 4343 has rw- in its entry but only r-- in
        // effect. On a file with a mask, a change of mode sets the mask and not the owning group's
        // entry, so mode and ACL cannot be carried over independently of each other.
        QTest::newRow("a user and a group named, a narrow mask")
            << u"user::rw-,user:4343:rw-,group::r--,group:4343:rw-,mask::r--,other::r--"_qs << QString() << false;
        QTest::newRow("a user named, in a folder with a default ACL") << named << folderDefault << false;
        QTest::newRow("none, in a folder with a default ACL") << QString() << folderDefault << false;
        QTest::newRow("a user named, written in place") << named << QString() << true;
    }

    void theFilesAclHolds()
    {
        QFETCH(QString, acl);
        QFETCH(QString, folderDefault);
        QFETCH(bool, inPlace);
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(u"site"_qs);
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + u"/site.gsm"_qs;
        writeChecked(path, "old");
        const QByteArray encoded = QFile::encodeName(path), encodedFolder = QFile::encodeName(folder);
        QCOMPARE(::chmod(encoded.constData(), 0640), 0);
        if (canBecomeOtherUsers()) {
            // The saver owns the file; the folder too, unless it must take no new file from them.
            QCOMPARE(::chown(encoded.constData(), kSaver, kSaver), 0);
            QCOMPARE(::chown(encodedFolder.constData(), inPlace ? 0 : kSaver, 0), 0);
        }
        // The second call is made only if the first succeeded, so errno belongs to the one that
        // failed. Only a file system without ACLs is a reason to skip; any other error fails the
        // test.
        if (!setAcl(path, kAccessAcl, acl) || !setAcl(folder, kDefaultAcl, folderDefault)) {
            QVERIFY2(errno == ENOTSUP, qPrintable(qt_error_string(errno)));
            QSKIP("the test folder's file system takes no ACLs");
        }
        // Reading the ACL back before the save proves the translation in both directions, so a
        // difference found later comes from the save.
        QCOMPARE(aclOf(path, kAccessAcl), acl);
        // Comes after the file and the ACLs are in place, since from here on the folder may be
        // closed to new files.
        QCOMPARE(::chmod(encodedFolder.constData(), inPlace ? 0555 : 0755), 0);
        struct stat before {
        };
        // Taken after the ACL was set, because that changes the mode: with a mask of rw- the group
        // bits show the mask, and 0640 becomes 0660.
        QCOMPARE(::stat(encoded.constData(), &before), 0);

        // No check stands between this call and the chmod back to 0755. A failing one would return
        // at once and leave a folder that an ordinary user could not empty when the QTemporaryDir
        // goes.
        const QByteArray result = runAs(kSaver, [&path] {
            I18n::Phrase error;
            return ConfigFile::save(path, savedSet(), &error) ? QByteArray("saved") : english(error).toUtf8();
        });
        ::chmod(encodedFolder.constData(), 0755);
        QCOMPARE(result, QByteArray("saved"));
        QCOMPARE(readFile(path), kSaved);
        QCOMPARE(aclOf(path, kAccessAcl), acl);
        struct stat after {
        };
        QCOMPARE(::stat(encoded.constData(), &after), 0);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        // A rename brings in a new file with its own inode number, while a write in place keeps
        // the old one. Without this check a row could pass by the wrong way of saving.
        QCOMPARE(after.st_ino == before.st_ino, inPlace); // the way the row means to save
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"site.gsm"_qs});
    }

    // In a sticky folder that all may write, a link is followed only if it is the user's own or the
    // folder owner's: another user's link could send the save to any file of the saver's.
    void linksInASharedFolder_data()
    {
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<bool>("followed");
        QTest::newRow("the saver's own link") << kSaver << true;
        // The test runs as root and makes the shared folder itself, so the folder's owner is user
        // 0.
        QTest::newRow("the folder owner's link") << uid_t(0) << true;
        QTest::newRow("another user's link") << kStranger << false;
    }

    void linksInASharedFolder()
    {
        QFETCH(uid_t, linkOwner);
        QFETCH(bool, followed);
        if (!canBecomeOtherUsers())
            QSKIP("needs root to play two users");
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString shared = dir.filePath(u"shared"_qs);
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const QString target = dir.filePath(u"saver.gsm"_qs);
        writeChecked(target, "old");
        // The target is the saver's, so its permissions would let the write through: only the rule
        // about links can keep it old. The folder around it is root's with 0755, so a followed
        // link ends in a write in place.
        QCOMPARE(::chown(QFile::encodeName(target).constData(), kSaver, kSaver), 0);
        const QString link = shared + u"/site.gsm"_qs;
        QVERIFY(QFile::link(target, link));
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), linkOwner, linkOwner), 0);

        const QByteArray result = runAs(kSaver, [&link] {
            I18n::Phrase error;
            return ConfigFile::save(link, savedSet(), &error) ? QByteArray("saved") : english(error).toUtf8();
        });
        QCOMPARE(readFile(target), followed ? kSaved : QByteArray("old"));
        QVERIFY2(followed ? result == "saved" : result.contains("another user"), result.constData());
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // A link used as a folder along the path is held to the rule of one at its end, however it is
    // reached: another user's link in a sticky shared folder could lead a save, or a record, into
    // any folder of the saver's. ".." climbs from where a link led, as the kernel takes it.
    void linksAlongThePath_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("path"); // %1 the test's folder; a relative path starts there
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<mode_t>("sharedMode");
        QTest::addColumn<bool>("followed");

        const QString save = u"save"_qs, append = u"append"_qs, absolute = u"%1/shared/sites/site.gsm"_qs;
        QTest::newRow("another user's link in a sticky folder")
            << save << absolute << kStranger << mode_t(01777) << false;
        QTest::newRow("the same, from a relative path")
            << save << u"shared/sites/site.gsm"_qs << kStranger << mode_t(01777) << false;
        QTest::newRow("the same, reached through the saver's own link")
            << save << u"mine/sites/site.gsm"_qs << kStranger << mode_t(01777) << false;
        // The kernel goes through sites into home and climbs from there, so the path ends at
        // home/site.gsm. Shortening "sites/.." as text would give shared/home/site.gsm, which does
        // not exist, and would drop the link from the path before its owner is looked at.
        QTest::newRow("the same, left again by ..")
            << save << u"shared/sites/../home/site.gsm"_qs << kStranger << mode_t(01777) << false;
        QTest::newRow("the same, for a record") << append << absolute << kStranger << mode_t(01777) << false;
        QTest::newRow("the saver's own link in a sticky folder") << save << absolute << kSaver << mode_t(01777) << true;
        QTest::newRow("the saver's own link, left again by ..")
            << save << u"shared/sites/../home/site.gsm"_qs << kSaver << mode_t(01777) << true;
        QTest::newRow("the folder owner's link in a sticky folder")
            << save << absolute << uid_t(0) << mode_t(01777) << true;
        // The rule needs both the sticky bit and the right of all to write. Without the sticky
        // bit, as here, or in a folder that only root may write, as in the next row, a link is
        // followed whoever owns it.
        QTest::newRow("another user's link in a folder all may write, not sticky")
            << save << absolute << kStranger << mode_t(0777) << true;
        QTest::newRow("another user's link in a folder of root's")
            << save << absolute << kStranger << mode_t(0755) << true;
        QTest::newRow("the saver's own link, for a record") << append << absolute << kSaver << mode_t(01777) << true;
    }

    void linksAlongThePath()
    {
        QFETCH(QString, write);
        QFETCH(QString, path);
        QFETCH(uid_t, linkOwner);
        QFETCH(mode_t, sharedMode);
        QFETCH(bool, followed);
        if (!canBecomeOtherUsers())
            QSKIP("needs root to play three users");
        // home/site.gsm is the saver's; shared/sites leads there, and mine leads to shared.
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString home = dir.filePath(u"home"_qs), shared = dir.filePath(u"shared"_qs);
        const QString file = home + u"/site.gsm"_qs, sites = shared + u"/sites"_qs, mine = dir.filePath(u"mine"_qs);
        QVERIFY(QDir().mkdir(home) && QDir().mkdir(shared));
        writeChecked(file, "old");
        // Folder and file are both the saver's, so once a link is followed no permission stands in
        // the way. The shared folder stays root's, which makes user 0 the folder owner in the
        // rows.
        for (const QString &own : {home, file})
            QCOMPARE(::chown(QFile::encodeName(own).constData(), kSaver, kSaver), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), sharedMode), 0);
        QVERIFY(QFile::link(home, sites));
        QCOMPARE(::symlink("shared", QFile::encodeName(mine).constData()), 0);
        QCOMPARE(::lchown(QFile::encodeName(sites).constData(), linkOwner, linkOwner), 0);
        QCOMPARE(::lchown(QFile::encodeName(mine).constData(), kSaver, kSaver), 0);

        // Only the absolute rows hold a %1; arg() on a text without one would print a warning.
        const QString written = path.contains(u"%1"_qs) ? path.arg(dir.path()) : path;
        const QByteArray folder = QFile::encodeName(dir.path());
        // The change of folder gives the relative rows their starting point. Its failure returns a
        // text that neither branch below accepts, so it cannot pass for a refused link.
        const QByteArray result = runAs(kSaver, [&] {
            if (::chdir(folder.constData()) != 0)
                return QByteArray("no chdir");
            I18n::Phrase error;
            if (write == u"save")
                return ConfigFile::save(written, savedSet(), &error) ? QByteArray("saved") : english(error).toUtf8();
            QFile record;
            if (!FileSystem::openPrivateAppend(record, written, &error))
                return english(error).toUtf8();
            // write() may only fill the buffer of the QFile and still report 5 bytes; flush()
            // brings out an error from the disk. The 5 bytes "+more" must land behind "old".
            return record.write("+more") == 5 && record.flush() ? QByteArray("saved") : QByteArray("not written");
        });
        if (followed) {
            QCOMPARE(result, QByteArray("saved"));
            QCOMPARE(readFile(file), write == u"save" ? kSaved : QByteArray("old+more"));
        } else {
            // The message has to name the link at fault and not the path as typed: the row that
            // starts at mine/sites is also reported as shared/sites.
            QVERIFY2(result.contains("shared/sites is a link that another user made"), result.constData());
            QCOMPARE(readFile(file), QByteArray("old"));
        }
        QCOMPARE(QDir(home).entryList(QDir::Files | QDir::Hidden), QStringList{u"site.gsm"_qs});
    }

    // Links lead on up to 39 in a row; one more, or a loop, ends in an error, not a hang.
    void aChainOfLinksEnds_data()
    {
        QTest::addColumn<int>("links"); // link0 -> link1 -> ... -> site.gsm
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("saved");
        QTest::newRow("39 links") << 39 << u"link0"_qs << true;
        QTest::newRow("40 links") << 40 << u"link0"_qs << false;
        // Makes no chain at all; the path itself runs through the link that points to its own
        // name.
        QTest::newRow("a link to itself, as a folder") << 0 << u"self/site.gsm"_qs << false;
    }

    void aChainOfLinksEnds()
    {
        QFETCH(int, links);
        QFETCH(QString, path);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        writeChecked(dir.filePath(u"site.gsm"_qs), "old");
        for (int i = 0; i < links; ++i) {
            // The last link leads to the file: with 39 links, link0 points to link1 and so on, and
            // link38 points to site.gsm.
            const QString next = i + 1 < links ? u"link%1"_qs.arg(i + 1) : u"site.gsm"_qs;
            QVERIFY(QFile::link(next, dir.filePath(u"link%1"_qs.arg(i))));
        }
        // Made for all rows but on the path of the last one only.
        QVERIFY(QFile::link(u"self"_qs, dir.filePath(u"self"_qs)));

        I18n::Phrase error;
        QCOMPARE(ConfigFile::save(dir.filePath(path), savedSet(), &error), saved);
        if (!saved)
            QVERIFY2(english(error).contains(u"Too many levels of symbolic links"_qs), qPrintable(english(error)));
        QCOMPARE(readFile(dir.filePath(u"site.gsm"_qs)), saved ? kSaved : QByteArray("old"));
    }

    // A full disk, whether it has no room for a new file or for its content: the save says so and
    // the old file stays whole. Played on a small file system of the test's own, in a mount
    // namespace that no one else sees.
    void aFullDiskLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("full");
        QTest::newRow("no file can be made") << u"inodes"_qs;
        QTest::newRow("no byte can be written") << u"blocks"_qs;
    }

    void aFullDiskLeavesTheOldFileWhole()
    {
        QFETCH(QString, full);
        if (!canBecomeOtherUsers())
            QSKIP("needs root to mount a small file system");
        QTemporaryDir dir;
        const QByteArray mountPoint = QFile::encodeName(dir.path());
        const QByteArray result = runAs(0, [&] {
            // The new mount namespace belongs to the calling process. Marking all mounts private
            // comes before the tmpfs is mounted, because a shared mount would pass it on to the
            // namespace this one was copied from. The small limits on bytes and inodes let the
            // loops below fill it in a few steps.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("pendrak-test", mountPoint.constData(), "tmpfs", 0, "size=64k,nr_inodes=16") != 0)
                return QByteArray("cannot mount: ") + qt_error_string(errno).toUtf8();
            const QString path = dir.filePath(u"site.gsm"_qs);
            const QByteArray old = "---GSM-Modem Configurator---\r\nold\r\n";
            // The old file must be there before the file system fills up; afterwards there would
            // be no room for it.
            writeChecked(path, old);
            if (full == u"inodes") {
                // Empty files use up inodes but no space for content; the loop ends when the next
                // one cannot be created.
                for (int i = 0; QFile(dir.filePath(QString::number(i))).open(QIODevice::WriteOnly); ++i) { }
            } else {
                QFile filler(dir.filePath(u"filler"_qs));
                filler.open(QIODevice::WriteOnly);
                // Without flush() the data could wait in the buffer of the QFile and the full disk
                // would show late; the loop ends when either call fails.
                while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) { }
            }
            I18n::Phrase error;
            const bool saved = ConfigFile::save(path, savedSet(), &error);
            // The filler files lie in the same folder, so only names that contain site.gsm are
            // kept.
            const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u"site.gsm"_qs);
            // Three results travel in one string, split at "|" again below: the outcome, the
            // file's content and the names left. The content written here holds no "|" that would
            // shift the parts.
            return (saved ? QByteArray("saved") : english(error).toUtf8()) + '|' + readFile(path) + '|'
                   + left.join(u',').toUtf8();
        });
        // In a chroot "/" is no mount point to make private, and a container may refuse mounts.
        if (result.startsWith("cannot mount"))
            QSKIP(qPrintable(u"needs a mount namespace with a small file system of its own, which the kernel "
                             u"refused here ("_qs + QString::fromUtf8(result) + u')'));
        QVERIFY2(result != "child failed", result.constData());
        QCOMPARE(result.split('|').value(0).contains("No space left on device"), true);
        QCOMPARE(result.split('|').value(1), QByteArray("---GSM-Modem Configurator---\r\nold\r\n"));
        QCOMPARE(result.split('|').value(2), QByteArray("site.gsm")); // no temporary left
    }

    // A folder that takes no new file, holding a file that may be written: the file is written in
    // place. As root, permissions are checked for an ordinary user while the save runs.
    void saveInAReadOnlyFolderWritesInPlace()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"readonly"_qs);
        QVERIFY(QDir(dir.path()).mkdir(u"readonly"_qs));
        const QString path = folder + u"/site.gsm"_qs;
        writeChecked(path, "old");
        // Root passes permission checks, so for root the mode 0555 alone would not keep new files
        // out.
        const bool root = ::geteuid() == 0;
        if (root) {
            // The outer folder changes hands too: QTemporaryDir makes it for its owner alone, and
            // the ordinary user has to get through it to the file.
            for (const QString &p : {dir.path(), folder, path})
                QCOMPARE(::chown(QFile::encodeName(p).constData(), kNobody, kNobody), 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

        I18n::Phrase error;
        bool saved = false, newFileRefused = false;
        {
            // Holds for this block only. The results are kept in variables and checked after the
            // folder is writable again, since a failing check would return before that.
            const AsOrdinaryUser user(root);
            saved = ConfigFile::save(path, savedSet(), &error);
            // Shows that the folder does refuse new files; otherwise the save above could have
            // gone by way of a rename and proved nothing.
            newFileRefused = !ConfigFile::save(folder + u"/new.gsm"_qs, savedSet(), nullptr);
        }
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY2(saved, qPrintable(english(error)));
        QCOMPARE(readFile(path), kSaved);
        QVERIFY(newFileRefused); // nothing to write in place
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"site.gsm"_qs});
    }

    // An in-place write that fails puts the old content back: the error again means an unchanged file.
    void aFailedInPlaceWritePutsTheOldContentBack()
    {
        if (!canBecomeOtherUsers())
            QSKIP("needs root to play an ordinary user");
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(u"readonly"_qs);
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + u"/site.gsm"_qs;
        const QByteArray old = "---GSM-Modem Configurator---\r\nold\r\n";
        writeChecked(path, old);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), kSaver, kSaver), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

        const QByteArray result = runAs(kSaver, [&path] {
            FileSystem::reportFileSizeLimitAsError();
            // The old content has 35 bytes, the new 122. The write breaks off at 100, when the
            // file is already partly overwritten, and the old 35 bytes still fit under the same
            // limit when they are put back.
            const rlimit small{100, 100}; // more than the old content, less than the new
            ::setrlimit(RLIMIT_FSIZE, &small);
            I18n::Phrase error;
            return ConfigFile::save(path, savedSet(), &error) ? QByteArray("saved") : english(error).toUtf8();
        });
        // The reason must be the limit alone: with the old content back in place, the message may
        // not speak of a damaged file.
        QVERIFY2(result.contains("too large") && !result.contains("damaged"), result.constData());
        QCOMPARE(readFile(path), old);
    }

    // Under a file-size limit a save fails with its reason; the process lives on.
    void aFileSizeLimitDoesNotEndTheProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"site.gsm"_qs);
        const pid_t child = ::fork();
        // The limit cannot be lifted again by an ordinary user once the hard value is lowered, so
        // it is set in a child. The child leaves through _exit(), which runs no destructors: the
        // temporary folder belongs to the parent and must not be removed here.
        if (child == 0) {
            // Has to come before the limit: by default the signal SIGXFSZ ends a process that
            // writes beyond it.
            FileSystem::reportFileSizeLimitAsError();
            rlimit small{64, 64};
            ::setrlimit(RLIMIT_FSIZE, &small);
            I18n::Phrase error;
            const bool saved = ConfigFile::save(path, savedSet(), &error);
            ::_exit(!saved && english(error).contains(u"too large"_qs, Qt::CaseInsensitive) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Tested first, because an exit status exists only for a child that ended by itself.
        // Status 0 then means that the save failed and gave the expected reason.
        QVERIFY2(!WIFSIGNALED(status), "the save ended the process");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void failedSaveLeavesTheOldFileWhole()
    {
        QTemporaryDir dir;
        I18n::Phrase error;
        // The folder does not exist, so neither a new file nor a write in place is possible; the
        // error must still name the file.
        QVERIFY(!ConfigFile::save(dir.filePath(u"no/such/folder/site.gsm"_qs), savedSet(), &error));
        QVERIFY2(english(error).contains(u"site.gsm"_qs), qPrintable(english(error)));

        // A device that fills up while writing: the process may write no more than 64 bytes.
        const QString path = dir.filePath(u"site.gsm"_qs);
        const QByteArray old = "---GSM-Modem Configurator---\r\nold\r\n";
        writeChecked(path, old);
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With the signal ignored, a write beyond the limit fails with an error instead of ending
        // the test program. The old handler is kept because this test changes its own process and
        // not a child.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit goes down. An ordinary user may raise it again up to the hard one,
        // whereas a lowered hard limit would stay for the tests that follow.
        small.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is checked only after limit and handler are restored: a check that failed
        // here would return and leave both in force.
        const bool saved64 = ConfigFile::save(path, savedSet(), &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!saved64);
        QVERIFY2(english(error).contains(u"too large"_qs, Qt::CaseInsensitive), qPrintable(english(error)));
        // The old 35 bytes are below the limit of 64 and the new 122 above it, so a save that
        // wrote straight into the file would have left a cut-off new one.
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"site.gsm"_qs}); // no temporary left
    }
};

QTEST_APPLESS_MAIN(TestConfigFile)
#include "test_configfile.moc"
