// The .gsm reader: whatever loads saves to bytes that load to the same set, and reading the bytes
// in pieces of any size gives what reading them whole gives.
#include "config/configfile.h"
#include "fuzzcheck.h"

#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Hands out the bytes a few at a time, as a slow device would.
class Trickle : public QIODevice
{
public:
    Trickle(const QByteArray &bytes, qint64 piece)
        : m_bytes(bytes)
        , m_piece(piece)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min({maxSize, m_piece, qint64(m_bytes.size()) - m_at});
        std::copy_n(m_bytes.constData() + m_at, n, data);
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_piece;
    qint64 m_at = 0;
};

std::optional<ConfigurationSet> readAll(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ConfigFile::read(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ConfigurationSet> whole = readAll(bytes);

    Trickle trickle(bytes, 1 + qint64(size % 7));
    const std::optional<ConfigurationSet> pieces = ConfigFile::read(trickle);
    FUZZ_CHECK(whole.has_value() == pieces.has_value());
    if (!whole)
        return 0;
    FUZZ_CHECK(*whole == *pieces);

    const QByteArray saved = ConfigFile::serialize(*whole);
    const std::optional<ConfigurationSet> again = readAll(saved);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *whole);
    FUZZ_CHECK(ConfigFile::serialize(*again) == saved);
    return 0;
}
