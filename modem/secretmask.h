#pragma once

#include <QByteArray>
#include <QList>

// Masks secrets (the access code, the SMTP password) in what a modem sends, as it arrives in pieces
// of any size: every byte of every occurrence becomes '*', overlapping occurrences included. A
// secret may be split over two pieces, so a tail that could be a secret's beginning is held back
// until the next piece says whether it is, or until flush(). A byte handed out is never masked
// later, and nothing but such a tail is held.
namespace Modem {

class SecretMask
{
public:
    SecretMask() = default;
    explicit SecretMask(const QList<QByteArray> &secrets);

    // Masks `secret` from now on, in what is held back too; an empty one masks nothing.
    void add(const QByteArray &secret);
    // Takes the next received bytes; returns those that can be shown now, masked.
    QByteArray feed(const QByteArray &bytes);
    // Everything still held back, masked as far as it goes: no more bytes continue it.
    QByteArray flush();

private:
    QList<QByteArray> m_secrets;
    QByteArray m_held;       // as received
    QByteArray m_heldMasked; // the same bytes as they will be shown, as far as known
};

} // namespace Modem
