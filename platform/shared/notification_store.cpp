#include "platform/shared/notification_store.h"

#include "app/runtime/number_text.h"
#include "platform/calendar.h"

#include <algorithm>

namespace korvane {

namespace {

// One notification a line, its fields separated by tabs; tabs, line breaks
// and backslashes inside a field are escaped.
void append_field(std::string& out, std::string_view field)
{
    out += '\t';
    for (char c : field) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
}

std::optional<std::string> unescape(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::vector<std::string_view> split(std::string_view line, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t const end = line.find(separator, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

}

NotificationStore::NotificationStore(FileStore& files, Log log, std::string name)
    : m_files(files)
    , m_log(std::move(log))
    , m_name(std::move(name))
{
}

std::string NotificationStore::serialise(int next_id, const std::vector<Notification>& notifications)
{
    std::string out = "next\t" + std::to_string(next_id) + '\n';
    for (auto const& n : notifications) {
        out += std::to_string(n.id);
        append_field(out, std::to_string(n.fire_at_us));
        append_field(out, n.title);
        append_field(out, n.body);
        append_field(out, n.payload);
        out += '\n';
    }
    return out;
}

void NotificationStore::load()
{
    m_pending.clear();
    m_next_id = 1;
    m_dirty = false;
    auto contents = m_files.read(m_name);
    if (contents.is_error()) {
        m_log("notifications: " + contents.error().message);
        return;
    }
    if (!contents.value())
        return;
    for (auto line : split(*contents.value(), '\n')) {
        if (line.empty())
            continue;
        auto fields = split(line, '\t');
        if (fields.size() == 2 && fields[0] == "next") {
            if (auto next = read_whole<int>(fields[1]); next && *next > 0)
                m_next_id = std::max(m_next_id, *next);
            continue;
        }
        auto id = read_whole<int>(fields[0]);
        auto fire_at = fields.size() == 5 ? read_whole<std::int64_t>(fields[1]) : std::nullopt;
        auto title = fields.size() == 5 ? unescape(fields[2]) : std::nullopt;
        auto body = fields.size() == 5 ? unescape(fields[3]) : std::nullopt;
        auto payload = fields.size() == 5 ? unescape(fields[4]) : std::nullopt;
        if (!id || *id <= 0 || !fire_at || !title || !body || !payload) {
            m_log("notifications: skipping a damaged line");
            continue;
        }
        m_pending.push_back({ *id, *fire_at, std::move(*title), std::move(*body), std::move(*payload) });
        m_next_id = std::max(m_next_id, *id + 1);
    }
}

void NotificationStore::flush()
{
    if (!m_dirty)
        return;
    if (auto written = m_files.replace(m_name, serialise(m_next_id, m_pending)); written.is_error()) {
        m_log("notifications: " + written.error().message);
        return;
    }
    m_dirty = false;
}

int NotificationStore::schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload)
{
    int const id = m_next_id++;
    m_pending.push_back({ id, to_microseconds(fire_at), std::string(title), std::string(body), std::string(payload) });
    m_dirty = true;
    return id;
}

std::vector<int> NotificationStore::pending() const
{
    std::vector<int> ids;
    ids.reserve(m_pending.size());
    for (auto const& n : m_pending)
        ids.push_back(n.id);
    return ids;
}

void NotificationStore::cancel(int id)
{
    if (std::erase_if(m_pending, [id](auto const& n) { return n.id == id; }) > 0)
        m_dirty = true;
}

std::vector<NotificationStore::Notification> NotificationStore::take_due(const LocalTime& now)
{
    std::vector<Notification> due;
    std::int64_t const now_us = to_microseconds(now);
    // Asked every frame: nothing due is the usual answer, and costs nothing.
    if (std::none_of(m_pending.begin(), m_pending.end(), [now_us](auto const& n) { return n.fire_at_us <= now_us; }))
        return due;
    auto const first_later = std::stable_partition(m_pending.begin(), m_pending.end(), [now_us](auto const& n) { return n.fire_at_us <= now_us; });
    due.assign(std::make_move_iterator(m_pending.begin()), std::make_move_iterator(first_later));
    m_pending.erase(m_pending.begin(), first_later);
    std::stable_sort(due.begin(), due.end(), [](auto const& a, auto const& b) { return a.fire_at_us < b.fire_at_us; });
    m_dirty = true;
    return due;
}

std::optional<NotificationStore::Notification> NotificationStore::take_opened_at_launch(const LocalTime& now)
{
    auto due = take_due(now);
    if (due.empty())
        return std::nullopt;
    return std::move(due.back());
}

}
