/*
 * Decides which due reminder to put on the desktop and remembers it in a small text file, so that
 * it is not shown twice. A delivery claims the data folder, loads the pending reminders, picks
 * one, records its number and only then calls the notifier. The two queries load the reminders
 * afresh on each call and take no claim, so they see what another process has stored since.
 */
#include "backends/reminders/reminder_delivery.h"

#include "runtime/number_text.h"
#include "backends/posix/posix_file_store.h"
#include "platform/calendar.h"

#include <algorithm>
#include <set>

namespace korvane {

namespace {

// A missing or unreadable file counts as nothing shown. Lines that are not a whole positive number
// are skipped: "3\nx\n0\n7" gives 3 and 7, the last line needing no newline.
std::set<int> read_shown(FileStore& files)
{
    std::set<int> shown;
    auto contents = files.read(ReminderDeliverer::shown_name);
    if (contents.is_error() || !contents.value())
        return shown;
    std::string_view text = *contents.value();
    while (!text.empty()) {
        size_t const end = text.find('\n');
        if (auto id = read_whole<int>(text.substr(0, end)); id && *id > 0)
            shown.insert(*id);
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    return shown;
}

// Replaces the whole list, one number a line in ascending order, as read_shown expects it.
ErrorOr<void> write_shown(FileStore& files, const std::set<int>& shown)
{
    std::string text;
    for (int id : shown)
        text += std::to_string(id) + '\n';
    return files.replace(ReminderDeliverer::shown_name, text);
}

}

std::string_view outcome_name(ReminderDeliverer::Outcome outcome)
{
    using Outcome = ReminderDeliverer::Outcome;
    switch (outcome) {
    case Outcome::Off:
        return "off";
    case Outcome::AppRunning:
        return "app-running";
    case Outcome::NothingDue:
        return "none";
    case Outcome::AlreadyShown:
        return "already-shown";
    case Outcome::Shown:
        return "shown";
    case Outcome::Failed:
        return "failed";
    }
    return "failed";
}

// The clock and the notifier are kept by reference, so both must outlive this object.
ReminderDeliverer::ReminderDeliverer(std::string data_dir, const Clock& clock, DesktopNotifier& notifier)
    : m_data_dir(std::move(data_dir))
    , m_clock(clock)
    , m_notifier(notifier)
{
}

std::vector<NotificationStore::Notification> ReminderDeliverer::pending(FileStore& files) const
{
    // The store's callback is given a function that ignores its text. The list is returned by
    // value, as the store ends with this call.
    NotificationStore store(files, [](std::string_view) { });
    store.load();
    return store.notifications();
}

ReminderDeliverer::Delivery ReminderDeliverer::deliver(bool reminders_on)
{
    Delivery delivery;
    if (!reminders_on) {
        delivery.outcome = Outcome::Off;
        return delivery;
    }
    // The claim lasts as long as the store: until this returns.
    PosixFileStore files(m_data_dir);
    auto claim = files.claim();
    if (claim.is_error()) {
        delivery.outcome = Outcome::Failed;
        delivery.problem = claim.error().message;
        return delivery;
    }
    if (claim.value() == FolderClaim::InUse) {
        delivery.outcome = Outcome::AppRunning;
        return delivery;
    }
    auto const reminders = pending(files);
    std::int64_t const now = to_microseconds(m_clock.now());
    // The launch rule's choice: of those due, the one that came due last.
    auto latest = reminders.end();
    for (auto it = reminders.begin(); it != reminders.end(); ++it) {
        // A reminder due exactly now counts, and on a tie the later in the list wins: at 100, fire
        // times of 40, 90, 90 and 120 select the second 90.
        if (it->fire_at_us <= now && (latest == reminders.end() || it->fire_at_us >= latest->fire_at_us))
            latest = it;
    }
    // The outcome is still its initial NothingDue.
    if (latest == reminders.end())
        return delivery;
    delivery.reminder = *latest;
    auto shown = read_shown(files);
    // Only the latest is looked at; an older due reminder is not shown in its place.
    if (shown.contains(latest->id)) {
        delivery.outcome = Outcome::AlreadyShown;
        return delivery;
    }
    // Marked before it is shown, so that no failure after the showing shows it twice;
    // the numbers of reminders no longer pending are forgotten (they are never given out again).
    std::erase_if(shown, [&](int id) { return std::none_of(reminders.begin(), reminders.end(), [id](auto const& r) { return r.id == id; }); });
    shown.insert(latest->id);
    // Without the mark a later run would show it again, so a failed write stops the delivery
    // before anything appears.
    if (auto written = write_shown(files, shown); written.is_error()) {
        delivery.outcome = Outcome::Failed;
        delivery.problem = "cannot keep what was shown: " + written.error().message;
        return delivery;
    }
    std::string error;
    auto id = m_notifier.show(latest->title, latest->body, error);
    if (!id) {
        // Takes the mark back so that a later delivery can try this reminder again.
        shown.erase(latest->id);
        (void)write_shown(files, shown);
        delivery.outcome = Outcome::Failed;
        delivery.problem = error;
        return delivery;
    }
    delivery.outcome = Outcome::Shown;
    delivery.desktop_id = *id;
    return delivery;
}

bool ReminderDeliverer::still_pending(int id) const
{
    PosixFileStore files(m_data_dir);
    auto const reminders = pending(files);
    return std::any_of(reminders.begin(), reminders.end(), [id](auto const& r) { return r.id == id; });
}

std::optional<std::int64_t> ReminderDeliverer::next_fire_time() const
{
    PosixFileStore files(m_data_dir);
    std::int64_t const now = to_microseconds(m_clock.now());
    std::optional<std::int64_t> next;
    for (auto const& reminder : pending(files)) {
        // Strictly later than now, the counterpart of deliver's test: at 100, fire times of 100,
        // 130 and 250 give 130. With none later the result is empty.
        if (reminder.fire_at_us > now && (!next || reminder.fire_at_us < *next))
            next = reminder.fire_at_us;
    }
    return next;
}

}
