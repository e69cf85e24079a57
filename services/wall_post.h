#pragma once

#include "state/app_controller.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Posts the user's training record to their wall. It checks the login status
// one frame after it starts and then every 30 frames: logged in, it posts,
// confirms and ends; not logged in, it asks for a login and goes on checking;
// a login refused after it was asked for ends it without a post. It has no
// screen and takes no taps. The variants differ in how the message opens.
class WallPost : public AppController {
public:
    void on_create() final;
    void on_end() final;
    void on_alarm(int alarm) final;
    // While the login waits for the user's answer its status cannot change: the answer, which
    // wakes the app, is what changes it.
    std::uint64_t wake_frame() const final;

protected:
    // The message's words before "I have done a total of ...".
    virtual void append_opening(std::string& message) = 0;

private:
    void check_status();
    void send_post();
    void ask_for_login();

    std::optional<std::vector<std::string>> m_permissions;
};

}
