#pragma once

#include "i18n/phrase.h"

#include <QByteArray>
#include <QString>

// What the program remembers between runs: the folder of the last .gsm file, where the file
// dialogs start. It lives in a file of the program's own in the user's state folder, apart from the
// settings, which are the user's and never written; the file is replaced whole at each change.
// Every value is written percent-encoded, so that no character of a folder's name (a line break,
// "[", "=", NUL) can make another line or key of it.
struct RememberedState {
    QString lastFolder;

    // <state folder>/pendrak/state.ini; empty when the user has no state folder.
    static QString defaultPath();
    // What `path` holds; nothing remembered where it is missing or cannot be read.
    static RememberedState load(const QString &path);
    // Replaces the file at `path` with `state`, making its folder owner-only where it is new. On
    // failure `error` says why and the old file is as it was.
    static bool store(const QString &path, const RememberedState &state, I18n::Phrase *error);

    static QByteArray serialize(const RememberedState &state);
    static RememberedState parse(const QByteArray &bytes);

    // Qt's own file dialog keeps the folders it visited in a file of its own (QtProject.conf); it
    // goes into the program's state folder instead of the settings folder, owner-only.
    static void keepQtStateIn(const QString &path);

    bool operator==(const RememberedState &) const = default;
};
