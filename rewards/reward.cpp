#include "rewards/reward.h"

#include "platform/platform.h"
#include "rewards/credit.h"
#include "rewards/sayings.h"
#include "state/save_file.h"
#include "state/save_keys.h"

#include <cmath>

namespace korvane {

namespace {

// A launch this soon after a renewal at launch leaves the reminders alone.
constexpr double renewal_pause_seconds = 30;

constexpr std::string_view payload = "data";
constexpr std::string_view first_title = "Time to Workout!";
constexpr std::string_view later_title = "You are wanted!";
constexpr std::string_view later_body = "Come back and claim your free 1000 Credit.";
constexpr double later_days[] = { 3, 10, 24 };

constexpr std::string_view bonus_message = "1000 Credit of Revisit Bonus Added. You may now take part in Lucky Draw!";

// 1 January 10000: "Push" is always written as a launch time plus 30 seconds,
// so a stored value outside the calendar came from a hand-edited file and would
// otherwise stop the reminders for good.
constexpr Datetime end_of_calendar = 2958466;

Datetime plausible_push(Datetime push) { return push >= 0 && push < end_of_calendar ? push : 0; }

// Compared to the millisecond: "Push" is the launch time plus 30 seconds in
// floating point, and a launch exactly 30 seconds later must not count as later
// because of the last bit of that sum.
bool later_than(Datetime a, Datetime b)
{
    constexpr double ms_per_day = 86'400'000;
    return std::llround(a * ms_per_day) > std::llround(b * ms_per_day);
}

}

void reward::on_create()
{
    Datetime push = 0;
    {
        auto file = save_file().open();
        read_stored(file, state());
        push = plausible_push(file.read_number(saved::save1, saved::push, 0));
    }
    Datetime const now = to_datetime(platform().clock.now());
    if (!later_than(now, push))
        return;
    renew_reminders(now);
    auto file = save_file().open();
    file.write_number(saved::save1, saved::push, add_seconds(now, renewal_pause_seconds));
}

void reward::read_stored(const SaveFile::Access& file, AppState& s) { s.credit = file.read_count(saved::save1, saved::credit, 0); }

void reward::on_notification(const NotificationDelivered&)
{
    // Every delivery pays, whichever reminder it was.
    store_credit(state(), save_file(), credit_after_award(state().credit));
    renew_reminders(to_datetime(platform().clock.now()));
    platform().dialogs.show_message(MessageKind::Modal, bonus_message);
}

void reward::renew_reminders(Datetime now)
{
    auto& notifications = platform().notifications;
    for (int id : notifications.pending())
        notifications.cancel(id);
    auto const saying = motivational_saying(platform().random.pick(saying_count));
    notifications.schedule(to_local_time(add_days(now, 1)), first_title, saying, payload);
    for (double days : later_days)
        notifications.schedule(to_local_time(add_days(now, days)), later_title, later_body, payload);
}

}
