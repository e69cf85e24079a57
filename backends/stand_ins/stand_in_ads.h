#pragma once

#include "platform/ads.h"

#include <chrono>
#include <functional>
#include <optional>

namespace korvane {

// Where the advert stand-in shows its placeholders; the platform draws them.
class AdvertView {
public:
    virtual ~AdvertView() = default;
    virtual void show_banner() = 0;
    virtual void show_interstitial() = 0;
};

// The adverts of a platform with no advert network: a placeholder banner and
// a placeholder interstitial, ready a fixed delay after it was asked to load.
class StandInAds final : public Ads {
public:
    // A reading that moves on with the app; only differences between readings count.
    using Now = std::function<std::chrono::microseconds()>;

    StandInAds(AdvertView&, Now, std::chrono::microseconds interstitial_delay);

    bool banner_shown() const { return m_banner_shown; }

    void set_up(std::string_view, std::string_view) override { }
    void add_banner() override;
    void load_interstitial() override;
    bool interstitial_ready() override;
    // How long until the loaded interstitial is ready, as the next reading will see it: when its
    // status changes, for a platform that sleeps between frames. None while none is loading.
    std::optional<std::chrono::microseconds> ready_in() const;
    // Shows the placeholder only once it is ready; each load shows once.
    void show_interstitial() override;

private:
    AdvertView& m_view;
    Now m_now;
    std::chrono::microseconds m_delay;
    std::optional<std::chrono::microseconds> m_ready_at;
    bool m_banner_shown { false };
};

}
