#include "services/oControl.h"

#include "state/config.h"
#include "platform/platform.h"
#include "state/app_state.h"

namespace korvane {

void oControl::on_create()
{
    Ads& ads = platform().ads;
    if (platform().system.operating_system() == OperatingSystem::iOS)
        ads.set_up(config::banner_unit_ios, config::interstitial_unit_ios);
    else
        ads.set_up(config::banner_unit_other, config::interstitial_unit_other);
    ads.add_banner();
    ads.load_interstitial();
    state().inter = 0;
}

void oControl::on_step()
{
    // Only one interstitial is ever loaded, so once it is shown there is nothing left to ask.
    if (state().inter != 0)
        return;
    Ads& ads = platform().ads;
    if (ads.interstitial_ready()) {
        ads.show_interstitial();
        state().inter = 1;
    }
}

}
