#pragma once

#include "languages.h"

#include <QString>

// Texts the program says beyond the window's own tables (the command line's output, so far), each
// in the four languages, chosen like the others.
namespace I18n {

enum class AddedText {
    Usage,       // pendrak --help; %1 the program's name
    FileVersion, // the version record's labels
    ProductVersion,
    Count
};

QString addedText(Language language, AddedText text);

} // namespace I18n
