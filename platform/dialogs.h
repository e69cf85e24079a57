#pragma once

#include <string_view>

namespace korvane {

enum class MessageKind {
    Modal,        // the frame loop waits until the user closes it
    Asynchronous, // shown over the app, which goes on running
};

// Message boxes and the integer question. A question's answer comes back
// later as an event with the identifier returned here.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void show_message(MessageKind, std::string_view text) = 0;
    virtual int ask_integer(std::string_view prompt, long long preset) = 0;
};

}
