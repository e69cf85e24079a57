#include "services/wall_post.h"

#include "platform/platform.h"
#include "state/config.h"
#include "state/save_file.h"
#include "state/save_keys.h"

namespace korvane {

namespace {

constexpr int first_check_frames = 1;
constexpr int check_every_frames = 30;

}

void WallPost::on_create()
{
    platform().facebook.initialise_sdk();
    // Shared by every wall post alive: a new one starts the question afresh for all.
    state().AskedForLogin = 0;
    m_permissions = std::vector<std::string> { "publish_stream" };
    set_alarm(0, first_check_frames);
}

void WallPost::on_end() { m_permissions.reset(); }

void WallPost::on_alarm(int alarm)
{
    if (alarm == 0)
        check_status();
}

std::uint64_t WallPost::wake_frame() const
{
    return platform().facebook.login_status() == LoginStatus::Pending ? 0 : alarm_frame();
}

void WallPost::check_status()
{
    LoginStatus const status = platform().facebook.login_status();
    std::string line = "facebook status: ";
    line += login_status_name(status);
    platform().system.log(line);

    switch (status) {
    case LoginStatus::Authorised:
        send_post();
        platform().dialogs.show_message(MessageKind::Asynchronous, "Your Record Have Been Posted To Facebook!");
        end_self();
        return;
    case LoginStatus::Idle:
    case LoginStatus::Failed:
        ask_for_login();
        break;
    case LoginStatus::Denied:
        // Refused after we asked: the user does not want to post.
        if (state().AskedForLogin != 0) {
            end_self();
            return;
        }
        ask_for_login();
        break;
    case LoginStatus::Pending:
        break;
    }
    set_alarm(0, check_every_frames);
}

void WallPost::ask_for_login()
{
    platform().facebook.log_in(*m_permissions);
    state().AskedForLogin = 1;
}

void WallPost::send_post()
{
    Whole total = 0;
    Whole days = 0;
    {
        auto file = save_file().open();
        total = file.read_count(saved::save1, saved::total, 0);
        days = file.read_count(saved::save1, saved::day, 0);
    }
    std::string message;
    append_opening(message);
    message += "I have done a total of ";
    message += std::to_string(total);
    message += " reps of korvane in ";
    message += std::to_string(days);
    message += " training days.";

    std::vector<GraphField> fields;
    fields.push_back({ "message", std::move(message) });
    fields.push_back({ "picture", std::string(config::wall_post_picture) });
    fields.push_back({ "link", std::string(config::wall_post_link) });
    fields.push_back({ "name", std::string(config::title) });
    fields.push_back({ "caption", std::string(config::maker) });
    fields.push_back({ "description", "Download our Korvane Mobile App and Get 6 Pack Abs Fast!" });
    platform().facebook.graph_request("me/feed", "POST", std::move(fields));
}

}
