// Both programs turn core dumps off before anything else: the core of a process that held the
// SMTP password holds it too. Each runs as a child that would be allowed to dump a core (its limit
// raised before it starts), and its limit is read once it has answered, before it is reaped.
#include "support/testenvironment.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kDeadlineMs = 20000;

struct Ended {
    QByteArray output;
    QByteArray limit; // the soft and the hard limit of core files, as /proc says them
    int status = -1;
};

// Runs `program` with the core-file limit `limit` (both soft and hard) and takes what it printed,
// and its core-file limit once its output has ended: at its exit, or as a zombie not yet reaped.
Ended runWithCoreLimit(const QByteArray &program, const QList<QByteArray> &arguments, rlim_t limit)
{
    Ended ended;
    // Everything the child needs is made before the fork: after it, only system calls.
    QList<QByteArray> words{program};
    words += arguments;
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return ended;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit allowed{limit, limit};
        if (::setrlimit(RLIMIT_CORE, &allowed) != 0 || ::dup2(out[1], STDOUT_FILENO) < 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (child < 0) {
        ::close(out[0]);
        return ended;
    }
    const QDeadlineTimer deadline(kDeadlineMs);
    char buffer[4096];
    while (!deadline.hasExpired()) {
        pollfd pfd{out[0], POLLIN, 0};
        if (::poll(&pfd, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0)
            ended.output.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    QFile limits(u"/proc/%1/limits"_qs.arg(child));
    if (limits.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : limits.readAll().split('\n')) {
            if (line.startsWith("Max core file size")) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                if (fields.size() >= 6)
                    ended.limit = fields[4] + ' ' + fields[5];
            }
        }
    }
    int status = 0;
    if (!deadline.hasExpired() || ::kill(child, SIGKILL) == 0) {
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return ended;
}

} // namespace

class TestCoreDumps : public QObject
{
    Q_OBJECT

private slots:
    void noCoreOfEitherProgram_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QByteArray>("said"); // the start of what it prints
        QTest::addColumn<bool>("turnsThemOff");
        QTest::newRow("pendrak --version")
            << QByteArray(PENDRAK_PATH) << QList<QByteArray>{"--version"} << QByteArray("pendrak ") << true;
        QTest::newRow("pendrak-cli --help")
            << QByteArray(PENDRAK_CLI_PATH) << QList<QByteArray>{"--help"} << QByteArray("Usage:\n") << true;
        // The check's own proof: a program that leaves the limit as it found it shows it.
        QTest::newRow("echo") << QByteArray("/bin/echo") << QList<QByteArray>{"hello"} << QByteArray("hello\n")
                              << false;
    }

    void noCoreOfEitherProgram()
    {
        QFETCH(QByteArray, program);
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QByteArray, said);
        QFETCH(bool, turnsThemOff);
        rlimit own{};
        QCOMPARE(::getrlimit(RLIMIT_CORE, &own), 0);
        // Root may raise the limit; anyone else up to their hard limit.
        const rlim_t allowed = ::geteuid() == 0 ? RLIM_INFINITY : own.rlim_max;
        if (allowed == 0)
            QSKIP("this user may not dump cores at all");
        const Ended ended = runWithCoreLimit(program, arguments, allowed);
        QCOMPARE(ended.status, 0);
        QVERIFY2(ended.output.startsWith(said), ended.output.toPercentEncoding(" \n").constData());
        const QByteArray before = allowed == RLIM_INFINITY
                                      ? QByteArray("unlimited unlimited")
                                      : QByteArray::number(allowed) + ' ' + QByteArray::number(allowed);
        QCOMPARE(ended.limit, turnsThemOff ? QByteArray("0 0") : before);
    }
};

QTEST_GUILESS_MAIN(TestCoreDumps)
#include "test_coredumps.moc"
