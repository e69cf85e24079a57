#include "backends/headless/headless_platform.h"

#include "platform/calendar.h"
#include "backends/headless/text_format.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr std::int64_t us_per_day = 86'400'000'000;
constexpr std::int64_t epoch_1899 = days_from_civil(1899, 12, 30);
constexpr std::int64_t first_moment_us = (days_from_civil(1, 1, 1) - epoch_1899) * us_per_day;
constexpr std::int64_t last_moment_us = (days_from_civil(10000, 1, 1) - epoch_1899) * us_per_day - 1;

}

HeadlessPlatform::HeadlessPlatform(std::ostream& out, Options options)
    : m_out(out)
    , m_files(options.data_dir)
    , m_random(options.seed)
    , m_storage(out)
    , m_platform { *this, m_files, *this, m_random, *this, *this, *this, *this, m_storage }
    , m_system(options.system)
    , m_base_us(to_microseconds(options.start))
{
    m_files.set_log([this](std::string_view line) { log(line); });
}

bool clock_holds(const LocalTime& t)
{
    std::int64_t const at = to_microseconds(t);
    return at >= first_moment_us && at <= last_moment_us;
}

bool HeadlessPlatform::set_clock(const LocalTime& t)
{
    if (!clock_holds(t))
        return false;
    m_base_us = to_microseconds(t);
    m_frames = 0;
    return true;
}

bool HeadlessPlatform::move_clock(std::int64_t microseconds)
{
    std::int64_t const now_us = to_microseconds(now());
    if (microseconds > last_moment_us - now_us || microseconds < first_moment_us - now_us)
        return false;
    m_base_us += microseconds;
    return true;
}

LocalTime HeadlessPlatform::now() const
{
    // 30 frames a second: frame n is n * 1e6 / 30 microseconds after the base.
    std::uint64_t const room = static_cast<std::uint64_t>(last_moment_us - m_base_us);
    std::uint64_t const elapsed = m_frames > room / 1'000'000 * 30 ? room : m_frames * 1'000'000 / 30;
    return from_microseconds(m_base_us + static_cast<std::int64_t>(std::min(elapsed, room)));
}

bool HeadlessPlatform::modal_open() const
{
    return std::any_of(m_messages.begin(), m_messages.end(), [](auto const& m) { return m.kind == MessageKind::Modal; });
}

bool HeadlessPlatform::dismiss()
{
    if (m_messages.empty())
        return false;
    m_messages.pop_back();
    return true;
}

const HeadlessPlatform::OpenQuestion* HeadlessPlatform::open_question() const
{
    return m_questions.empty() ? nullptr : &m_questions.back();
}

void HeadlessPlatform::close_question(int id)
{
    std::erase_if(m_questions, [id](auto const& question) { return question.id == id; });
}

std::optional<HeadlessPlatform::PendingNotification> HeadlessPlatform::take_earliest_notification()
{
    if (m_pending.empty())
        return std::nullopt;
    auto earliest = std::min_element(m_pending.begin(), m_pending.end(), [](auto const& a, auto const& b) {
        return to_microseconds(a.fire_at) < to_microseconds(b.fire_at);
    });
    PendingNotification taken = *earliest;
    m_pending.erase(earliest);
    return taken;
}

void HeadlessPlatform::keep_awake() { m_out << "keep-awake\n"; }
void HeadlessPlatform::play_sound(std::string_view sound) { m_out << "sound " << sound << '\n'; }
void HeadlessPlatform::open_link(std::string_view url) { m_out << "link " << url << '\n'; }
void HeadlessPlatform::log(std::string_view line) { m_out << "log " << line << '\n'; }

void HeadlessPlatform::show_message(MessageKind kind, std::string_view text)
{
    m_out << "message " << (kind == MessageKind::Modal ? "modal " : "async ") << quoted(text) << '\n';
    m_messages.push_back({ kind, std::string(text) });
}

int HeadlessPlatform::ask_integer(std::string_view prompt, long long preset)
{
    int const id = m_next_question++;
    m_questions.push_back({ id, std::string(prompt), preset });
    m_out << "question " << id << ' ' << quoted(prompt) << ' ' << preset << '\n';
    return id;
}

int HeadlessPlatform::schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload)
{
    int const id = m_next_notification++;
    m_pending.push_back({ id, fire_at, std::string(title), std::string(body), std::string(payload) });
    m_out << "notify schedule " << time_text(fire_at) << ' ' << quoted(title) << ' ' << quoted(body) << ' ' << quoted(payload)
          << '\n';
    return id;
}

std::vector<int> HeadlessPlatform::pending() const
{
    std::vector<int> ids;
    for (auto const& notification : m_pending)
        ids.push_back(notification.id);
    return ids;
}

void HeadlessPlatform::cancel(int id)
{
    m_out << "notify cancel " << id << '\n';
    std::erase_if(m_pending, [id](auto const& n) { return n.id == id; });
}

void HeadlessPlatform::initialise(std::string_view banner_unit, std::string_view interstitial_unit)
{
    m_out << "ads init " << quoted(banner_unit) << ' ' << quoted(interstitial_unit) << '\n';
}

void HeadlessPlatform::add_banner()
{
    m_out << "ads banner\n";
    m_banner_added = true;
}
void HeadlessPlatform::load_interstitial() { m_out << "ads load\n"; }

void HeadlessPlatform::show_interstitial()
{
    m_out << "ads show\n";
    m_interstitial_ready = false;
}

void HeadlessPlatform::initialise() { m_out << "fb init\n"; }

void HeadlessPlatform::log_in(const std::vector<std::string>& permissions)
{
    m_out << "fb login";
    for (auto const& permission : permissions)
        m_out << ' ' << permission;
    m_out << '\n';
}

void HeadlessPlatform::graph_request(std::string_view path, std::string_view method, std::vector<GraphField> fields)
{
    m_out << "fb graph " << path << ' ' << method << '\n';
    for (auto const& field : fields)
        m_out << "  " << field.name << '=' << quoted(field.value) << '\n';
}

void HeadlessPlatform::scene_started(SceneId, std::string_view name) { m_out << "scene " << name << '\n'; }
void HeadlessPlatform::controller_created(std::string_view name) { m_out << "create " << name << '\n'; }
void HeadlessPlatform::controller_ended(std::string_view name) { m_out << "end " << name << '\n'; }

}
