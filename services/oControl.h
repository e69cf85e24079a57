#pragma once

#include "state/app_controller.h"

namespace korvane {

// Advertising: a banner from the start, and one interstitial as soon as one
// has loaded. It has no screen and takes no taps.
class oControl final : public AppController {
public:
    std::string_view name() const override { return "oControl"; }

    void on_create() override;
    void on_step() override;
};

}
