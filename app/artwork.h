#pragma once

#include <QPixmap>

#include "languages.h"

// Pictures the program paints itself: the four flags and the maker's logo.
namespace Artwork {

QPixmap flag(I18n::Language language, const QSize &size);
QPixmap logo(const QSize &size);

} // namespace Artwork
