#pragma once

#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/facebook.h"
#include "platform/files.h"
#include "platform/notifications.h"
#include "platform/system.h"

namespace korvane {

// Everything the app may ask of the device it runs on. Each platform
// (headless, desktop, web) fills this in with its own implementations.
struct Platform {
    Clock& clock;
    FileStore& files;
    System& system;
    Random& random;
    Dialogs& dialogs;
    Notifications& notifications;
    Ads& ads;
    Facebook& facebook;
};

}
