#include "modem/secretmask.h"

#include <algorithm>
#include <utility>

namespace Modem {

SecretMask::SecretMask(const QList<QByteArray> &secrets)
{
    for (const QByteArray &secret : secrets)
        add(secret);
}

void SecretMask::add(const QByteArray &secret)
{
    if (!secret.isEmpty() && !m_secrets.contains(secret))
        m_secrets.append(secret);
}

QByteArray SecretMask::feed(const QByteArray &bytes)
{
    if (m_secrets.isEmpty() && m_held.isEmpty())
        return bytes;
    const QByteArray received = m_held + bytes;
    QByteArray shown = m_heldMasked + bytes;
    qsizetype held = 0;
    for (const QByteArray &secret : std::as_const(m_secrets)) {
        // One byte on at a time: occurrences may overlap, and each of their bytes is masked.
        for (qsizetype at = received.indexOf(secret); at >= 0; at = received.indexOf(secret, at + 1))
            std::fill_n(shown.begin() + at, secret.size(), '*');
        // The longest tail that is a secret's beginning but not yet the whole of it.
        for (qsizetype length = std::min(secret.size() - 1, received.size()); length > held; --length) {
            if (received.endsWith(QByteArrayView(secret).first(length))) {
                held = length;
                break;
            }
        }
    }
    m_held = received.right(held);
    m_heldMasked = shown.right(held);
    shown.chop(held);
    return shown;
}

QByteArray SecretMask::flush()
{
    m_held.clear();
    return std::exchange(m_heldMasked, {});
}

} // namespace Modem
