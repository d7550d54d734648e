#pragma once

#include "i18n/phrase.h"
#include "modem/modemtypes.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for.
struct Options {
    enum class Action { Help, Ports, Send, Autoset, SendAll };
    Action action = Action::Help;
    QString port;
    Modem::ModemType type = Modem::GenPro25e; // as the window starts
    bool typeGiven = false;
    bool invert = false;
    bool stopOnError = false;
    bool json = false;
    int timeoutMs = 10000;
    int resetWaitMs = -1; // after a reset; -1: as long as the window's schedule waits
    QString logFile;
    QString argument; // the command of send, the file of send-all
    // send: where the secret value of the command comes from, kept off the command line that every
    // user can read ("-": standard input)
    std::optional<QString> valueFrom;
};

// The options of `arguments` (without the program's name), or why they are wrong.
// The name that calls the action on the command line ("send-all").
QString actionName(Options::Action action);

std::optional<Options> parseOptions(const QStringList &arguments, I18n::Phrase *error);
