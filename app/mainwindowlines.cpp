// The lines of the technician's own: the free line below the answer display and the expert panel's
// Send, each showing the modem's verdict on its latest line where it was sent from.

#include "app/artwork.h"
#include "app/mainwindow.h"
#include "app/singlelinevalidator.h"
#include "app/stepverdicts.h"
#include "modem/linetosend.h"
#include "ui_mainwindow.h"

#include <QAction>

using I18n::ProgramText;
using Outcome = Modem::LineVerdict::Outcome;

namespace {

QIcon glyphOf(Outcome outcome)
{
    using Artwork::Glyph;
    switch (outcome) {
    case Outcome::Accepted:
        return Artwork::glyph(Glyph::Done);
    case Outcome::Refused:
        return Artwork::glyph(Glyph::Refused);
    case Outcome::NoAnswer:
        return Artwork::glyph(Glyph::Unanswered);
    case Outcome::Waiting:
        break;
    }
    return Artwork::glyph(Glyph::Pending);
}

} // namespace

void MainWindow::setupFreeLine()
{
    // The same rules as every field: nothing typed or pasted brings a control character in.
    m_freeLineValidator = new SingleLineValidator(ui->freeLineField);
    m_freeLineVerdict = ui->freeLineField->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_freeLineVerdict->setObjectName(QStringLiteral("freeLineVerdict"));
    m_freeLineVerdict->setVisible(false);
    // The glyph is the last line's: beside a line being typed or recalled it would read as that one's.
    connect(ui->freeLineField, &QLineEdit::textEdited, m_freeLineVerdict, [this] { m_freeLineVerdict->setVisible(false); });
}

void MainWindow::forgetLineVerdicts()
{
    m_freeLineSent = -1;
    m_expertSent = -1;
    m_freeLineVerdict->setVisible(false);
    ui->sendButton->setIcon(QIcon());
    ui->sendButton->setToolTip({});
}

bool MainWindow::sendTypedLine(const QString &text)
{
    const std::optional<Modem::LineToSend> line = Modem::lineFromTyped(text, m_table, m_modemType);
    if (!line) { // a character the modem's code page lacks would reach it as another one
        showHeldAnswer();
        m_answers->appendNote(I18n::Phrase(ProgramText::NotSendable, {text}).in(m_language),
                              AnswerDisplay::Note::Problem);
        m_freeLineVerdict->setVisible(false);
        return false;
    }
    for (const QByteArray &secret : line->secrets)
        m_answerMask.add(secret);
    // The line is the user's own: no step's.
    m_verdicts->stepBegins();
    m_answers->showEnd();
    if (!m_link->send(text))
        return false; // the next poll finds the line lost
    m_freeLineSent = m_verdicts->lineSent(line->bytes, line->shown);
    showVerdictOf(m_freeLineSent);
    return true;
}

void MainWindow::onLineDecided(int line)
{
    if (const Modem::LineVerdict &verdict = m_verdicts->verdictOf(line); verdict.outcome == Outcome::Refused)
        m_answers->markRefusal(verdict.code);
    if (line == m_freeLineSent || line == m_expertSent)
        showVerdictOf(line);
}

void MainWindow::showVerdictOf(int line)
{
    if (line < 0)
        return;
    const Modem::LineVerdict &verdict = m_verdicts->verdictOf(line);
    QString tip = m_verdicts->shownOf(line);
    if (verdict.outcome != Outcome::Waiting) {
        tip += u" \u2014 "_qs
               + (verdict.code.isEmpty() ? I18n::programText(m_language, ProgramText::NoAnswer) : verdict.code);
    }
    if (line == m_freeLineSent) {
        m_freeLineVerdict->setIcon(glyphOf(verdict.outcome));
        m_freeLineVerdict->setToolTip(tip);
        m_freeLineVerdict->setVisible(true);
    }
    if (line == m_expertSent) {
        ui->sendButton->setIcon(glyphOf(verdict.outcome));
        ui->sendButton->setToolTip(tip);
    }
}
