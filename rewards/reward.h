#pragma once

#include "state/app_controller.h"
#include "state/datetime.h"
#include "state/save_file.h"

namespace korvane {

// The credit balance and the reminders. Created at launch and after every
// restart, before any screen: it loads the balance, keeps four reminders
// scheduled ahead of the user's latest visit, and pays a revisit bonus when
// one of the app's notifications is delivered. It has no screen and takes no taps.
class reward final : public AppController {
public:
    std::string_view name() const override { return "reward"; }

    void on_create() override;
    void on_notification(const NotificationDelivered&) override;

    // What it keeps in memory from the file: the balance.
    static void read_stored(const SaveFile::Access&, AppState&);

private:
    // Cancels every pending notification of the app and schedules the four reminders from `now`.
    void renew_reminders(Datetime now);
};

}
