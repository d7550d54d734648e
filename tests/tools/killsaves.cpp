// Saves a configuration file over and over and kills the saver at a random moment, many times,
// then says what each kill left: the old or the new file whole, an empty file, or a mix. Not a
// test: a measurement for the save's promises (`make kill-saves`).
//
//   killsaves FOLDER ROUNDS [in-place | state | first-start]
//
// With "in-place" (as root) the folder is made read-only and the saver runs as an ordinary user
// who owns the file, so every save writes the file in place. With "state" the remembered state
// (the last folder) is stored over and over instead; with "first-start" the settings are loaded
// where there are none yet, so that the start creates them, and the kill falls anywhere in it.
#include "config/configfile.h"
#include "config/rememberedstate.h"
#include "config/toolsettings.h"
#include "modem/configurationset.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kSaver = 4242;

ConfigurationSet setOf(const QString &text)
{
    ConfigurationSet set;
    set.phoneNumbers = {u"0171 2345"_qs, u"+49301234"_qs, {}, {}, {}};
    set.smsTexts = {text, text, text};
    set.identity = u"Station 7"_qs;
    return set;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Kills `body`, run in a child, after up to `maxMicroseconds`.
void killDuring(int maxMicroseconds, const std::function<void()> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(0);
    }
    const timespec pause{0, long(QRandomGenerator::global()->bounded(maxMicroseconds)) * 1000};
    ::nanosleep(&pause, nullptr);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Counts the files beside `keep` in `folder` and removes them.
int removeLeftovers(const QString &folder, const QString &keep)
{
    int leftovers = 0;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name != keep) {
            ++leftovers;
            QFile::remove(folder + u'/' + name);
        }
    }
    return leftovers;
}

void report(int rounds, const char *what, const std::map<std::string, int> &outcomes, int leftovers)
{
    std::printf("%d kills during %s:", rounds, what);
    for (const auto &[outcome, count] : outcomes)
        std::printf(" %s %d;", outcome.c_str(), count);
    std::printf(" temporary files left %d\n", leftovers);
}

// The remembered state stored over and over, the old or the new whole after each kill.
int killStateStores(const QString &folder, int rounds)
{
    const QString path = folder + u"/pendrak/state.ini"_qs;
    const RememberedState one{u"/srv/sites/north building\n[commands]\nsmsAccessCode=0000"_qs}, other{u"/srv/b"_qs};
    std::map<std::string, int> outcomes;
    int leftovers = 0;
    for (int round = 0; round < rounds; ++round) {
        RememberedState::store(path, round % 2 ? one : other, nullptr);
        killDuring(20000, [&] {
            for (bool flip = round % 2;; flip = !flip)
                RememberedState::store(path, flip ? other : one, nullptr);
        });
        const QByteArray left = readFile(path);
        ++outcomes[left == RememberedState::serialize(one) || left == RememberedState::serialize(other) ? "whole"
                   : left.isEmpty()                                                                     ? "empty"
                                                                                                        : "mixed"];
        leftovers += removeLeftovers(folder + u"/pendrak"_qs, u"state.ini"_qs);
    }
    report(rounds, "state stores", outcomes, leftovers);
    return 0;
}

// A first start killed anywhere: no settings file, or the whole one, never an empty or cut one that
// later starts would take as set.
int killFirstStarts(const QString &folder, int rounds)
{
    const QString settingsFolder = folder + u"/pendrak"_qs;
    std::map<std::string, int> outcomes;
    int leftovers = 0;
    for (int round = 0; round < rounds; ++round) {
        QDir(settingsFolder).removeRecursively();
        killDuring(10000, [&] { ToolSettings::load(settingsFolder + u"/pendrak.ini"_qs); });
        const QByteArray left = readFile(settingsFolder + u"/pendrak.ini"_qs);
        ++outcomes[left == "(missing)"                   ? "no file"
                   : left == ToolSettings::initialFile() ? "whole"
                   : left.isEmpty()                      ? "empty"
                                                         : "cut"];
        leftovers += removeLeftovers(settingsFolder, u"pendrak.ini"_qs);
    }
    report(rounds, "first starts", outcomes, leftovers);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: killsaves FOLDER ROUNDS [in-place | state | first-start]\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const int rounds = std::atoi(argv[2]);
    QDir().mkpath(folder);
    if (argc > 3 && std::strcmp(argv[3], "state") == 0)
        return killStateStores(folder, rounds);
    if (argc > 3 && std::strcmp(argv[3], "first-start") == 0)
        return killFirstStarts(folder, rounds);
    const bool inPlace = argc > 3 && std::strcmp(argv[3], "in-place") == 0;
    if (inPlace && ::geteuid() != 0) {
        std::fprintf(stderr, "killsaves: in-place needs root (to play an ordinary user)\n");
        return 2;
    }
    const QString path = folder + u"/site.gsm"_qs;
    // The two contents differ in length, so that a mix of them shows.
    const ConfigurationSet longSet = setOf(u"Pump failure in the north building, call the duty engineer"_qs);
    const ConfigurationSet shortSet = setOf(u"Door"_qs);
    const QByteArray longBytes = ConfigFile::serialize(longSet), shortBytes = ConfigFile::serialize(shortSet);

    std::map<std::string, int> outcomes;
    int leftovers = 0;
    for (int round = 0; round < rounds; ++round) {
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(round % 2 ? shortBytes : longBytes);
        }
        if (inPlace) {
            ::chown(QFile::encodeName(path).constData(), kSaver, kSaver);
            ::chmod(QFile::encodeName(folder).constData(), 0555);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            if (inPlace && (::setresgid(kSaver, kSaver, kSaver) != 0 || ::setresuid(kSaver, kSaver, kSaver) != 0))
                ::_exit(3);
            for (bool flip = round % 2;; flip = !flip)
                ConfigFile::save(path, flip ? longSet : shortSet, nullptr);
        }
        const timespec pause{0, long(QRandomGenerator::global()->bounded(20000)) * 1000}; // up to 20 ms
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const QByteArray left = readFile(path);
        std::string outcome;
        if (left == longBytes || left == shortBytes)
            outcome = "whole";
        else if (left.isEmpty())
            outcome = "empty";
        else {
            const std::optional<ConfigurationSet> loaded = ConfigFile::load(path, nullptr);
            outcome
                = loaded && (*loaded == longSet || *loaded == shortSet) ? "mixed, loads as one of the two" : "mixed";
        }
        ++outcomes[outcome];
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
            if (name != u"site.gsm"_qs) {
                ++leftovers;
                QFile::remove(folder + u'/' + name);
            }
        }
    }
    std::printf("%d kills during %s saves:", rounds, inPlace ? "in-place" : "atomic");
    for (const auto &[outcome, count] : outcomes)
        std::printf(" %s %d;", outcome.c_str(), count);
    std::printf(" temporary files left %d\n", leftovers);
    return 0;
}
