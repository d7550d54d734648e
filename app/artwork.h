#pragma once

#include <QIcon>
#include <QPixmap>

#include "i18n/languages.h"

// Pictures the program paints itself (the four flags), and the maker's logo, the button glyphs and
// the window icon drawn for it, which it carries as plain pixels in its resources.
namespace Artwork {

// A step button shows Pending until its step is done, then where the modem's answers put it:
// Done (accepted), Refused, or Unanswered.
enum class Glyph {
    Connect,
    Disconnect,
    SendAll,
    Load,
    Save,
    Done,
    Confirm,
    Cancel,
    Info,
    Pending,
    Refused,
    Unanswered
};
inline constexpr Glyph AllGlyphs[]
    = {Glyph::Connect, Glyph::Disconnect, Glyph::SendAll, Glyph::Load,    Glyph::Save,    Glyph::Done,
       Glyph::Confirm, Glyph::Cancel,     Glyph::Info,    Glyph::Pending, Glyph::Refused, Glyph::Unanswered};

QPixmap flag(I18n::Language language, const QSize &size);
// The maker's logo at a size a window shows it (data/logo), the same on every machine; null at
// any other size.
QPixmap logo(const QSize &size);
// A button glyph at its size and at twice it; the disabled look is the one QIcon derives. Made once
// per run.
QIcon glyph(Glyph which);
// The size a glyph is drawn for: the info button's is larger than the others'.
QSize glyphSize(Glyph which);
// The program's icon, 48 px, for its windows.
QIcon windowIcon();

} // namespace Artwork
