/*
 * Holds the pending notifications in a map ordered by number and mirrors them in a text file.
 * load() replaces what is in memory with what the file says. Scheduling, cancelling and taking due
 * ones alter the map and mark it through changed(), but only flush() writes, so it has to be
 * called for a change to last. An unreadable file blocks writing until a later load() gets past
 * it.
 */
#include "backends/device/notification_store.h"

#include "runtime/number_text.h"
#include "backends/text_forms/escaped_text.h"
#include "platform/calendar.h"

#include <algorithm>
#include <limits>

namespace korvane {

namespace {

// One notification a line, its fields separated by tabs; tabs, line breaks
// and backslashes inside a field are escaped.
constexpr EscapeRules field_rules { "\t\n\r\\", "tnr\\" };

// The tab goes before the field, so the number that opens a line needs no separator of its own.
void append_field(std::string& out, std::string_view field)
{
    out += '\t';
    append_escaped(out, field, field_rules);
}

// Empty parts are kept and there is at least one part, even for an empty line: "a", tab, tab, "b"
// gives "a", "" and "b". load() relies on this to read fields[0] unchecked and to accept an empty
// title or body. The parts are views into the given text, which must outlive them.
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
    // Raised even if the read then fails, because the list is emptied either way.
    ++m_revision;
    m_pending.clear();
    m_next_id = 1;
    m_dirty = false;
    m_unreadable = false;
    auto contents = m_files.read(m_name);
    if (contents.is_error()) {
        // Kept as it is: the reminders it holds may yet pay their bonus.
        m_unreadable = true;
        m_log("notifications: " + contents.error().message + "; the file is kept and not written");
        return;
    }
    if (!contents.value())
        return;
    // Wider than the numbers themselves, so that one more than the largest int doesn't overflow.
    std::int64_t next_id = 1;
    size_t damaged = 0;
    for (auto line : split(*contents.value(), '\n')) {
        if (line.empty())
            continue;
        auto fields = split(line, '\t');
        // A "next" line with a bad number is passed over without counting as damaged; the numbers
        // in use make up for it below.
        if (fields.size() == 2 && fields[0] == "next") {
            if (auto next = read_whole<int>(fields[1]); next && *next > 0)
                next_id = std::max<std::int64_t>(next_id, *next);
            continue;
        }
        auto id = read_whole<int>(fields[0]);
        auto fire_at = fields.size() == 5 ? read_whole<std::int64_t>(fields[1]) : std::nullopt;
        auto title = fields.size() == 5 ? unescaped(fields[2], field_rules) : std::nullopt;
        auto body = fields.size() == 5 ? unescaped(fields[3], field_rules) : std::nullopt;
        auto payload = fields.size() == 5 ? unescaped(fields[4], field_rules) : std::nullopt;
        // Of two lines with the same number the first is kept and the second counts as damaged.
        // Loading leaves the store unmarked, so skipped lines stay in the file until the next
        // change rewrites it without them.
        if (!id || *id <= 0 || !fire_at || !title || !body || !payload || m_pending.contains(*id)) {
            ++damaged;
            continue;
        }
        m_pending.emplace(*id, Notification { *id, *fire_at, std::move(*title), std::move(*body), std::move(*payload) });
        // Keeps the next number above those in use: "next" 3 with a notification numbered 5 gives
        // 6.
        next_id = std::max<std::int64_t>(next_id, std::int64_t(*id) + 1);
    }
    m_next_id = static_cast<int>(std::min<std::int64_t>(next_id, std::numeric_limits<int>::max()));
    if (damaged > 0)
        m_log("notifications: skipping " + std::to_string(damaged) + " damaged line" + (damaged == 1 ? "" : "s"));
}

// Also lifts the wait after a failed write, so the next flush() tries again.
void NotificationStore::changed()
{
    m_dirty = true;
    m_wait_for_change = false;
    ++m_revision;
}

void NotificationStore::flush()
{
    // A file that failed is tried again at the next change, not on every frame.
    if (!m_dirty || m_unreadable || m_wait_for_change)
        return;
    if (auto written = m_files.replace(m_name, serialise(m_next_id, notifications())); written.is_error()) {
        if (!m_write_failed)
            m_log("notifications: " + written.error().message + "; trying again at the next change");
        // Stays set until a write succeeds, so a run of failures is logged once. The dirty mark is
        // kept too, so the unsaved changes go out with the next attempt.
        m_write_failed = true;
        m_wait_for_change = true;
        return;
    }
    if (m_write_failed)
        m_log("notifications: written again after an earlier failure");
    m_write_failed = false;
    m_dirty = false;
}

int NotificationStore::allocate_id()
{
    if (m_next_id < std::numeric_limits<int>::max())
        return m_next_id++;
    // Every number up to the largest has been given out: the lowest free one is reused.
    int id = 1;
    // The map runs in ascending order, so the first mismatch is the lowest gap: with 1, 2 and 4
    // taken, the walk stops at 4 and gives 3.
    for (auto const& [taken, notification] : m_pending) {
        if (taken != id)
            break;
        ++id;
    }
    return id;
}

int NotificationStore::schedule(const LocalTime& fire_at, std::string_view title, std::string_view body, std::string_view payload)
{
    int const id = allocate_id();
    // A time already past is accepted and comes due at the next take_due().
    m_pending[id] = Notification { id, to_microseconds(fire_at), std::string(title), std::string(body), std::string(payload) };
    changed();
    return id;
}

std::vector<int> NotificationStore::pending() const
{
    std::vector<int> ids;
    ids.reserve(m_pending.size());
    for (auto const& [id, notification] : m_pending)
        ids.push_back(id);
    return ids;
}

std::vector<NotificationStore::Notification> NotificationStore::notifications() const
{
    std::vector<Notification> all;
    all.reserve(m_pending.size());
    for (auto const& [id, notification] : m_pending)
        all.push_back(notification);
    return all;
}

void NotificationStore::cancel(int id)
{
    // An unknown number changes nothing, so it causes neither a write nor a new revision.
    if (m_pending.erase(id) > 0)
        changed();
}

std::optional<std::int64_t> NotificationStore::next_due_us() const
{
    std::optional<std::int64_t> next;
    // The map is ordered by number, not by time, so every entry has to be looked at.
    for (auto const& [id, notification] : m_pending) {
        if (!next || notification.fire_at_us < *next)
            next = notification.fire_at_us;
    }
    return next;
}

std::vector<NotificationStore::Notification> NotificationStore::take_due(const LocalTime& now)
{
    std::vector<Notification> due;
    std::int64_t const now_us = to_microseconds(now);
    // Asked every frame: nothing due is the usual answer, and costs nothing.
    if (std::none_of(m_pending.begin(), m_pending.end(), [now_us](auto const& entry) { return entry.second.fire_at_us <= now_us; }))
        return due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.fire_at_us <= now_us) {
            due.push_back(std::move(it->second));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // Being stable, the sort leaves notifications due at the same moment in the order of their
    // numbers.
    std::stable_sort(due.begin(), due.end(), [](auto const& a, auto const& b) { return a.fire_at_us < b.fire_at_us; });
    changed();
    return due;
}

std::optional<NotificationStore::Notification> NotificationStore::take_opened_at_launch(const LocalTime& now)
{
    auto due = take_due(now);
    if (due.empty())
        return std::nullopt;
    // The list runs earliest first, so the last is the most recent; of equal times, the highest
    // number wins.
    return std::move(due.back());
}

}
