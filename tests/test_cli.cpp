#include "clirun.h"
#include "commandtable.h"
#include "filecontent.h"
#include "modemtypes.h"
#include "ptymodem.h"
#include "sequencecommands.h"
#include "serialport.h"
#include "testenvironment.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A run of pendrak-cli in this process: its status and what it printed.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

QString contentOf(std::FILE *file)
{
    std::rewind(file);
    QByteArray bytes;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, qsizetype(n));
    std::fclose(file);
    return QString::fromLocal8Bit(bytes);
}

Run run(const QStringList &arguments)
{
    std::FILE *out = std::tmpfile();
    std::FILE *err = std::tmpfile();
    Run result;
    result.status = runCommandLine(arguments, out, err);
    result.out = contentOf(out);
    result.err = contentOf(err);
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
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("pauses");
        QTest::newRow("Autoset 24e") << Modem::Sequence::Autoset << 0 << QList<int>{3900, 3900};
        QTest::newRow("Autoset 25e: no SMS control row") << Modem::Sequence::Autoset << 1 << QList<int>{4800, 3900};
        QTest::newRow("Send All 24e") << Modem::Sequence::SendAll << 0 << QList<int>{3800, 3800};
        QTest::newRow("Send All 25e") << Modem::Sequence::SendAll << 1 << QList<int>{4600, 3800};
    }

    void resetsWaitAsTheWindowDoes()
    {
        QFETCH(Modem::Sequence, sequence);
        QFETCH(int, type);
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
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
