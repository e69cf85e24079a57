/*
 * Builds a Graph request as one line of JSON, leaving the escaping to append_escaped under JSON's
 * rules. Repeated field names are all written, in the order given.
 */
#include "backends/stand_ins/graph_json.h"

#include "backends/text_forms/escaped_text.h"

namespace korvane {

void append_json_string(std::string& out, std::string_view text)
{
    // The two strings pair up by position, so a line feed, third in the first, takes the n.
    static constexpr EscapeRules rules { "\"\\\n\r\t", "\"\\nrt", EscapeRules::OtherControls::AsUnicode };
    out += '"';
    append_escaped(out, text, rules);
    out += '"';
}

std::string graph_request_json(std::string_view path, std::string_view method, const std::vector<GraphField>& fields)
{
    std::string out = "{\"path\":";
    append_json_string(out, path);
    out += ",\"method\":";
    append_json_string(out, method);
    out += ",\"fields\":{";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        append_json_string(out, fields[i].name);
        out += ':';
        append_json_string(out, fields[i].value);
    }
    out += "}}";
    return out;
}

}
