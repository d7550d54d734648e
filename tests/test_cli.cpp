#include "genpro/ptymodem.h"
#include "i18n/cp1252.h"
#include "modem/commandtable.h"
#include "modem/modemtypes.h"
#include "modem/sequencecommands.h"
#include "record/sessionrecord.h"
#include "serial/serialport.h"
#include "support/clirunner.h"
#include "support/filecontent.h"
#include "support/testenvironment.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Run = CliRun;

Run run(const QStringList &arguments) { return runCli(arguments); }

// What a terminal would obey in `bytes`: a control byte other than the line break, text that is no
// UTF-8, or a C1 control, format character, separator or lone surrogate. Empty when nothing.
QString obeyed(const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = std::uint8_t(bytes[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
            return u"byte 0x%1 at %2"_qs.arg(uint(byte), 2, 16, QChar(u'0')).arg(i);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return u"bytes that are no UTF-8"_qs;
    for (const char32_t c : QStringView(text).toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
            if (c == U'\n')
                break;
            [[fallthrough]];
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return u"U+%1"_qs.arg(uint(c), 4, 16, QChar(u'0'));
        default:
            break;
        }
    }
    return {};
}

// The first line of a record that is not an entry (a time, a mark, the text); empty when none.
QString forgedLine(const QByteArray &record)
{
    static const QRegularExpression entry(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\S* [#<>=] \\S"_qs);
    if (!record.isEmpty() && !record.endsWith('\n'))
        return u"an unended last line"_qs;
    const QList<QByteArray> lines = record.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!entry.match(QString::fromUtf8(lines[i])).hasMatch())
            return u"line %1: %2"_qs.arg(i + 1).arg(SessionRecord::escaped(lines[i]));
    }
    return {};
}

// What the record says the modem sent: its < entries, one after the other.
QString receivedIn(const QByteArray &record)
{
    static const QRegularExpression received(u"^\\S+ < (.*)$"_qs, QRegularExpression::MultilineOption);
    QString all;
    for (const QRegularExpressionMatch &match : received.globalMatch(QString::fromUtf8(record)))
        all += match.captured(1);
    return all;
}

// A modem that the test scripts: each command line (ended by CR) is answered with `answer`, then
// with `stream` more bytes of one line that never ends, as fast as the line takes them.
class ScriptedModem
{
public:
    explicit ScriptedModem(QByteArray answer, qint64 stream = 0)
        : m_answer(std::move(answer))
        , m_stream(stream)
        , m_reading(m_pty.master(), QSocketNotifier::Read)
        , m_writing(m_pty.master(), QSocketNotifier::Write)
    {
        m_writing.setEnabled(false);
        QObject::connect(&m_reading, &QSocketNotifier::activated, &m_reading, [this] { onReadable(); });
        QObject::connect(&m_writing, &QSocketNotifier::activated, &m_writing, [this] { onWritable(); });
    }

    QString slavePath() const { return m_pty.slavePath(); }
    const QByteArray &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // Bytes of the endless line written so far.
    qint64 streamed() const { return m_streamed; }

private:
    void onReadable()
    {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(m_pty.master(), buffer, sizeof buffer)) > 0) {
            for (const char c : QByteArrayView(buffer, n)) {
                m_received += c;
                if (c == '\r')
                    m_pending += m_answer;
            }
        }
        m_writing.setEnabled(!m_pending.isEmpty() || (m_streamed < m_stream && !m_received.isEmpty()));
    }

    void onWritable()
    {
        while (!m_pending.isEmpty()) {
            const ssize_t n = ::write(m_pty.master(), m_pending.constData(), std::size_t(m_pending.size()));
            if (n <= 0)
                return; // the line is full: on the next notice
            m_pending.remove(0, n);
        }
        static const QByteArray chunk(64 * 1024, 'x');
        while (m_streamed < m_stream) {
            const ssize_t n = ::write(m_pty.master(), chunk.constData(),
                                      std::size_t(qMin<qint64>(chunk.size(), m_stream - m_streamed)));
            if (n <= 0)
                return;
            m_streamed += n;
        }
        m_writing.setEnabled(false);
    }

    PtyPair m_pty;
    QByteArray m_answer;
    qint64 m_stream;
    QSocketNotifier m_reading;
    QSocketNotifier m_writing;
    QByteArray m_received;
    QByteArray m_pending;
    qint64 m_streamed = 0;
};

// pendrak-cli run as its own process with `arguments` and its record `s.log` in `folder`: that
// folder a tmpfs of `disk` (filled with `fill` bytes first) in a mount namespace of its own, or the
// record under a file-size limit of `limit` bytes. The modem is played in this process's event loop
// meanwhile; the record is copied out before its tmpfs ends with the namespace.
struct ChildRun {
    int status = -1;
    QByteArray err;
    QByteArray record;
    qint64 elapsedMs = 0;
};

QStringList privateMounts() { return {u"unshare"_qs, ::geteuid() == 0 ? u"-m"_qs : u"-rm"_qs}; }

// Why a tmpfs of its own cannot be mounted here; empty when it can.
QString noPrivateTmpfs(const QString &folder)
{
    QStringList command = privateMounts();
    QProcess probe;
    probe.start(command.takeFirst(), command
                                         + QStringList{u"mount"_qs, u"-t"_qs, u"tmpfs"_qs, u"-o"_qs, u"size=4k"_qs,
                                                       u"pendrak-probe"_qs, folder});
    if (probe.waitForFinished() && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
        return {};
    return (QString::fromLocal8Bit(probe.readAllStandardError()).trimmed() + u' ' + probe.errorString()).trimmed();
}

ChildRun runOnSmallDisk(const QString &folder, const QString &disk, qint64 fill, qint64 limit,
                        const QStringList &arguments)
{
    const QString script = uR"(
        dir=$1 size=$2 fill=$3 limit=$4 copy=$5; shift 5
        if [ -n "$size" ]; then mount -t tmpfs -o size="$size" pendrak-test "$dir" || exit 97; fi
        if [ "$fill" != 0 ]; then head -c "$fill" /dev/zero > "$dir/filler" 2>/dev/null; fi
        if [ "$limit" != 0 ]; then set -- prlimit --fsize="$limit" -- "$@"; fi
        "$@"; status=$?
        cp "$dir/s.log" "$copy" 2>/dev/null
        exit $status)"_qs;
    const QString copy = folder + u".copy"_qs;
    QStringList command = disk.isEmpty() ? QStringList() : privateMounts();
    command << u"sh"_qs << u"-c"_qs << script << u"sh"_qs << folder << disk << QString::number(fill)
            << QString::number(limit) << copy << QStringLiteral(PENDRAK_CLI_PATH) << arguments << u"--log"_qs
            << folder + u"/s.log"_qs;
    QProcess cli;
    QEventLoop loop;
    QObject::connect(&cli, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    cli.start(command.takeFirst(), command);
    if (cli.waitForStarted() && cli.state() == QProcess::Running)
        loop.exec();
    ChildRun result;
    result.elapsedMs = clock.elapsed();
    if (cli.state() != QProcess::NotRunning) {
        cli.kill();
        cli.waitForFinished();
    }
    result.err = cli.readAllStandardError();
    if (cli.exitStatus() == QProcess::NormalExit)
        result.status = cli.exitCode();
    result.record = readFile(copy);
    return result;
}

} // namespace

Q_DECLARE_METATYPE(Modem::Sequence)

class TestCli : public QObject
{
    Q_OBJECT

    static QString ok() { return QStringLiteral("OK"); }

private slots:
    // A reset is followed by as long a wait as the window's clock gives the modem to restart: the
    // steps to the next command that reaches the line, less the counter's moves of the sends.
    void resetsWaitAsTheWindowDoes_data()
    {
        QTest::addColumn<Modem::Sequence>("sequence");
        QTest::addColumn<Modem::ModemType>("type");
        QTest::addColumn<QList<int>>("pauses");
        QTest::newRow("Autoset 24e") << Modem::Sequence::Autoset << Modem::GenPro24e << QList<int>{3900, 3900};
        QTest::newRow("Autoset 25e: no SMS control row") << Modem::Sequence::Autoset << Modem::GenPro25e << QList<int>{4800, 3900};
        QTest::newRow("Send All 24e") << Modem::Sequence::SendAll << Modem::GenPro24e << QList<int>{3800, 3800};
        QTest::newRow("Send All 25e") << Modem::Sequence::SendAll << Modem::GenPro25e << QList<int>{4600, 3800};
    }

    void resetsWaitAsTheWindowDoes()
    {
        QFETCH(Modem::Sequence, sequence);
        QFETCH(Modem::ModemType, type);
        QFETCH(QList<int>, pauses);
        const Modem::CommandTable table;
        QList<int> found;
        for (const Modem::SequenceCommand &command :
             Modem::sequenceCommands(sequence, table, type, false, ConfigurationSet::initial())) {
            QVERIFY(!command.send.cell.joined().isEmpty());
            QCOMPARE(command.pauseAfterMs > 0, command.send.row == Modem::ResetRow);
            if (command.pauseAfterMs > 0)
                found << command.pauseAfterMs;
        }
        QCOMPARE(found, pauses);
    }

    void wrongCallsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("no such action") << QStringList{u"flash"_qs} << u"unknown argument: flash"_qs;
        QTest::newRow("no port") << QStringList{u"send"_qs, u"AT"_qs} << u"missing: --port"_qs;
        QTest::newRow("no type for a sequence")
            << QStringList{u"autoset"_qs, u"--port"_qs, u"/dev/pts/99"_qs} << u"missing: --type"_qs;
        QTest::newRow("unknown type") << QStringList{u"autoset"_qs, u"--port"_qs, u"x"_qs, u"--type"_qs, u"26e"_qs}
                                      << u"unknown modem type 26e (24e or 25e)"_qs;
        QTest::newRow("no timeout value") << QStringList{u"send"_qs, u"--port"_qs, u"x"_qs, u"AT"_qs, u"--timeout"_qs}
                                          << u"--timeout needs a value"_qs;
        QTest::newRow("zero timeout") << QStringList{u"send"_qs,      u"--port"_qs, u"x"_qs,
                                                     u"--timeout"_qs, u"0"_qs,      u"AT"_qs}
                                      << u"not a timeout: 0 (seconds, more than 0)"_qs;
        QTest::newRow("no file") << QStringList{u"send-all"_qs, u"--port"_qs, u"x"_qs, u"--type"_qs, u"24e"_qs}
                                 << u"missing: FILE.gsm"_qs;
        QTest::newRow("two commands") << QStringList{u"send"_qs, u"--port"_qs, u"x"_qs, u"AT"_qs, u"ATI"_qs}
                                      << u"unknown argument: ATI"_qs;
        QTest::newRow("a CR would send two lines")
            << QStringList{u"send"_qs, u"--port"_qs, u"x"_qs, u"AT\rATZ"_qs} << u"control character"_qs;
        QTest::newRow("a character the modem cannot receive")
            << QStringList{u"send"_qs, u"--port"_qs, u"x"_qs, u"AT+EGIDT=\"Łódź\""_qs} << u"code page"_qs;
    }

    void wrongCallsExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        const Run r = run(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.startsWith(u"pendrak-cli: "_qs) && r.err.contains(said), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void helpGoesToStandardOutput()
    {
        const Run r = run({u"--help"_qs});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(u"Usage:\n  pendrak-cli ports\n"_qs) && r.out.contains(u"--stop-on-error"_qs),
                 qPrintable(r.out));
    }

    void aCommandAndItsVerdict_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("accepted") << u"AT+EGIDT=0,\"Pump 3\""_qs << 0 << u"OK"_qs;
        QTest::newRow("refused") << u"AT+NOSUCH"_qs << 1 << u"ERROR"_qs;
    }

    void aCommandAndItsVerdict()
    {
        QFETCH(QString, command);
        QFETCH(int, status);
        QFETCH(QString, verdict);
        PtyModem modem;
        const Run r = run({u"send"_qs, u"--port"_qs, modem.slavePath(), command});
        QCOMPARE(r.status, status);
        QCOMPARE(modem.received(), command.toLatin1() + '\r');
        const QStringList lines = r.out.split(u'\n');
        QVERIFY2(lines.contains(verdict), qPrintable(r.out)); // the answer as the modem gave it
        QVERIFY2(r.out.contains(QRegularExpression(u"^"_qs + QRegularExpression::escape(command) + u" +"_qs + verdict
                                                       + u" +\\d+\\.\\d\\d s$"_qs,
                                                   QRegularExpression::MultilineOption)),
                 qPrintable(r.out));
        QVERIFY2(
            r.out.endsWith(
                u"1 commands: %1 accepted, %2 refused, 0 not answered; 0.0 s\n"_qs.arg(status == 0).arg(status == 1)),
            qPrintable(r.out));
    }

    // Every verdict a modem can give, as the simulated GenPro24e gives it during an Autoset.
    void verdictsOfARun_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("silent");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("verdicts");
        const QString ok = u"OK"_qs;
        QTest::newRow("all accepted") << QString() << QByteArray() << QString() << false << false << 0
                                      << QStringList{ok, ok, ok, ok, ok, ok};
        QTest::newRow("input 2 refused") << u"AT+EGINP=2*"_qs << QByteArray("ERROR") << QString() << false << false << 1
                                         << QStringList{ok, ok, ok, ok, u"ERROR"_qs, ok};
        QTest::newRow("a numbered error") << u"AT+EGFM=*"_qs << QByteArray("+CME ERROR: 10") << QString() << false
                                          << false << 1 << QStringList{ok, u"+CME ERROR: 10"_qs, ok, ok, ok, ok};
        QTest::newRow("numeric answers") << QString() << QByteArray() << QString() << true << false << 0
                                         << QStringList{ok, ok, ok, ok, ok, ok};
        QTest::newRow("numeric, refused") << u"AT+CFUN=1"_qs << QByteArray("ERROR") << QString() << true << false << 1
                                          << QStringList{u"ERROR"_qs, ok, u"ERROR"_qs, ok, ok, ok};
        QTest::newRow("numeric, a numbered error")
            << u"AT+EGINP=3*"_qs << QByteArray("+CMS ERROR: 500") << QString() << true << false << 1
            << QStringList{ok, ok, ok, ok, ok, u"+CMS ERROR: 500"_qs};
        QTest::newRow("input 3 not answered") << QString() << QByteArray() << u"AT+EGINP=3*"_qs << false << false << 1
                                              << QStringList{ok, ok, ok, ok, ok, u"no answer"_qs};
        QTest::newRow("stop at the refusal") << u"AT+EGINP=2*"_qs << QByteArray("ERROR") << QString() << false << true
                                             << 1 << QStringList{ok, ok, ok, ok, u"ERROR"_qs};
    }

    void verdictsOfARun()
    {
        QFETCH(QString, refused);
        QFETCH(QByteArray, code);
        QFETCH(QString, silent);
        QFETCH(bool, numeric);
        QFETCH(bool, stop);
        QFETCH(int, status);
        QFETCH(QStringList, verdicts);
        PtyModem modem(u"GenPro24e"_qs);
        if (!refused.isEmpty())
            modem.simulator().refuse(refused, code);
        if (!silent.isEmpty())
            modem.simulator().silence(silent);
        modem.simulator().setNumeric(numeric);
        QStringList arguments{u"autoset"_qs,      u"--port"_qs, modem.slavePath(), u"--type"_qs, u"24e"_qs,
                              u"--reset-wait"_qs, u"0"_qs,      u"--timeout"_qs,   u"0.2"_qs,    u"--json"_qs};
        if (stop)
            arguments << u"--stop-on-error"_qs;
        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        QStringList found;
        const QStringList objects = r.out.split(u'\n', Qt::SkipEmptyParts);
        for (const QString &object : objects.mid(0, objects.size() - 1)) {
            const QJsonObject line = QJsonDocument::fromJson(object.toUtf8()).object();
            found << line[u"verdict"_qs].toString();
            QCOMPARE(line[u"accepted"_qs].toBool(), line[u"verdict"_qs].toString() == ok());
        }
        QCOMPARE(found, verdicts);
        // The access code of the SMS control mode is masked in the output, echo and all.
        QVERIFY2(!r.out.contains(u"8170"_qs) && r.out.contains(u"AT+EGFM=1,\\\"SMS_CONTROL*******"_qs),
                 qPrintable(r.out));
    }

    // The access code sent is the configured one; where the settings file is there but holds no
    // setting (cut by a killed start), the SMS-control command is left out, said on the error
    // output, and the run does not end as a success, though the modem took every other line.
    void theConfiguredAccessCodeOrNone_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("sent"); // the SMS-control line, or empty for none
        QTest::newRow("configured") << QByteArray("[commands]\nsmsAccessCode=4711\n") << 0
                                    << QByteArray("AT+EGFM=1,\"SMS_CONTROL\",\"4711\"\r");
        QTest::newRow("cut to nothing") << QByteArray() << 1 << QByteArray();
        QTest::newRow("a broken code") << QByteArray("[commands]\nsmsAccessCode=47\"1\n") << 1 << QByteArray();
    }

    void theConfiguredAccessCodeOrNone()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, status);
        QFETCH(QByteArray, sent);
        QTemporaryDir config;
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QVERIFY(QDir().mkdir(config.filePath(u"pendrak"_qs)));
        const QString path = config.filePath(u"pendrak/pendrak.ini"_qs);
        QVERIFY(writeFile(path, settings));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        PtyModem modem(u"GenPro24e"_qs);
        const Run r = run({u"autoset"_qs, u"--port"_qs, modem.slavePath(), u"--type"_qs, u"24e"_qs, u"--reset-wait"_qs,
                           u"0"_qs, u"--timeout"_qs, u"2"_qs});
        QCOMPARE(r.status, status);
        const qsizetype at = modem.received().indexOf("AT+EGFM");
        QCOMPARE(at < 0 ? QByteArray() : modem.received().mid(at, sent.size()), sent);
        QVERIFY(modem.received().endsWith("AT+EGINP=3,1,00005,\"O\",\"S\"\r"));
        QCOMPARE(
            r.err.contains(u"pendrak-cli: Not sent: AT+EGFM=1,\"SMS_CONTROL – commands/smsAccessCode of "_qs + path),
            sent.isEmpty());
        QCOMPARE(readFile(path), settings); // read, never written
    }

    // A modem that never answers: each command ends at the timeout; --stop-on-error ends the run
    // at the first.
    void aSilentModemTimesOut_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("lines");
        QTest::newRow("all eight commands") << false << 8;
        QTest::newRow("stop on the first") << true << 1;
    }

    void aSilentModemTimesOut()
    {
        QFETCH(bool, stop);
        QFETCH(int, lines);
        PtyPair silent;
        QStringList arguments{u"autoset"_qs,   u"--port"_qs, silent.slavePath(), u"--type"_qs, u"25e"_qs,
                              u"--timeout"_qs, u"0.05"_qs,   u"--reset-wait"_qs, u"0"_qs,      u"--json"_qs};
        if (stop)
            arguments << u"--stop-on-error"_qs;
        const Run r = run(arguments);
        QCOMPARE(r.status, 1);
        QStringList objects = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(objects.size(), lines + 1);
        for (int i = 0; i < lines; ++i) {
            const QJsonObject line = QJsonDocument::fromJson(objects[i].toUtf8()).object();
            QCOMPARE(line[u"verdict"_qs].toString(), u"no answer"_qs);
            QCOMPARE(line[u"accepted"_qs].toBool(), false);
            QVERIFY(line[u"seconds"_qs].toDouble() >= 0.05);
        }
        const QJsonObject summary = QJsonDocument::fromJson(objects.last().toUtf8()).object()[u"summary"_qs].toObject();
        QCOMPARE(summary[u"commands"_qs].toInt(), lines);
        QCOMPARE(summary[u"notAnswered"_qs].toInt(), lines);
    }

    // The SMTP password never reaches the screen or the record, not even in the modem's echo,
    // though it goes to the modem as typed; the record is appended to and private.
    void secretsAreMaskedInOutputAndRecord()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"session.log"_qs);
        QVERIFY(writeFile(log, "an earlier session\n"));
        QVERIFY(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        PtyModem modem;
        const QString command = u"AT+EGSMTPPW=\"493817\""_qs;
        const Run r
            = run({u"send"_qs, u"--port"_qs, modem.slavePath(), u"--type"_qs, u"25e"_qs, u"--log"_qs, log, command});
        QCOMPARE(r.status, 0);
        QCOMPARE(modem.received(), command.toLatin1() + '\r');
        QCOMPARE(modem.simulator().state().smtpPassword, u"493817"_qs);
        const QByteArray record = readFile(log);
        for (const QByteArray &said : {r.out.toUtf8(), record}) {
            QVERIFY2(!said.contains("493817"), said.constData());
            QVERIFY2(said.contains("AT+EGSMTPPW=\"******\""), said.constData());
        }
        QVERIFY(record.startsWith("an earlier session\n"));
        QVERIFY2(record.contains(" > AT+EGSMTPPW=\"******\"\n") && record.contains(" = OK "), record.constData());
        QVERIFY2(record.contains("OK\\r\\n"), record.constData()); // the answer, in the record's escapes
        QCOMPARE(QFile::permissions(log) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void aSendAllRecordNamesTheFileAndItsHash()
    {
        QTemporaryDir dir;
        const QString site = dir.filePath(u"site.gsm"_qs);
        const QByteArray bytes
            = "---GSM-Modem Configurator---\r\n0171\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nPump\r\n---End---\r\n";
        QVERIFY(writeFile(site, bytes));
        PtyModem modem(u"GenPro24e"_qs);
        const QString log = dir.filePath(u"s.log"_qs);
        const Run r = run({u"send-all"_qs, u"--port"_qs, modem.slavePath(), u"--type"_qs, u"24e"_qs, u"--reset-wait"_qs,
                           u"0"_qs, u"--log"_qs, log, site});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(u"\n15 commands: 15 accepted, 0 refused, 0 not answered;"_qs), qPrintable(r.out));
        const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        const QByteArray record = readFile(log);
        QVERIFY2(record.contains(" # file " + QFile::encodeName(site) + " sha256 " + hash + '\n'), record.constData());
        QVERIFY2(record.contains("# pendrak-cli send-all on " + QFile::encodeName(modem.slavePath())
                                 + ", GenPro24e, 9600 bit/s"),
                 record.constData());
        QVERIFY(!record.contains("8170")); // the access code of the SMS control mode
        QCOMPARE(modem.simulator().state().identity, u"Pump"_qs);
    }

    void unusablePortsAndFilesExitWithTwo_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("a port another program holds") << u"busy"_qs;
        QTest::newRow("no such port") << u"missing"_qs;
        QTest::newRow("a folder for a site file") << u"folder"_qs;
        QTest::newRow("a site file too large") << u"large"_qs;
        QTest::newRow("a record that is a link") << u"link"_qs;
    }

    void unusablePortsAndFilesExitWithTwo()
    {
        QFETCH(QString, what);
        PtyModem modem;
        QTemporaryDir dir;
        QString port = modem.slavePath();
        QString site = dir.filePath(u"site.gsm"_qs);
        QStringList extra;
        QString said;
        QProcess holder;
        QVERIFY(writeFile(site, "---GSM-Modem Configurator---\r\n"));
        if (what == u"busy") {
            holder.setStandardInputFile(port);
            holder.start(u"sleep"_qs, {u"60"_qs});
            QVERIFY(holder.waitForStarted());
            QTRY_VERIFY(!SerialPort::portExists(QFile::encodeName(port).toStdString()));
            said = u"%1: The port is busy: in use by sleep, process %2."_qs.arg(port).arg(holder.processId());
        } else if (what == u"missing") {
            port = u"/dev/pendrak-no-such-port"_qs;
            said = port + u": The port does not exist (any more)."_qs;
        } else if (what == u"folder") {
            site = dir.path();
            said = u"Cannot read \"%1\": not a regular file"_qs.arg(site);
        } else if (what == u"large") {
            QVERIFY(QFile::resize(site, 70 * 1024));
            said = u"too large for a configuration file (71680 bytes; at most 65536)"_qs;
        } else {
            QVERIFY(QFile::link(dir.filePath(u"elsewhere"_qs), dir.filePath(u"s.log"_qs)));
            extra << u"--log"_qs << dir.filePath(u"s.log"_qs);
            said = u"is a symbolic link; it is not followed"_qs;
        }
        const Run r
            = run(QStringList{u"send-all"_qs, u"--port"_qs, port, u"--type"_qs, u"25e"_qs} + extra + QStringList{site});
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(modem.received().isEmpty()); // nothing went to the modem
        QVERIFY(!QFileInfo::exists(dir.filePath(u"elsewhere"_qs)));
    }

    // The ports as the window's list shows them, what each is, and the devices left out with why.
    void portsAreListedWithTheirReasons()
    {
        PtyModem free;
        PtyModem held;
        QProcess holder;
        holder.setStandardInputFile(held.slavePath());
        holder.start(u"sleep"_qs, {u"60"_qs});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY(!SerialPort::portExists(QFile::encodeName(held.slavePath()).toStdString()));
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(free.slavePath() + u':' + held.slavePath()));
        const Run r = run({u"ports"_qs});
        qunsetenv("PENDRAK_EXTRA_PORTS");
        const qint64 pid = holder.processId();
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, free.slavePath() + u"\n    pseudo-terminal (a simulated modem or another program's line)\n"_qs);
        QCOMPARE(r.err,
                 u"Serial devices that cannot be used:\n    %1: The port is busy: in use by sleep, process %2.\n"_qs
                     .arg(held.slavePath())
                     .arg(pid));
    }

    // A pulled cable ends the run at once with the port error, not at the timeout.
    void aLostLineEndsTheRun()
    {
        PtyModem modem;
        modem.simulator().silence(u"AT+EGINP=1*"_qs);
        QTimer::singleShot(200, &modem, &PtyModem::hangUp);
        QElapsedTimer clock;
        clock.start();
        const Run r = run({u"autoset"_qs, u"--port"_qs, modem.slavePath(), u"--type"_qs, u"25e"_qs, u"--reset-wait"_qs,
                           u"0"_qs, u"--timeout"_qs, u"20"_qs});
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(u"the line to the modem is lost (port %1)"_qs.arg(modem.slavePath())),
                 qPrintable(r.err));
        QVERIFY2(r.out.contains(u"AT+EGINP=1,1,00005,\"O\",\"S\",1,0"_qs) && r.out.contains(u"no answer"_qs),
                 qPrintable(r.out));
        QVERIFY(!SerialPort::isOpen());
    }

    // Ctrl+C: the line being written goes out whole, the port is closed, the summary so far is
    // printed and the status is 130.
    void ctrlCEndsAfterTheLineBeingWritten()
    {
        PtyPair silent;
        QTimer::singleShot(100, [] { std::raise(SIGINT); });
        const Run r = run({u"send"_qs, u"--port"_qs, silent.slavePath(), u"--timeout"_qs, u"30"_qs, u"AT+CFUN=1"_qs});
        QCOMPARE(r.status, 130);
        QCOMPARE(silent.read(10, 500), QByteArray("AT+CFUN=1\r"));
        QVERIFY2(r.out.contains(u"interrupted"_qs) && r.out.contains(u"1 commands: 0 accepted"_qs), qPrintable(r.out));
        QVERIFY2(r.err.contains(u"interrupted; the port is closed"_qs), qPrintable(r.err));
        QVERIFY(!SerialPort::isOpen());
    }

    // A modem's answer that would work the terminal (set the clipboard or its title, clear the
    // screen, ring, write OK over ERROR, hide what follows a NUL, start an 8-bit control sequence,
    // go back to the line's start) is printed escaped and whole, and so is a final result code
    // carrying an escape sequence; the record keeps every byte, one entry a line. JSON says the
    // answer exactly.
    void hostileAnswersAreEscaped_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("shown"); // lines of the output, among others
        QTest::newRow("OSC 52 sets the clipboard") << QByteArray("\r\n\x1b]52;c;cm0gLXJmIH4K\x07\r\nOK\r\n")
                                                   << QStringList{u"\\x1b]52;c;cm0gLXJmIH4K\\x07"_qs, u"OK"_qs};
        QTest::newRow("a title, a screen clear") << QByteArray("\x1b]0;pwned\x07\x1b[2J\x1b[H\r\nOK\r\n")
                                                 << QStringList{u"\\x1b]0;pwned\\x07\\x1b[2J\\x1b[H"_qs};
        QTest::newRow("BEL and backspaces make ERROR read OK")
            << QByteArray("\r\nERROR\x07\b\b\b\b\bOK   \r\nERROR\r\n")
            << QStringList{u"ERROR\\x07\\x08\\x08\\x08\\x08\\x08OK   "_qs, u"ERROR"_qs};
        QTest::newRow("a NUL in the middle")
            << QByteArray("\r\nbefore\0after the NUL\r\nOK\r\n", 28) << QStringList{u"before\\x00after the NUL"_qs};
        QTest::newRow("C1 controls: undefined bytes, and CSI as the code page reads it")
            << QByteArray("\r\n\x9d"
                          "0;pwned\x9c \x81\x8d\x8f\x90 \x9b"
                          "31m\r\nOK\r\n")
            << QStringList{u"\\u009d0;pwnedœ \\u0081\\u008d\\u008f\\u0090 ›31m"_qs};
        QTest::newRow("a lone CR ends a line") << QByteArray("\r\nrm -rf /\rdone, nothing left\r\nOK\r\n")
                                               << QStringList{u"rm -rf /"_qs, u"done, nothing left"_qs};
        QTest::newRow("+CME ERROR with an escape sequence")
            << QByteArray("\r\n+CME ERROR: 3\x1b]0;pwned\x07\x1b[2J\r\n")
            << QStringList{u"+CME ERROR: 3\\x1b]0;pwned\\x07\\x1b[2J"_qs};
    }

    void hostileAnswersAreEscaped()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        const QString log = dir.filePath(u"s.log"_qs);
        {
            ScriptedModem modem(answer);
            const Run r = run(
                {u"send"_qs, u"--port"_qs, modem.slavePath(), u"--timeout"_qs, u"1"_qs, u"--log"_qs, log, u"AT+X"_qs});
            QCOMPARE(modem.received(), QByteArray("AT+X\r"));
            QVERIFY2(r.status == 0 || r.status == 1, qPrintable(QString::number(r.status)));
            for (const QByteArray &said : {r.outBytes, r.errBytes, readFile(log)})
                QVERIFY2(obeyed(said).isEmpty(), qPrintable(obeyed(said) + u" in "_qs + SessionRecord::escaped(said)));
            const QStringList lines = QString::fromUtf8(r.outBytes).split(u'\n');
            for (const QString &line : shown)
                QVERIFY2(lines.contains(line), qPrintable(line + u" not in "_qs + SessionRecord::escaped(r.outBytes)));
            const QByteArray record = readFile(log);
            QVERIFY2(forgedLine(record).isEmpty(), qPrintable(forgedLine(record)));
            QCOMPARE(receivedIn(record), SessionRecord::escaped(answer));
        }
        ScriptedModem modem(answer);
        const Run r
            = run({u"send"_qs, u"--port"_qs, modem.slavePath(), u"--timeout"_qs, u"1"_qs, u"--json"_qs, u"AT+X"_qs});
        QVERIFY2(obeyed(r.outBytes).isEmpty(), qPrintable(obeyed(r.outBytes)));
        const QJsonObject line = QJsonDocument::fromJson(r.out.section(u'\n', 0, 0).toUtf8()).object();
        QCOMPARE(line[u"answer"_qs].toString(), Cp1252::decode(answer));
    }

    // A path, a port's name or a typed command in an error is shown escaped, on one line.
    void outsideTextInErrorsIsEscaped_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %1: a folder of the test's
        QTest::addColumn<QString>("said");          // escaped
        QTest::newRow("a site file that cannot be read")
            << QStringList{u"send-all"_qs, u"--port"_qs, u"/dev/pendrak-none"_qs,
                           u"--type"_qs,   u"24e"_qs,    u"%1/a\n# b\x1b[2J\u202egsm.exe"_qs}
            << u"Cannot read \"%1/a\\n# b\\x1b[2J\\u202egsm.exe\": "_qs;
        QTest::newRow("a record that cannot be created") << QStringList{
            u"send"_qs, u"--port"_qs, u"/dev/pendrak-none"_qs, u"--log"_qs, u"%1/no\nsuch\x1b]0;x\x07/s.log"_qs,
            u"AT"_qs} << u"cannot write the record %1/no\\nsuch\\x1b]0;x\\x07/s.log: "_qs;
        QTest::newRow("a port that does not exist")
            << QStringList{u"send"_qs, u"--port"_qs, u"/dev/pendrak-\x1b]0;x\x07\r\nnone"_qs, u"AT"_qs}
            << u"/dev/pendrak-\\x1b]0;x\\x07\\r\\nnone: The port does not exist"_qs;
        QTest::newRow("a typed command with controls")
            << QStringList{u"send"_qs, u"--port"_qs, u"x"_qs, u"AT\r\x1b[2J\u009bATZ"_qs}
            << u"code page lacks: AT\\r\\x1b[2J\\u009bATZ"_qs;
    }

    void outsideTextInErrorsIsEscaped()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QTemporaryDir dir;
        arguments.replaceInStrings(u"%1"_qs, dir.path());
        const Run r = run(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(obeyed(r.errBytes).isEmpty(), qPrintable(obeyed(r.errBytes)));
        const QString err = QString::fromUtf8(r.errBytes);
        QCOMPARE(err.count(u'\n'), 1);
        QVERIFY2(err.startsWith(u"pendrak-cli: "_qs) && err.contains(QString(said).replace(u"%1"_qs, dir.path())),
                 qPrintable(err));
    }

    // A site file and a record whose paths hold a line break and an escape sequence: every line
    // of the record is one entry, the path is named escaped, and nothing in it forges an entry.
    void aPathCannotForgeARecordLine()
    {
        QTemporaryDir dir;
        const QString forged = u"\n2026-01-01T00:00:00.000 = OK 0.000 s\x1b[2J"_qs;
        const QString site = dir.filePath(u"site"_qs + forged + u".gsm"_qs);
        QVERIFY(writeFile(site,
                          "---GSM-Modem Configurator---\r\n0171\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nPump\r\n---End---\r\n"));
        const QString log = dir.filePath(u"record"_qs + forged + u".log"_qs);
        PtyModem modem(u"GenPro24e"_qs);
        const Run r = run({u"send-all"_qs, u"--port"_qs, modem.slavePath(), u"--type"_qs, u"24e"_qs, u"--reset-wait"_qs,
                           u"0"_qs, u"--log"_qs, log, site});
        QCOMPARE(r.status, 0);
        const QByteArray record = readFile(log);
        QVERIFY2(forgedLine(record).isEmpty(), qPrintable(forgedLine(record)));
        QVERIFY2(obeyed(record).isEmpty(), qPrintable(obeyed(record)));
        QVERIFY2(!record.startsWith("2026-01-01T") && !record.contains("\n2026-01-01T"), record.constData());
        QVERIFY2(record.contains(" # file " + dir.path().toUtf8()
                                 + "/site\\n2026-01-01T00:00:00.000 = OK 0.000 s\\x1b[2J.gsm sha256 "),
                 record.constData());
        QVERIFY2(record.endsWith(" # 15 of 15 lines answered; done\n"), record.constData());
    }

    // The record is the proof of what went to the modem: a disk that is full, or fills while the
    // modem answers, or a file-size limit reached, ends the run at once with status 2 and the
    // system's reason, and no line goes to the modem after the record failed.
    void aRecordThatCannotBeWrittenEndsTheRun_data()
    {
        QTest::addColumn<QString>("disk"); // the tmpfs's size; empty: none
        QTest::addColumn<qint64>("fill");  // bytes written to it first
        QTest::addColumn<qint64>("limit"); // the file-size limit; 0: none
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("sent"); // command lines the modem got
        QTest::newRow("a full disk") << u"16k"_qs << qint64(1024 * 1024) << qint64(0) << u"No space left on device"_qs
                                     << 0;
        QTest::newRow("a disk that fills during an answer")
            << u"64k"_qs << qint64(0) << qint64(0) << u"No space left on device"_qs << 1;
        QTest::newRow("a file-size limit reached during an answer")
            << QString() << qint64(0) << qint64(32 * 1024) << u"File too large"_qs << 1;
    }

    void aRecordThatCannotBeWrittenEndsTheRun()
    {
        QFETCH(QString, disk);
        QFETCH(qint64, fill);
        QFETCH(qint64, limit);
        QFETCH(QString, reason);
        QFETCH(int, sent);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"disk"_qs);
        QVERIFY(QDir().mkdir(folder));
        if (const QString why = noPrivateTmpfs(folder); !disk.isEmpty() && !why.isEmpty())
            QSKIP(qPrintable(u"no tmpfs of its own in a mount namespace here: "_qs + why));
        ScriptedModem modem(QByteArray(), 200 * 1024); // an answer that goes on past the disk's room
        const ChildRun r = runOnSmallDisk(folder, disk, fill, limit,
                                          {u"autoset"_qs, u"--port"_qs, modem.slavePath(), u"--type"_qs, u"24e"_qs,
                                           u"--reset-wait"_qs, u"0"_qs, u"--timeout"_qs, u"20"_qs});
        QVERIFY2(r.status == 2, r.err.constData());
        QVERIFY2(r.err.contains("pendrak-cli: cannot write the record " + folder.toUtf8() + "/s.log: " + reason.toUtf8()
                                + "; the session is stopped, nothing more goes to the modem\n"),
                 r.err.constData());
        QVERIFY2(r.elapsedMs < 10000, "waited for the line's timeout");
        QCOMPARE(int(modem.received().count('\r')), sent);
        QCOMPARE(int(r.record.count(" > ")), sent);
        QVERIFY(!r.record.contains(" = ")); // the line's verdict came after the failure
    }

    // A record that fails at the entry of a command line keeps that line from the modem, though
    // the session was about to write it.
    void aRecordFailingAtACommandKeepsItFromTheModem()
    {
        QTemporaryDir dir;
        ScriptedModem modem("\r\nOK\r\n");
        const QStringList arguments{u"autoset"_qs,      u"--port"_qs, modem.slavePath(), u"--type"_qs, u"24e"_qs,
                                    u"--reset-wait"_qs, u"0"_qs,      u"--timeout"_qs,   u"5"_qs};
        // Where the second command's entry falls, from a run as this one without a limit.
        const QString whole = dir.filePath(u"whole.log"_qs);
        QCOMPARE(run(arguments + QStringList{u"--log"_qs, whole}).status, 0);
        const QByteArray record = readFile(whole);
        const qsizetype second = record.indexOf(" > ", record.indexOf(" > ") + 1);
        QVERIFY(second > 0);
        const qsizetype start = record.lastIndexOf('\n', second) + 1;
        const qsizetype middle = (start + record.indexOf('\n', second)) / 2;
        modem.clearReceived();

        const QString folder = dir.filePath(u"disk"_qs);
        QVERIFY(QDir().mkdir(folder));
        const ChildRun r = runOnSmallDisk(folder, QString(), 0, middle, arguments);
        QVERIFY2(r.status == 2, r.err.constData());
        QVERIFY2(r.err.contains(": File too large; the session is stopped"), r.err.constData());
        QCOMPARE(int(modem.received().count('\r')), 1);
        // It failed at the second command's entry, the first line's verdict recorded.
        QVERIFY2(r.record.count(" = OK ") == 1 && r.record.mid(r.record.lastIndexOf('\n') + 1).contains(" > "),
                 r.record.constData());
    }

    // A modem that sends one line without end: the output shows 64 KiB of it and how much it left
    // out, the record keeps its bound of the line and notes the rest; the line ends at its timeout.
    void anEndlessAnswerIsBounded()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"s.log"_qs);
        const qint64 streamed = SessionRecord::MaxAnswerBytes + 100000;
        ScriptedModem modem(QByteArray(), streamed);
        const Run r = run(
            {u"send"_qs, u"--port"_qs, modem.slavePath(), u"--timeout"_qs, u"2"_qs, u"--log"_qs, log, u"AT+X"_qs});
        QCOMPARE(r.status, 1);
        QCOMPARE(modem.streamed(), streamed);
        const QList<QByteArray> lines = r.outBytes.split('\n');
        QVERIFY(lines.size() >= 4);
        QVERIFY(r.outBytes.size() <= 64 * 1024 + 512);
        QVERIFY(lines[0].size() <= 64 * 1024);
        QVERIFY(lines[0].size() >= 64 * 1024 - 1);
        const QRegularExpressionMatch cut = QRegularExpression(u"^… (\\d+) more bytes of the answer not shown$"_qs)
                                                .match(QString::fromUtf8(lines[1]));
        QVERIFY2(cut.hasMatch(), lines[1].constData());
        QCOMPARE(cut.captured(1).toLongLong(), streamed - lines[0].size());
        QVERIFY2(lines[2].startsWith("AT+X ") && lines[2].contains("no answer"), lines[2].constData());
        const QByteArray record = readFile(log);
        QVERIFY2(forgedLine(record).isEmpty(), qPrintable(forgedLine(record)));
        QCOMPARE(qint64(receivedIn(record).size()), SessionRecord::MaxAnswerBytes);
        const QByteArray dropped = QByteArray::number(streamed - SessionRecord::MaxAnswerBytes);
        QVERIFY2(record.contains(" # " + dropped
                                 + " more bytes received for this line, not recorded (at most 1048576 a line)\n"),
                 record.right(300).constData());
    }

    // The record's last entry says how the run ended, on every way out.
    void theRecordSaysHowTheRunEnded_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("every line answered") << u"done"_qs << 0 << QByteArray("# 8 of 8 lines answered; done");
        QTest::newRow("stopped at a refusal")
            << u"refused"_qs << 1 << QByteArray("# 1 of 8 lines answered; stopped on error");
        QTest::newRow("Ctrl+C") << u"interrupted"_qs << 130 << QByteArray("# 1 of 8 lines answered; interrupted");
        QTest::newRow("the line lost") << u"lost"_qs << 2 << QByteArray("# 1 of 8 lines answered; line lost");
    }

    void theRecordSaysHowTheRunEnded()
    {
        QFETCH(QString, how);
        QFETCH(int, status);
        QFETCH(QByteArray, ending);
        QTemporaryDir dir;
        const QString log = dir.filePath(u"s.log"_qs);
        PtyModem modem;
        if (how == u"refused")
            modem.simulator().refuse(u"AT+CFUN=1"_qs);
        if (how == u"interrupted" || how == u"lost")
            modem.simulator().silence(u"AT+CFUN=1"_qs);
        if (how == u"interrupted")
            QTimer::singleShot(100, [] { std::raise(SIGINT); });
        if (how == u"lost")
            QTimer::singleShot(100, &modem, &PtyModem::hangUp);
        const Run r = run({u"autoset"_qs, u"--port"_qs, modem.slavePath(), u"--type"_qs, u"25e"_qs, u"--reset-wait"_qs,
                           u"0"_qs, u"--timeout"_qs, u"20"_qs, u"--stop-on-error"_qs, u"--log"_qs, log});
        QCOMPARE(r.status, status);
        const QByteArray record = readFile(log);
        QVERIFY2(forgedLine(record).isEmpty(), qPrintable(forgedLine(record)));
        QVERIFY2(record.endsWith(' ' + ending + '\n'), record.constData());
    }

    // The name of a program that holds a port comes from the system, as its file was named: the
    // port list shows it escaped.
    void aHoldersNameIsEscapedInThePortList()
    {
        QTemporaryDir dir;
        const QString holderName = dir.filePath(u"z\x1b]0;x\x07\x1b[2J"_qs);
        QVERIFY(QFile::copy(u"/bin/sleep"_qs, holderName));
        QVERIFY(QFile::setPermissions(holderName, QFile::ReadOwner | QFile::ExeOwner));
        PtyModem held;
        QProcess holder;
        holder.setStandardInputFile(held.slavePath());
        holder.start(holderName, {u"60"_qs});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY(!SerialPort::portExists(QFile::encodeName(held.slavePath()).toStdString()));
        qputenv("PENDRAK_EXTRA_PORTS", QFile::encodeName(held.slavePath()));
        const Run r = run({u"ports"_qs});
        qunsetenv("PENDRAK_EXTRA_PORTS");
        const qint64 pid = holder.processId();
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(r.status, 2);
        QVERIFY2(obeyed(r.errBytes).isEmpty(), qPrintable(obeyed(r.errBytes)));
        QVERIFY2(r.errBytes.startsWith(u"Serial devices that cannot be used:\n    %1: The port is busy: in use by "
                                       u"z\\x1b]0;x\\x07\\x1b[2J, process %2.\n"_qs.arg(held.slavePath())
                                           .arg(pid)
                                           .toUtf8()),
                 r.errBytes.constData());
    }

private:
    static constexpr int kChildDeadlineMs = 20000;

    static QString cliPath() { return QString::fromUtf8(PENDRAK_CLI_PATH); }

    // pendrak-cli as a shell starts it: the built program in a child, with the system's default
    // signal dispositions whatever this process has, `ignored` ignored (as nohup leaves SIGHUP),
    // and standard output or error on the descriptors given (-1: QProcess's own pipe).
    static void prepare(QProcess &child, int ignored = 0, int out = -1, int err = -1)
    {
        child.setChildProcessModifier([ignored, out, err] {
            for (const int number : {SIGHUP, SIGINT, SIGTERM, SIGPIPE})
                ::signal(number, SIG_DFL);
            if (ignored != 0)
                ::signal(ignored, SIG_IGN);
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            if (out >= 0)
                ::dup2(out, STDOUT_FILENO);
            if (err >= 0)
                ::dup2(err, STDERR_FILENO);
        });
    }

    // Waits for the child to end in the event loop, where a simulated modem of the test answers.
    static bool finished(QProcess &child)
    {
        if (child.state() != QProcess::NotRunning) {
            QEventLoop loop;
            connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(kChildDeadlineMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return child.state() == QProcess::NotRunning;
    }

    // The next line the program sends to a modem played by hand, up to its CR.
    static QByteArray nextLine(const PtyPair &modem)
    {
        QByteArray line;
        const QDeadlineTimer deadline(kChildDeadlineMs);
        while (!line.endsWith('\r') && !deadline.hasExpired())
            line += modem.read(1, int(qMax<qint64>(1, deadline.remainingTime())));
        return line;
    }

    // What waits on the modem's side now, without waiting for more.
    static QByteArray waiting(const PtyPair &modem)
    {
        char buffer[512];
        const ssize_t n = ::read(modem.master(), buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    }

    // One line from a pipe, up to its line feed.
    static QByteArray lineFrom(int fd)
    {
        QByteArray line;
        const QDeadlineTimer deadline(kChildDeadlineMs);
        char byte = 0;
        while (!line.endsWith('\n') && !deadline.hasExpired()) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, int(qMax<qint64>(1, deadline.remainingTime()))) == 1 && ::read(fd, &byte, 1) == 1)
                line += byte;
            else if (pfd.revents & POLLHUP)
                break;
        }
        return line;
    }

    // The signals a process catches ("SigCgt") or ignores ("SigIgn"), as /proc says them.
    static quint64 signalSet(qint64 pid, const QByteArray &which)
    {
        QFile status(u"/proc/%1/status"_qs.arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(which + ':'))
                return line.mid(which.size() + 1).trimmed().toULongLong(nullptr, 16);
        }
        return 0;
    }
    static quint64 bit(int signalNumber) { return quint64(1) << (signalNumber - 1); }

    // Bytes of a program or a modem as a failure message shows them: control bytes escaped.
    static QByteArray escaped(const QByteArray &bytes)
    {
        QByteArray shown;
        for (const char byte : bytes) {
            if (byte >= 0x20 && byte < 0x7F && byte != '\\')
                shown += byte;
            else
                shown += "\\x" + QByteArray::number(std::uint8_t(byte), 16).rightJustified(2, '0');
        }
        return shown;
    }

private slots:
    // The terminal closing (SIGHUP), SIGTERM and Ctrl+C from outside end the run after the line
    // being written: the port is closed and its exclusive mode released, the summary so far is
    // printed, and the status is 128 + the signal. A standard error that nobody reads any more
    // kills nothing; a hang-up ignored from the start (nohup) stays ignored.
    void signalsEndTheRunAndReleaseThePort_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("hangUpIgnored"); // SIGHUP ignored at the start, and sent before the signal
        QTest::addColumn<bool>("errorClosed");
        QTest::addColumn<int>("status");
        QTest::newRow("SIGHUP: the terminal closed") << int(SIGHUP) << false << false << 129;
        QTest::newRow("SIGTERM") << int(SIGTERM) << false << false << 143;
        QTest::newRow("SIGINT") << int(SIGINT) << false << false << 130;
        QTest::newRow("SIGHUP, standard error read by nobody") << int(SIGHUP) << false << true << 129;
        QTest::newRow("nohup: SIGHUP ignored, then SIGTERM") << int(SIGTERM) << true << false << 143;
    }

    void signalsEndTheRunAndReleaseThePort()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, hangUpIgnored);
        QFETCH(bool, errorClosed);
        QFETCH(int, status);
        PtyPair silent;
        QVERIFY(silent.isOpen());
        int errorPipe[2] = {-1, -1};
        if (errorClosed) {
            QCOMPARE(::pipe2(errorPipe, O_CLOEXEC), 0);
            ::close(errorPipe[0]);
        }
        QProcess child;
        prepare(child, hangUpIgnored ? SIGHUP : 0, -1, errorPipe[1]);
        child.start(cliPath(),
                    {u"send"_qs, u"--port"_qs, silent.slavePath(), u"--timeout"_qs, u"60"_qs, u"AT+CFUN=1"_qs});
        const bool started = child.waitForStarted(kChildDeadlineMs);
        if (errorPipe[1] >= 0)
            ::close(errorPipe[1]);
        QVERIFY(started);
        // The line on the wire: the port is open and the program waits for the answer.
        QCOMPARE(nextLine(silent), QByteArray("AT+CFUN=1\r"));
        QVERIFY(isExclusive(silent.slavePath())); // what the end must undo, and proof that the check sees it

        // While it waits: the hang-up caught unless ignored from the start, a closed pipe ignored.
        const pid_t pid = pid_t(child.processId());
        QCOMPARE(bool(signalSet(pid, "SigCgt") & bit(SIGHUP)), !hangUpIgnored);
        QCOMPARE(bool(signalSet(pid, "SigIgn") & bit(SIGHUP)), hangUpIgnored);
        QVERIFY(signalSet(pid, "SigCgt") & bit(signalNumber));
        QVERIFY(signalSet(pid, "SigIgn") & bit(SIGPIPE));
        if (hangUpIgnored)
            QCOMPARE(::kill(pid, SIGHUP), 0); // changes nothing
        QCOMPARE(::kill(pid, signalNumber), 0);
        QVERIFY(finished(child));
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), status);
        QCOMPARE(waiting(silent), QByteArray());
        QVERIFY(!isExclusive(silent.slavePath()));
        QVERIFY2(out.contains("AT+CFUN=1") && out.contains("interrupted") && out.contains("\n1 commands: 0 accepted"),
                 escaped(out).constData());
        QCOMPARE(err, errorClosed ? QByteArray() : QByteArray("pendrak-cli: interrupted; the port is closed\n"));
    }

    // A reader of standard output that went away (`pendrak-cli … | head -1`) ends the run as
    // SIGTERM does, with the status a shell shows for SIGPIPE (141): no line goes out after the
    // one whose verdict found nobody to read it, the port is closed and released, and the summary
    // goes to standard error, where it is read. A closed standard error as well kills nothing.
    void aClosedOutputEndsTheRunAndReleasesThePort_data()
    {
        QTest::addColumn<QStringList>("arguments"); // the action first, then all but the port
        QTest::addColumn<int>("readFirst");         // lines answered and read before the reader goes
        QTest::addColumn<bool>("errorClosed");
        QTest::addColumn<QByteArray>("summary"); // the start of standard error; empty: nobody reads it
        const QStringList autoset{u"autoset"_qs, u"--type"_qs, u"25e"_qs, u"--reset-wait"_qs, u"0"_qs};
        QTest::newRow("autoset, after the first verdict")
            << autoset << 1 << false << QByteArray("2 commands: 2 accepted, 0 refused, 0 not answered;");
        QTest::newRow("autoset --json") << autoset + QStringList{u"--json"_qs} << 1 << false
                                        << QByteArray(
                                               "{\"summary\":{\"accepted\":2,\"commands\":2,\"interrupted\":true");
        QTest::newRow("send, before its verdict")
            << QStringList{u"send"_qs, u"AT+CFUN=1"_qs} << 0 << false << QByteArray("1 commands: 1 accepted");
        QTest::newRow("standard error closed too") << autoset << 1 << true << QByteArray();
    }

    void aClosedOutputEndsTheRunAndReleasesThePort()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, readFirst);
        QFETCH(bool, errorClosed);
        QFETCH(QByteArray, summary);
        PtyPair modem;
        QVERIFY(modem.isOpen());
        int outPipe[2] = {-1, -1};
        int errorPipe[2] = {-1, -1};
        QCOMPARE(::pipe2(outPipe, O_CLOEXEC), 0);
        const auto closeReader = qScopeGuard([&] {
            if (outPipe[0] >= 0)
                ::close(outPipe[0]);
        });
        if (errorClosed) {
            QCOMPARE(::pipe2(errorPipe, O_CLOEXEC), 0);
            ::close(errorPipe[0]);
        }
        QProcess child;
        prepare(child, 0, outPipe[1], errorPipe[1]);
        child.start(cliPath(),
                    QStringList{arguments.first(), u"--port"_qs, modem.slavePath(), u"--timeout"_qs, u"60"_qs}
                        + arguments.mid(1));
        const bool started = child.waitForStarted(kChildDeadlineMs);
        for (const int fd : {outPipe[1], errorPipe[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
        QVERIFY(started);

        QByteArray line = nextLine(modem);
        for (int i = 0; i < readFirst; ++i) {
            QVERIFY2(line.endsWith('\r'), escaped(line).constData());
            modem.write("\r\nOK\r\n");
            const QByteArray verdict = lineFrom(outPipe[0]);
            QVERIFY2(verdict.contains("OK") && verdict.endsWith('\n'), escaped(verdict).constData());
            line = nextLine(modem);
        }
        QVERIFY2(line.endsWith('\r'), escaped(line).constData());
        ::close(outPipe[0]); // the reader goes away; the verdict of this line finds nobody
        outPipe[0] = -1;
        modem.write("\r\nOK\r\n");

        QVERIFY(finished(child));
        const QByteArray err = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 128 + SIGPIPE);
        QCOMPARE(waiting(modem), QByteArray()); // no line after it
        QVERIFY(!isExclusive(modem.slavePath()));
        if (!summary.isEmpty()) {
            QVERIFY2(err.startsWith(summary), escaped(err).constData());
            QVERIFY2(err.endsWith("pendrak-cli: interrupted; the port is closed\n"), escaped(err).constData());
        }
    }

    // send --value-from: the secret comes from a file or standard input, never from the command
    // line that every user can read. The modem receives it as the expert panel sends the row with
    // that value; the output and the record show only asterisks. What is not such a value, or
    // not such a command, is refused before anything is sent.
    void aSecretValueFromAFileOrStandardInput_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("source"); // file, stdin, null (empty standard input), terminal, missing, folder
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("sent"); // on the wire; empty: refused, with `said` on standard error
        QTest::addColumn<QString>("said");
        const QString send = u"send"_qs;
        const QString password = u"AT+EGSMTPPW=\""_qs;
        const QString type = u"25e"_qs;
        QTest::newRow("from a file") << send << password << type << u"file"_qs << QByteArray("s3cr\xe2\x82\xact")
                                     << QByteArray("AT+EGSMTPPW=\"s3cr\x80t\"\r") << QString();
        QTest::newRow("from standard input") << send << password << type << u"stdin"_qs << QByteArray("493817\n")
                                             << QByteArray("AT+EGSMTPPW=\"493817\"\r") << QString();
        QTest::newRow("a line ended as on Windows")
            << send << password << type << u"file"_qs << QByteArray("493817\r\n")
            << QByteArray("AT+EGSMTPPW=\"493817\"\r") << QString();
        QTest::newRow("the first line only")
            << send << password << type << u"stdin"_qs << QByteArray("pw one\nnot this\n")
            << QByteArray("AT+EGSMTPPW=\"pw one\"\r") << QString();
        QTest::newRow("1024 bytes and a CR LF")
            << send << password << type << u"file"_qs << QByteArray(1024, 'x') + "\r\n"
            << "AT+EGSMTPPW=\"" + QByteArray(1024, 'x') + "\"\r" << QString();
        QTest::newRow("an empty file") << send << password << type << u"file"_qs << QByteArray() << QByteArray()
                                       << u"value.txt is empty"_qs;
        QTest::newRow("a line end alone") << send << password << type << u"stdin"_qs << QByteArray("\r\n")
                                          << QByteArray() << u"the value in standard input is empty"_qs;
        QTest::newRow("empty standard input") << send << password << type << u"null"_qs << QByteArray() << QByteArray()
                                              << u"the value in standard input is empty"_qs;
        QTest::newRow("a control character")
            << send << password << type << u"file"_qs << QByteArray("49\t3817\n") << QByteArray()
            << u"value.txt holds a control character or a character the modem's code page lacks"_qs;
        QTest::newRow("a character the code page lacks")
            << send << password << type << u"stdin"_qs << QByteArray("\xc5\x81\xc3\xb3\x64\xc5\xba\n") << QByteArray()
            << u"the value in standard input holds a control character or a character the modem's code page lacks"_qs;
        QTest::newRow("not UTF-8") << send << password << type << u"file"_qs << QByteArray("\xe4pfel\n") << QByteArray()
                                   << u"holds a control character"_qs;
        QTest::newRow("a CR after 1024 bytes, then more")
            << send << password << type << u"file"_qs << QByteArray(1024, 'x') + "\ry\n"
            << QByteArray() << u"value.txt is longer than 1024 bytes"_qs;
        QTest::newRow("more than 1024 bytes")
            << send << password << type << u"stdin"_qs << QByteArray(1025, 'x') + '\n'
            << QByteArray() << u"the value in standard input is longer than 1024 bytes"_qs;
        QTest::newRow("no such file") << send << password << type << u"missing"_qs << QByteArray() << QByteArray()
                                      << u"value.txt\": No such file or directory"_qs;
        QTest::newRow("a folder") << send << password << type << u"folder"_qs << QByteArray() << QByteArray()
                                  << u"\": not a regular file"_qs;
        QTest::newRow("standard input is a terminal")
            << send << password << type << u"terminal"_qs << QByteArray() << QByteArray()
            << u"standard input is a terminal, where the value would show as it is typed"_qs;
        QTest::newRow("a command that holds no secret")
            << send << u"AT+EGSMTPUN=\""_qs << type << u"stdin"_qs << QByteArray("493817\n") << QByteArray()
            << u"AT+EGSMTPUN=\" (GenPro25e) takes no secret value; --value-from is for AT+EGSMTPPW=\" (GenPro25e)"_qs;
        QTest::newRow("the password's command on a GenPro24e")
            << send << password << u"24e"_qs << u"stdin"_qs << QByteArray("493817\n") << QByteArray()
            << u"AT+EGSMTPPW=\" (GenPro24e) takes no secret value"_qs;
        QTest::newRow("the value typed as well, masked where refused")
            << send << u"AT+EGSMTPPW=\"493817\""_qs << type << u"stdin"_qs << QByteArray("493817\n") << QByteArray()
            << u"AT+EGSMTPPW=\"******\" (GenPro25e) takes no secret value"_qs;
        QTest::newRow("not for a sequence")
            << u"autoset"_qs << QString() << type << u"stdin"_qs << QByteArray("493817\n") << QByteArray()
            << u"unknown argument: --value-from"_qs;
    }

    void aSecretValueFromAFileOrStandardInput()
    {
        QFETCH(QString, action);
        QFETCH(QString, command);
        QFETCH(QString, type);
        QFETCH(QString, source);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, sent);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString log = dir.filePath(u"session.log"_qs);
        QString from = u"-"_qs;
        PtyPair terminal;
        QProcess child;
        prepare(child);
        if (source == u"file") {
            from = dir.filePath(u"value.txt"_qs);
            QVERIFY(writeFile(from, content));
        } else if (source == u"missing") {
            from = dir.filePath(u"value.txt"_qs);
        } else if (source == u"folder") {
            from = dir.path();
        } else if (source == u"null") {
            child.setStandardInputFile(QProcess::nullDevice());
        } else if (source == u"terminal") {
            child.setStandardInputFile(terminal.slavePath());
        }
        PtyModem modem;
        QStringList arguments{
            action,      u"--port"_qs, modem.slavePath(),  u"--type"_qs, type, u"--timeout"_qs, u"5"_qs,
            u"--log"_qs, log,          u"--value-from"_qs, from};
        if (!command.isEmpty())
            arguments << command;
        child.start(cliPath(), arguments);
        QVERIFY(child.waitForStarted(kChildDeadlineMs));
        if (source == u"stdin") {
            child.write(content);
            child.closeWriteChannel();
        }
        QVERIFY(finished(child));
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        const QByteArray record = readFile(log);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(modem.received(), sent);
        if (sent.isEmpty()) {
            QCOMPARE(child.exitCode(), 2);
            QVERIFY2(err.startsWith("pendrak-cli: ") && err.contains(said.toUtf8()), escaped(err).constData());
            QVERIFY2(out.isEmpty(), escaped(out).constData());
            return;
        }
        QCOMPARE(child.exitCode(), 0);
        const QString value = modem.simulator().state().smtpPassword;
        QCOMPARE(u"AT+EGSMTPPW=\""_qs + value + u"\"\r"_qs, Cp1252::decode(sent));
        const QByteArray masked = "AT+EGSMTPPW=\"" + QByteArray(value.size(), '*') + '"';
        QVERIFY2(out.startsWith(masked + '\n') && out.contains('\n' + masked + ' '),
                 escaped(out).constData()); // echo, verdict
        QVERIFY2(record.contains(" > " + masked + '\n'), escaped(record).constData());
        for (const QByteArray &shown : {out, err, record}) {
            QVERIFY2(!shown.contains(value.toUtf8()) && !shown.contains(Cp1252::encode(value)),
                     escaped(shown).constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
