#pragma once

#include "platform/facebook.h"
#include "platform/files.h"

#include <functional>
#include <string_view>

namespace korvane {

// Where the login stand-in asks the user; the answer comes back through
// StandInFacebook::answer.
class LoginView {
public:
    virtual ~LoginView() = default;
    // `permissions` is the list asked for, comma-separated, or "none".
    virtual void ask_login(std::string_view permissions) = 0;
};

enum class LoginChoice { Allow, Deny };

// The login and wall posts of a platform with no network: the user allows or
// denies the login in a dialog, an allowed login is remembered in the app's
// storage (as a real one stays logged in) until one is denied, and each post
// waits in an outbox file as one JSON line.
class StandInFacebook final : public Facebook {
public:
    using Log = std::function<void(std::string_view)>;

    static constexpr std::string_view outbox_name = "facebook_outbox.jsonl";
    // Holds `allowed_login` while an allowed login is remembered.
    static constexpr std::string_view login_name = "facebook_login.txt";
    static constexpr std::string_view allowed_login = "allowed\n";

    StandInFacebook(FileStore&, LoginView&, Log);

    // Reads the remembered login; only once the app holds its storage.
    void load();
    bool asking() const { return m_asking; }
    // The user's answer to the dialog that is open; without one, nothing happens.
    void answer(LoginChoice);

    void initialise_sdk() override { }
    LoginStatus login_status() override { return m_status; }
    // While the dialog is open, a second login is not asked.
    void log_in(const std::vector<std::string>& permissions) override;
    void graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields) override;

private:
    FileStore& m_files;
    LoginView& m_view;
    Log m_log;
    LoginStatus m_status { LoginStatus::Idle };
    bool m_asking { false };
};

}
