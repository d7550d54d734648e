/*
 * Turns each kind of message into a Record and passes it to show, the one place where a box is
 * opened. show logs the record first, then looks for an answer given in advance, and opens a
 * window only when there is none. The queued answers, the standing answer and the log are shared
 * by all boxes of the process, so what one caller leaves there affects the next box, whichever it
 * is.
 */
#include "app/messagebox.h"

#include "app/appinfo.h"

#include <QPushButton>

namespace MessageBox {
namespace {

QList<Button> g_nextAnswers;
std::optional<Button> g_fallbackAnswer;
// Grows by one with every box, also those really shown, until takeRecords empties it.
QList<Record> g_records;

Button show(QWidget *parent, const Record &record, QMessageBox::StandardButtons buttons)
{
    g_records.append(record);
    // A queued answer goes before the standing one and is used up: with No queued and Yes
    // standing, the first box gets No and the next ones Yes.
    if (!g_nextAnswers.isEmpty())
        return g_nextAnswers.takeFirst();
    if (g_fallbackAnswer)
        return *g_fallbackAnswer;
    QMessageBox box(record.icon, record.title, record.text, buttons, parent);
    box.setInformativeText(record.informativeText);
    box.setWindowModality(Qt::ApplicationModal);
    if (record.offer.isEmpty())
        return Button(box.exec());
    // Enter, Escape and closing the box keep their meaning beside the offer: its first standard button.
    QAbstractButton *standard = box.buttons().value(0);
    box.setDefaultButton(qobject_cast<QPushButton *>(standard));
    box.setEscapeButton(standard);
    // Added only after the standard button was looked up, so that buttons() held standard ones
    // alone.
    QAbstractButton *offer = box.addButton(record.offer, QMessageBox::ActionRole);
    box.exec();
    // A custom button has no standard value, so the click is compared by pointer. Offer stays
    // unambiguous because no box here asks for Apply among its standard buttons.
    return box.clickedButton() == offer ? Offer : box.standardButton(box.clickedButton());
}

const QString kMaker = QStringLiteral("QUARVEL");

} // namespace

void setNextAnswer(Button answer) { g_nextAnswers.append(answer); }
void setFallbackAnswer(std::optional<Button> answer) { g_fallbackAnswer = answer; }

QList<Record> takeRecords() { return std::exchange(g_records, {}); }

bool noPort(QWidget *parent, const QString &text, const QString &details, const QString &demoOffer)
{
    return show(parent, {QMessageBox::Information, kMaker, text, details, demoOffer}, QMessageBox::Ok) == Offer;
}

void portNotOpened(QWidget *parent, const QString &reason)
{
    show(parent, {QMessageBox::NoIcon, QStringLiteral("ERROR"), QStringLiteral("CreateFile failed!"), reason},
         QMessageBox::Ok);
}

void connectionLost(QWidget *parent, const QString &text)
{
    show(parent, {QMessageBox::Warning, kMaker, text, {}}, QMessageBox::Ok);
}

void fileError(QWidget *parent, const QString &message)
{
    show(parent, {QMessageBox::Critical, QString::fromUtf16(AppInfo::Title), message, {}}, QMessageBox::Ok);
}

bool confirmDelete(QWidget *parent, const QString &text)
{
    // Any answer but Yes, a prepared one included, leaves the number undeleted.
    return show(parent, {QMessageBox::Question, kMaker, text, {}}, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void demoFailed(QWidget *parent, const I18n::Phrase &reason, I18n::Language language)
{
    show(parent,
         {QMessageBox::Critical, QString::fromUtf16(AppInfo::Title),
          I18n::programText(language, I18n::ProgramText::DemoCannotStart), reason.in(language)},
         QMessageBox::Ok);
}

void settingWithheld(QWidget *parent, const I18n::Phrase &why, I18n::Language language)
{
    show(parent, {QMessageBox::Warning, QString::fromUtf16(AppInfo::Title), why.in(language), {}}, QMessageBox::Ok);
}

void settingsWarning(QWidget *parent, const I18n::Phrases &problems, I18n::Language language)
{
    // Returning before show means no record is made and no queued answer is used up.
    if (problems.empty())
        return;
    show(parent,
         {QMessageBox::Warning, QString::fromUtf16(AppInfo::Title),
          I18n::programText(language, I18n::ProgramText::SettingsNeedAttention), I18n::linesIn(problems, language)},
         QMessageBox::Ok);
}

} // namespace MessageBox
