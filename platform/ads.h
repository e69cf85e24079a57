/*
 * Lets the app ask for a banner and an interstitial; interstitial_ready() can be asked before
 * show_interstitial().
 */
#pragma once

#include <string_view>

namespace korvane {

class Ads {
public:
    virtual ~Ads() = default;
    virtual void set_up(std::string_view banner_unit, std::string_view interstitial_unit) = 0;
    virtual void add_banner() = 0;
    virtual void load_interstitial() = 0;
    virtual bool interstitial_ready() = 0;
    virtual void show_interstitial() = 0;
};

}
