#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStyle>

#include "languages.h"

// Pictures the program paints itself: the four flags and the maker's logo; and the style's glyphs.
namespace Artwork {

QPixmap flag(I18n::Language language, const QSize &size);
QPixmap logo(const QSize &size);
// The application style's glyph, looked up once per run: each lookup reads image files.
QIcon standardIcon(QStyle::StandardPixmap which);

} // namespace Artwork
