/*
 * Imitates an advert service with a clock reading in place of a network. Loading sets the time at
 * which the interstitial is ready, and showing clears it, so another load must come before the
 * next show.
 */
#include "backends/stand_ins/stand_in_ads.h"

#include <algorithm>

namespace korvane {

StandInAds::StandInAds(AdvertView& view, Now now, std::chrono::microseconds interstitial_delay)
    : m_view(view)
    , m_now(std::move(now))
    , m_delay(interstitial_delay)
{
}

void StandInAds::add_banner()
{
    // Repeated calls reach the view only once.
    if (!m_banner_shown)
        m_view.show_banner();
    m_banner_shown = true;
}

void StandInAds::load_interstitial() { m_ready_at = m_now() + m_delay; }

std::optional<std::chrono::microseconds> StandInAds::ready_in() const
{
    if (!m_ready_at)
        return std::nullopt;
    return std::max(*m_ready_at - m_now(), std::chrono::microseconds(0));
}

bool StandInAds::interstitial_ready() { return m_ready_at && m_now() >= *m_ready_at; }

void StandInAds::show_interstitial()
{
    if (!interstitial_ready())
        return;
    m_ready_at.reset();
    m_view.show_interstitial();
}

}
