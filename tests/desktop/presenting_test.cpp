// The window presents a frame only when what it shows changes.
#include "desktop_support.h"
#include "state/scenes.h"

#include "backends/desktop/desktop_session.h"
#include "backends/desktop/presented_frame.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

// The fixture needs no real window: presented() runs the session and asks a PresentedFrame, as a
// window would, whether each frame differs from the last. The clock and the platform are declared
// before the session built on them, so they are destroyed after it.
class Presenting : public ::testing::Test {
protected:
    Presenting()
    {
        m_platform = std::make_unique<DesktopPlatform>(session_options(m_folder.path(), &m_clock));
        m_session = std::make_unique<DesktopSession>(*m_platform);
        m_session->start();
    }
    // How many of the next n frames the window presents.
    int presented(int n)
    {
        int count = 0;
        for (int i = 0; i < n; ++i) {
            m_session->frame();
            auto const* focused = m_session->focus().focused();
            // Everything the comparison may look at is gathered here, the focus ring only when a
            // target has the focus. A change that none of these carries would not be counted.
            WindowFrame const frame { m_session->app().runtime().draw_list(), m_platform->banner_shown(), m_platform->overlays(),
                m_session->ripple(), m_canvas->renderer().viewport(),
                focused ? std::optional(m_canvas->renderer().focus_ring(*focused)) : std::nullopt };
            // m_presented lives on between calls, so the first frame of one call is compared with
            // what the call before it left.
            count += m_presented.changes(frame, m_canvas->renderer()) ? 1 : 0;
        }
        return count;
    }

    TempFolder m_folder;
    FixedClock m_clock;
    std::unique_ptr<DesktopPlatform> m_platform;
    std::unique_ptr<DesktopSession> m_session;
    std::unique_ptr<SoftwareCanvas> m_canvas { make_canvas() };
    PresentedFrame m_presented;
};

TEST_F(Presenting, AStillScreenIsPresentedOnceAnAnimationAtItsPaceAndATapUntilItsRippleIsGone)
{
    ASSERT_TRUE(m_canvas);
    // The first frame has nothing before it to equal, so at least one counts. Running 16 frames
    // also gets past the 15 in which the main menu ignores taps.
    EXPECT_GE(presented(16), 1);
    // At 30 frames a second this is one second, and the 22 frames between the emblem's moves are
    // not presented.
    EXPECT_EQ(presented(30), 8) << "the main menu's emblem moves on 8 times a second";

    m_session->tap({ 320, 780 }, m_canvas->renderer());
    EXPECT_EQ(presented(TapRipple::frames + 1), TapRipple::frames + 1) << "every frame of the ripple, and the one that clears it";
    EXPECT_EQ(m_session->app().runtime().scene(), scenes::rm_setting);
    EXPECT_EQ(presented(60), 0) << "the settings screen stands still";

    m_platform->platform().dialogs.show_message(MessageKind::Asynchronous, "Hello");
    // The first of the five frames brings the overlay and counts; the other four equal it.
    EXPECT_EQ(presented(5), 1) << "an overlay shows";
    m_session->key(Key::Enter);
    EXPECT_EQ(presented(5), 1) << "and goes";

    m_presented.forget();
    EXPECT_EQ(presented(5), 1) << "a window that lost its contents is drawn again";
}

TEST_F(Presenting, TheKeyboardsFocusIsPresentedWhenItMovesAndOnlyThen)
{
    ASSERT_TRUE(m_canvas);
    presented(16);
    m_session->tap({ 320, 780 }, m_canvas->renderer());
    // The ripple has to be gone and the new screen at rest, or their frames would be added to the
    // counts below.
    presented(TapRipple::frames + 20);
    ASSERT_EQ(m_session->app().runtime().scene(), scenes::rm_setting);

    m_session->key(Key::Tab);
    EXPECT_EQ(presented(5), 1) << "the ring shows";
    m_session->key(Key::Tab);
    EXPECT_EQ(presented(5), 1) << "and moves";
    m_session->key(Key::Digit, 5); // no overlay takes it
    EXPECT_EQ(presented(5), 0) << "a key that changes nothing";

    m_platform->platform().dialogs.show_message(MessageKind::Asynchronous, "Hello");
    EXPECT_EQ(presented(5), 1);
    m_session->key(Key::Tab);
    EXPECT_EQ(presented(5), 1) << "the message's button takes the focus";
    m_session->key(Key::Tab);
    EXPECT_EQ(presented(5), 0) << "round its only button, to where it was";
}

TEST_F(Presenting, TheStorageCardIsPresentedAsItShowsMovesItsFocusAndGoes)
{
    ASSERT_TRUE(m_canvas);
    presented(16);
    m_session->tap({ 320, 780 }, m_canvas->renderer());
    presented(TapRipple::frames + 20);
    ASSERT_EQ(m_session->app().runtime().scene(), scenes::rm_setting) << "a screen that stands still";

    // The failures are reported by hand, so the card can be tested without a disk that fails.
    StorageReport& storage = m_platform->platform().storage;
    storage.storage_failed({ ErrorKind::DiskFull, "" });
    EXPECT_EQ(presented(5), 1) << "the card shows, once";
    m_session->key(Key::Tab);
    // The key moves the focus at once, before a frame is run.
    EXPECT_EQ(m_platform->overlays().storage_notice()->focus, StorageChoice::TryAgain);
    EXPECT_EQ(presented(5), 1) << "its button takes the focus";
    // The card is already up, so only the change from DiskFull to ReadOnly makes a new frame.
    storage.storage_failed({ ErrorKind::ReadOnly, "" });
    EXPECT_EQ(presented(5), 1) << "its words change";
    storage.storage_ok();
    EXPECT_EQ(presented(5), 1) << "it goes";
}

}
}
