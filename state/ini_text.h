#pragma once

// SimpleIni as the app builds it: bytes kept as they are, its code compiled
// into each file that uses it.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

#include <string>

namespace korvane {

// Appends the text CSimpleIniA::Save() writes for a document loaded and
// changed with the save file's options (UTF-8, quotes, no spaces around '=',
// one value a key, no multi-line values), byte for byte: the file's comment,
// sections and keys in the order they were loaded or added, each with its
// comment, values with blanks at either end in quotes, "\n" line ends. Save()
// sorts linked lists and looks every key up again; this walks each section
// once, some ten times faster on a file with thousands of days.
void append_ini_text(const CSimpleIniA&, std::string& out);

}
