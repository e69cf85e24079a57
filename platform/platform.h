#pragma once

#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/facebook.h"
#include "platform/files.h"
#include "platform/notifications.h"
#include "platform/storage.h"
#include "platform/system.h"

namespace korvane {

// Everything the app may ask of the device it runs on. A platform (headless,
// desktop, web) provides:
//  - one implementation of each interface below, alive as long as the app;
//  - the frame loop: App::start() once, then App::run_frame() 30 times a
//    second, except while a modal message box is open, with the user's taps,
//    question answers and notification deliveries posted in arrival order;
//  - drawing each frame's draw list (App::runtime().draw_list()) on its screen,
//    and the dialogs, adverts and login those implementations ask for.
struct Platform {
    Clock& clock;
    FileStore& files;
    System& system;
    Random& random;
    Dialogs& dialogs;
    Notifications& notifications;
    Ads& ads;
    Facebook& facebook;
    StorageReport& storage;
};

}
