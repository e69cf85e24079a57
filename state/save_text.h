#pragma once

#include "platform/result.h"

#include <string>

namespace korvane {

// The text of a stored file as the INI reader takes it, or why it cannot be
// read whole: a file saved as UTF-16 with a byte order mark is turned into
// UTF-8; a NUL byte, an odd UTF-16 length or a lone surrogate makes it unreadable.
ErrorOr<std::string> whole_text(std::string bytes);

}
