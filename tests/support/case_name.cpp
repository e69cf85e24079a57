/*
 * Turns a case's printed text into letters, digits and single underscores in one pass, holding
 * each gap back until a kept character follows.
 */
#include "support/case_name.h"

#include <cctype>

namespace korvane::testing {

std::string PrintedName::identifier(const std::string& text)
{
    auto alphanumeric = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::string name;
    bool gap = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        // A minus right after a letter or digit only separates: 2026-03 gives 2026_03.
        bool const sign = c == '-' && (i == 0 || !alphanumeric(text[i - 1])) && i + 1 < text.size()
            && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (!alphanumeric(c) && !sign) {
            gap = true;
            continue;
        }
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += sign ? "minus_" : std::string(1, c);
    }
    return name;
}

}
