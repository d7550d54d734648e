#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the modem's commands and of .gsm files.
// Every byte 0x00-0xFF decodes to exactly one character (the five bytes the code page leaves
// undefined map to the C1 controls of the same value), so decode followed by encode gives back
// the bytes unchanged. A character the code page cannot hold encodes as '?'.
namespace Cp1252 {

QString decode(const QByteArray &bytes);
QByteArray encode(QStringView text);

} // namespace Cp1252
