// The settings reader: what it reads, written back and read again, is the same; the settings taken
// from any file follow every rule, and each value that does not is named.
#include "config/settingsfile.h"
#include "config/toolsettings.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SettingsFile::Values read = SettingsFile::read(bytes);
    FUZZ_CHECK(SettingsFile::read(SettingsFile::write(read)) == read);

    const ToolSettings settings = ToolSettings::fromValues(read, QStringLiteral("fuzz.ini"));
    FUZZ_CHECK(settings.valid());
    FUZZ_CHECK(settings.problems.size() <= std::size_t(read.size()));
    return 0;
}
