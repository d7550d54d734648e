#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// The AT dialect of the GenPro modems: echoes what it receives, answers each command line (ended
// by CR) with OK or ERROR, keeps what the set commands write and reports it to the queries.
class GenProSimulator
{
public:
    struct State {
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
    };

    explicit GenProSimulator(QString model = QStringLiteral("GenPro25e"));

    // Takes received bytes; returns what the modem sends back.
    QByteArray feed(const QByteArray &bytes);

    const State &state() const { return m_state; }
    // Complete command lines received so far, as text.
    const QStringList &commands() const { return m_commands; }

private:
    QByteArray answer(const QString &line);

    QString m_model;
    State m_state;
    QByteArray m_line;
    QStringList m_commands;
};
