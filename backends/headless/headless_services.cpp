#include "backends/headless/headless_services.h"

#include "platform/calendar.h"
#include "backends/headless/text_format.h"
#include "backends/text_forms/driver_text.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr std::int64_t us_per_day = 86'400'000'000;
constexpr std::int64_t epoch_1899 = days_from_civil(1899, 12, 30);
constexpr std::int64_t first_moment_us = (days_from_civil(1, 1, 1) - epoch_1899) * us_per_day;
constexpr std::int64_t last_moment_us = (days_from_civil(10000, 1, 1) - epoch_1899) * us_per_day - 1;

}

HeadlessClock::HeadlessClock(const LocalTime& start) : m_base_us(to_microseconds(start)) { }

bool clock_holds(const LocalTime& t)
{
    std::int64_t const at = to_microseconds(t);
    return at >= first_moment_us && at <= last_moment_us;
}

bool HeadlessClock::set(const LocalTime& t)
{
    if (!clock_holds(t))
        return false;
    m_base_us = to_microseconds(t);
    m_frames = 0;
    return true;
}

bool HeadlessClock::move(std::int64_t microseconds)
{
    std::int64_t const now_us = to_microseconds(now());
    if (microseconds > last_moment_us - now_us || microseconds < first_moment_us - now_us)
        return false;
    m_base_us += microseconds;
    return true;
}

LocalTime HeadlessClock::now() const
{
    // 30 frames a second: frame n is n * 1e6 / 30 microseconds after the base.
    std::uint64_t const room = static_cast<std::uint64_t>(last_moment_us - m_base_us);
    std::uint64_t const elapsed = m_frames > room / 1'000'000 * 30 ? room : m_frames * 1'000'000 / 30;
    return from_microseconds(m_base_us + static_cast<std::int64_t>(std::min(elapsed, room)));
}

void HeadlessSystem::keep_awake() { m_out << "keep-awake\n"; }
void HeadlessSystem::play_sound(std::string_view sound) { m_out << "sound " << sound << '\n'; }
void HeadlessSystem::open_link(std::string_view url) { m_out << "link " << url << '\n'; }
void HeadlessSystem::log(std::string_view line) { m_out << "log " << line << '\n'; }

void HeadlessCues::cue(const Cue& cue) { m_out << cue_line(cue) << '\n'; }

void HeadlessDialogs::show_message(MessageKind kind, std::string_view text)
{
    m_out << "message " << (kind == MessageKind::Modal ? "modal " : "async ") << quoted(text) << '\n';
    m_messages.push_back({ kind, std::string(text) });
}

int HeadlessDialogs::ask_integer(std::string_view prompt, long long preset)
{
    int const id = m_next_question++;
    m_questions.push_back({ id, std::string(prompt), preset });
    m_out << "question " << id << ' ' << quoted(prompt) << ' ' << preset << '\n';
    return id;
}

bool HeadlessDialogs::modal_open() const
{
    return std::any_of(m_messages.begin(), m_messages.end(), [](auto const& m) { return m.kind == MessageKind::Modal; });
}

bool HeadlessDialogs::dismiss()
{
    if (m_messages.empty())
        return false;
    m_messages.pop_back();
    return true;
}

const HeadlessDialogs::OpenQuestion* HeadlessDialogs::open_question() const
{
    return m_questions.empty() ? nullptr : &m_questions.back();
}

void HeadlessDialogs::close_question(int id)
{
    std::erase_if(m_questions, [id](auto const& question) { return question.id == id; });
}

int HeadlessNotifications::schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload)
{
    int const id = m_next_id++;
    m_pending.push_back({ id, fire_at, std::string(title), std::string(body), std::string(payload) });
    m_out << "notify schedule " << time_text(fire_at) << ' ' << quoted(title) << ' ' << quoted(body) << ' ' << quoted(payload)
          << '\n';
    return id;
}

std::vector<int> HeadlessNotifications::pending() const
{
    std::vector<int> ids;
    for (auto const& notification : m_pending)
        ids.push_back(notification.id);
    return ids;
}

void HeadlessNotifications::cancel(int id)
{
    m_out << "notify cancel " << id << '\n';
    std::erase_if(m_pending, [id](auto const& n) { return n.id == id; });
}

std::optional<HeadlessNotifications::Pending> HeadlessNotifications::take_earliest()
{
    if (m_pending.empty())
        return std::nullopt;
    auto earliest = std::min_element(m_pending.begin(), m_pending.end(), [](auto const& a, auto const& b) {
        return to_microseconds(a.fire_at) < to_microseconds(b.fire_at);
    });
    Pending taken = *earliest;
    m_pending.erase(earliest);
    return taken;
}

void HeadlessAds::set_up(std::string_view banner_unit, std::string_view interstitial_unit)
{
    m_out << "ads init " << quoted(banner_unit) << ' ' << quoted(interstitial_unit) << '\n';
}

void HeadlessAds::add_banner()
{
    m_out << "ads banner\n";
    m_banner_added = true;
}

void HeadlessAds::load_interstitial() { m_out << "ads load\n"; }

void HeadlessAds::show_interstitial()
{
    m_out << "ads show\n";
    m_interstitial_ready = false;
}

void HeadlessFacebook::initialise_sdk() { m_out << "fb init\n"; }

void HeadlessFacebook::log_in(const std::vector<std::string>& permissions)
{
    m_out << "fb login";
    for (auto const& permission : permissions)
        m_out << ' ' << permission;
    m_out << '\n';
}

void HeadlessFacebook::graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields)
{
    m_out << "fb graph " << path << ' ' << method << '\n';
    for (auto const& field : fields)
        m_out << "  " << field.name << '=' << quoted(field.value) << '\n';
}

}
