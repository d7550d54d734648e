// The settings reader: what it reads, written back and read again, is the same; the settings taken
// from any file follow every rule, and each value that does not is named.
#include "fuzzcheck.h"
#include "settingsfile.h"
#include "toolsettings.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QSettings::SettingsMap read;
    FUZZ_CHECK(SettingsFile::read(in, read));

    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    FUZZ_CHECK(SettingsFile::write(out, read));
    out.close();
    out.open(QIODevice::ReadOnly);
    QSettings::SettingsMap again;
    FUZZ_CHECK(SettingsFile::read(out, again));
    FUZZ_CHECK(again == read);

    const ToolSettings settings = ToolSettings::fromValues(read, QStringLiteral("fuzz.ini"));
    FUZZ_CHECK(settings.valid());
    FUZZ_CHECK(settings.problems.size() <= read.size());
    return 0;
}
