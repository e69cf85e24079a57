#include "backends/shared/graph_json.h"

#include <cstdio>

namespace korvane {

namespace {

void append_json_string(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        auto const byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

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
