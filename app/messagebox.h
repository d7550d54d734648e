#pragma once

#include "i18n/phrase.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The tool's message boxes, in one place. Each is application-modal and keeps the caption, icon
// and buttons the tool has always shown.
//
// Tests give the answers of the next boxes in advance (setNextAnswer), or one answer for every box
// (setFallbackAnswer); such a box is then not shown but still recorded, so that a test reads what
// it would have said and never waits for a window.
namespace MessageBox {

using Button = QMessageBox::StandardButton;

struct Record {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString informativeText;
    QString offer = {}; // the caption of a button beside the standard ones, if the box has one
};

// The answer of a box's offer, the button beside its standard ones.
constexpr Button Offer = QMessageBox::Apply;

void setNextAnswer(Button answer);
void setFallbackAnswer(std::optional<Button> answer);
// The boxes shown or answered since the last call, oldest first.
QList<Record> takeRecords();

// No serial port found; `text` is the no-port message in the current language.
// `details` names the serial devices that exist but cannot be used, and why. A box given a
// `demoOffer` offers it beside OK (trying the program with the simulated modem); true if taken.
bool noPort(QWidget *parent, const QString &text, const QString &details = {}, const QString &demoOffer = {});
// A port could not be opened ("CreateFile failed!", as the tool has always said it); `reason` says
// why (empty when nothing was selected).
void portNotOpened(QWidget *parent, const QString &reason);
// The line to the modem was lost; `text` in the current language.
void connectionLost(QWidget *parent, const QString &text);
// A file could not be read or written: a configuration file, the saved answers, the session record.
void fileError(QWidget *parent, const QString &message);
// True if the user answers Yes to the delete question `text`.
bool confirmDelete(QWidget *parent, const QString &text);
// The demo (pendrak --demo) could not start its simulated modem; `reason` says why.
void demoFailed(QWidget *parent, const I18n::Phrase &reason, I18n::Language language);
// A command of the expert panel not sent, since the setting it carries could not be read.
void settingWithheld(QWidget *parent, const I18n::Phrase &why, I18n::Language language);
// What was found wrong with the settings file and its values, one line each.
void settingsWarning(QWidget *parent, const I18n::Phrases &problems, I18n::Language language);

} // namespace MessageBox
