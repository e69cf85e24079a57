#pragma once

#include "platform/facebook.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A text as a JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);

// One Graph request as a JSON object on one line, as the wall post's
// stand-ins keep it in their outbox.
std::string graph_request_json(std::string_view path, std::string_view method, const std::vector<GraphField>&);

}
