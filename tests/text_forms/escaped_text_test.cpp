/*
 * Checks backslash escaping under three sets of rules: first the exact text written for each,
 * then, for two of them, that reading back restores every byte and that escapes outside the rules
 * are refused.
 */
#include "backends/text_forms/escaped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// The two strings pair up by position: a tab, first in one, is written as a backslash and the t
// that is first in the other.
constexpr EscapeRules fields { "\t\n\r\\", "tnr\\" };
constexpr EscapeRules quotes { "\r\n\t\"\\", "rnt\"\\" };
constexpr EscapeRules json { "\"\\\n\r\t", "\"\\nrt", EscapeRules::OtherControls::AsUnicode };

TEST(EscapedText, EachFormatEscapesItsOwnCharactersAndLeavesTheRest)
{
    struct Case {
        const EscapeRules& rules;
        std::string text;
        std::string written;
    };
    // Built from single characters because a string literal would end at the zero byte.
    std::string const controls { '\x01', '\x1f', '\x7f', '\0' };
    for (auto const& c : std::vector<Case> {
             { fields, "", "" },
             { fields, "a\tb\nc\rd\\e", "a\\tb\\nc\\rd\\\\e" },
             { fields, "say \"hi\" " + controls, "say \"hi\" " + controls },
             { quotes, "say \"hi\"\r\n\t\\", "say \\\"hi\\\"\\r\\n\\t\\\\" },
             { quotes, controls + "Ünïcödé", controls + "Ünïcödé" },
             { json, "say \"hi\"\r\n\t\\", "say \\\"hi\\\"\\r\\n\\t\\\\" },
             { json, controls + "é", "\\u0001\\u001f\x7f\\u0000é" },
         }) {
        std::string out = "kept:";
        append_escaped(out, c.text, c.rules);
        EXPECT_EQ(out, "kept:" + c.written) << ::testing::PrintToString(c.text);
    }
}

TEST(EscapedText, ReadsBackWhatItWroteAndRefusesAnyOtherEscape)
{
    std::string const every_byte = [] {
        std::string text;
        for (int c = 0; c < 256; ++c)
            text += static_cast<char>(c);
        // Adds two backslashes and a t, written as four backslashes and a t; a reader that paired
        // them wrongly would see a tab.
        return text + "\\\\t";
    }();
    for (auto const* rules : { &fields, &quotes }) {
        std::string written;
        append_escaped(written, every_byte, *rules);
        EXPECT_EQ(unescaped(written, *rules), every_byte);
    }
    for (std::string broken : { "ends in \\", "\\q", "\\\"", "\\u0001", "\\T" })
        EXPECT_EQ(unescaped(broken, fields), std::nullopt) << broken;
}

}
}
