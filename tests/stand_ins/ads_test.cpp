#include "backends/stand_ins/stand_in_ads.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

struct CountingView final : AdvertView {
    void show_banner() override { ++banners; }
    void show_interstitial() override { ++interstitials; }
    int banners { 0 };
    int interstitials { 0 };
};

class StandInAdsTest : public ::testing::Test {
protected:
    CountingView m_view;
    std::chrono::microseconds m_now { 5s }; // any reading: only differences count
    StandInAds m_ads { m_view, [this] { return m_now; }, 3s };
};

TEST_F(StandInAdsTest, TheInterstitialIsReadyOnceItsDelayHasPassedSinceTheLoad)
{
    EXPECT_FALSE(m_ads.interstitial_ready()) << "nothing loaded";
    m_ads.load_interstitial();
    m_now += 3s - 1us;
    EXPECT_FALSE(m_ads.interstitial_ready());
    m_ads.show_interstitial();
    EXPECT_EQ(m_view.interstitials, 0) << "one not ready is not shown";
    m_now += 1us;
    EXPECT_TRUE(m_ads.interstitial_ready());
    m_ads.show_interstitial();
    m_ads.show_interstitial();
    EXPECT_EQ(m_view.interstitials, 1) << "each load shows once";
    EXPECT_FALSE(m_ads.interstitial_ready());

    m_ads.load_interstitial();
    m_now += 3s;
    m_ads.load_interstitial(); // a new load starts the delay again
    EXPECT_FALSE(m_ads.interstitial_ready());
}

TEST_F(StandInAdsTest, TheBannerIsShownOnceHoweverOftenItIsAdded)
{
    EXPECT_FALSE(m_ads.banner_shown());
    m_ads.add_banner();
    m_ads.add_banner();
    EXPECT_TRUE(m_ads.banner_shown());
    EXPECT_EQ(m_view.banners, 1);
}

}
}
