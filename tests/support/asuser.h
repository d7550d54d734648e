#pragma once

#include <QByteArray>

#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Users that exist for the file tests only: ids with no account, so that nothing of theirs is
// touched. The tests that need them run as root, which can become them.
constexpr uid_t kSaver = 4242;
constexpr uid_t kStranger = 4243;

inline bool canBecomeOtherUsers() { return ::geteuid() == 0; }

// Runs `body` in a child process that is wholly `uid` (user, group, no other groups) when the test
// runs as root, as the test's own user otherwise, and returns what it returned; "child failed" if
// it ended otherwise. Nothing the child does to its ids reaches the test.
inline QByteArray runAs(uid_t uid, const std::function<QByteArray()> &body)
{
    int out[2];
    if (::pipe(out) != 0)
        return QByteArrayLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (canBecomeOtherUsers()
            && (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
            ::_exit(2);
        const QByteArray result = body();
        qsizetype done = 0;
        while (done < result.size()) {
            const ssize_t n = ::write(out[1], result.constData() + done, size_t(result.size() - done));
            if (n <= 0)
                ::_exit(3);
            done += n;
        }
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            result.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : QByteArrayLiteral("child failed");
}
