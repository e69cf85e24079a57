#pragma once

#include "state/ini_document.h"

#include <string>

namespace korvane {

// Appends the document's text as the save file has always been written, byte
// for byte: the file's comment, sections and keys in the order they were read
// or added (keys before any section first), each with its comment, values
// with blanks at either end in quotes, "\n" line ends. A value in quotes of
// its own is written in one more pair, so that it reads back as it was.
void append_ini_text(const IniDocument&, std::string& out);

}
