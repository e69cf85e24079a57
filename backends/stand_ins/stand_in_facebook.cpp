/*
 * Keeps a login and posted requests in the file store. A login goes from log_in through the view's
 * dialog to answer, which settles the status and the remembered file; load restores that status at
 * a later start. Storage failures are logged, not returned.
 */
#include "backends/stand_ins/stand_in_facebook.h"

#include "backends/stand_ins/graph_json.h"

namespace korvane {

StandInFacebook::StandInFacebook(FileStore& files, LoginView& view, Log log)
    : m_files(files)
    , m_view(view)
    , m_log(std::move(log))
{
}

void StandInFacebook::load()
{
    // Earlier versions stored the web's login without its line break.
    auto remembered = m_files.read(login_name);
    if (remembered.is_error() || !remembered.value())
        return;
    auto const& text = *remembered.value();
    // Accepts both "allowed\n" and "allowed"; other contents leave the status as it was.
    if (text == allowed_login || text == allowed_login.substr(0, allowed_login.size() - 1))
        m_status = LoginStatus::Authorised;
}

void StandInFacebook::log_in(const std::vector<std::string>& permissions)
{
    if (m_asking)
        return;
    std::string list;
    for (auto const& permission : permissions)
        list += (list.empty() ? "" : ", ") + permission;
    // The status and the flag are set before the view is called, so a view that answers within
    // ask_login is still heard.
    m_status = LoginStatus::Pending;
    m_asking = true;
    m_view.ask_login(list.empty() ? "none" : list);
}

void StandInFacebook::answer(LoginChoice choice)
{
    if (!m_asking)
        return;
    m_asking = false;
    bool const allowed = choice == LoginChoice::Allow;
    m_status = allowed ? LoginStatus::Authorised : LoginStatus::Denied;
    // The status is already set here, so a failed write or removal costs only what the next start
    // remembers.
    auto const done = allowed ? m_files.replace(login_name, allowed_login) : m_files.remove(login_name);
    if (done.is_error())
        m_log("facebook stand-in: cannot " + std::string(allowed ? "remember" : "forget") + " the login: " + done.error().message);
}

void StandInFacebook::graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields)
{
    // An outbox this app cannot read is not its own to write over.
    auto outbox = m_files.read(outbox_name);
    if (outbox.is_error()) {
        m_log("facebook stand-in: " + outbox.error().message);
        return;
    }
    // With no outbox yet the text starts empty; otherwise the new line follows the old ones and
    // the whole file is replaced.
    std::string lines = outbox.value().value_or(std::string());
    lines += graph_request_json(path, method, fields);
    lines += '\n';
    if (auto stored = m_files.replace(outbox_name, lines); stored.is_error())
        m_log("facebook stand-in: " + stored.error().message);
}

}
