#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The AT dialect of the GenPro modems: echoes what it receives, answers each command line (ended
// by CR) with OK or ERROR, keeps what the set commands write and reports it to the queries. The
// checks a technician types first (AT, ATI, signal, SIM, registration, operator) are answered as
// by a GSM module with its SIM ready, registered on its home network.
// It answers with words (ATV1, the default) or with numbers (ATV0), as ITU-T V.250 describes.
// Tests and the command may have it refuse chosen command lines or leave them unanswered.
class GenProSimulator
{
public:
    struct State {
        bool numericAnswers = false; // ATV0
        bool smsControlMode = false;
        QString accessCode;
        QString identity;
        std::array<QString, 5> phoneNumbers;
        std::array<QString, 3> channelConfig; // "1,00005,"O","S"" and the like
        std::array<QString, 3> smsTexts;
        std::array<QString, 3> phoneLists;
        QString smtpPort = QStringLiteral("25");
        QString smtpHost, smtpSender, smtpSenderName, smtpUser, smtpPassword;
        int resets = 0;

        bool operator==(const State &) const = default;
    };

    explicit GenProSimulator(QString model = QStringLiteral("GenPro25e"));

    // Takes received bytes; returns what the modem sends back.
    QByteArray feed(const QByteArray &bytes);

    const State &state() const { return m_state; }
    // Complete command lines received so far, as text, the refused and unanswered ones too.
    const QStringList &commands() const { return m_commands; }

    // A command line that the pattern `glob` matches as a whole (`*` any text, `?` one character,
    // every other character itself) is answered with the final result code `finalCode` and not
    // carried out. When several patterns match a line, the one given first decides.
    void refuse(const QString &glob, const QByteArray &finalCode = QByteArrayLiteral("ERROR"));
    // A command line that `glob` matches is echoed and gets no answer at all.
    void silence(const QString &glob);
    // Answers with numbers (ATV0) or words (ATV1); the command line can switch it too.
    void setNumeric(bool numeric) { m_state.numericAnswers = numeric; }

    // Whether `code` is a final result code that tells a command was not carried out: ERROR,
    // NO CARRIER, BUSY, NO ANSWER, NO DIALTONE, or +CME ERROR: / +CMS ERROR: with its error.
    static bool isRefusalCode(const QByteArray &code);

private:
    struct Verdict {
        QString glob;
        std::optional<QByteArray> finalCode; // none: no answer at all
    };

    QByteArray answer(const QString &line);

    QString m_model;
    State m_state;
    QByteArray m_line;
    QStringList m_commands;
    std::vector<Verdict> m_verdicts;
};
