/*
 * Checks how the text of an asset manifest becomes sprites, fonts, sounds and a background, and
 * how a sprite's animation is timed. The parsing tests hand parse_manifest a string and look at
 * either the resulting value or the error's message, so they need no files on disk. The timing
 * tests use animation_frame as the reference: next_animation_change must agree with stepping
 * through it one frame at a time.
 */
#include "backends/assets/asset_manifest.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(Manifest, ReadsSpritesFontsAndSoundsWithTheirDefaults)
{
    // Mixes CRLF and LF line ends, doubles a space between frame names and puts a comment after a
    // value; none of these may leak into what is parsed.
    auto manifest = parse_manifest("[spr_training]\r\n"
                                   "frames = images/a.svg  images/b.svg ; frame 0 first\r\n"
                                   "width = 560\r\nheight = 64\r\nlabel = Training\r\n"
                                   "[spr_icon]\nframes = images/icon.svg\nwidth = 200\nheight = 200\nfps = 4\nlabel_font = 1\nlabel_colour = 10,20,30\n"
                                   "[fonts]\n0 = fonts/Family-Bold.ttf 140\n3 = fonts/Family.ttf 28\n"
                                   "[sounds]\nsnd_click = snd_click.wav\n"
                                   "[style]\nbackground = 250,250,250\n");
    ASSERT_FALSE(manifest.is_error()) << manifest.error().message;
    auto const* training = manifest.value().sprite("spr_training");
    ASSERT_NE(training, nullptr);
    EXPECT_EQ(training->frames, (std::vector<std::string> { "images/a.svg", "images/b.svg" }));
    EXPECT_EQ(training->width, 560);
    EXPECT_EQ(training->label, "Training");
    // The first sprite gives no label font, label colour or pace, so these three lines pin the
    // defaults; the second sprite overrides them.
    EXPECT_EQ(training->label_font, 2);
    EXPECT_EQ(training->label_colour, colours::white);
    EXPECT_EQ(training->fps, 8);
    auto const* icon = manifest.value().sprite("spr_icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->fps, 4);
    EXPECT_EQ(icon->label_font, 1);
    EXPECT_EQ(icon->label_colour, (Colour { 10, 20, 30 }));
    EXPECT_EQ(manifest.value().fonts[0].file, "fonts/Family-Bold.ttf");
    EXPECT_EQ(manifest.value().fonts[0].size, 140);
    // Only fonts 0 and 3 are given; a slot left out keeps an empty file name.
    EXPECT_TRUE(manifest.value().fonts[1].file.empty());
    EXPECT_EQ(manifest.value().sounds.at("snd_click"), "snd_click.wav");
    EXPECT_EQ(manifest.value().background, (Colour { 250, 250, 250 }));
}

TEST(Manifest, NamesTheKeyOfAValueNotOfItsForm)
{
    // In turn: a width that is no number, a colour of two parts, a pace of zero and a font without
    // a size.
    for (auto const* text : { "[spr_a]\nframes = a.svg\nwidth = wide\nheight = 4\n", "[spr_a]\nwidth = 4\nheight = 4\nlabel_colour = 1,2\n",
             "[spr_a]\nwidth = 4\nheight = 4\nfps = 0\n", "[fonts]\n2 = fonts/a.ttf\n" }) {
        auto manifest = parse_manifest(text);
        ASSERT_TRUE(manifest.is_error()) << text;
        EXPECT_NE(manifest.error().message.find("assets.ini ["), std::string::npos);
    }
}

TEST(Manifest, AnimatedFramesKeepTheirPace)
{
    EXPECT_EQ(animation_frame(0, 8, 4), 0);
    EXPECT_EQ(animation_frame(4, 8, 4), 1); // 4 * 8 / 30 = 1.07
    EXPECT_EQ(animation_frame(15, 8, 4), 0); // 4 steps later, round again
    // 30 * 30 / 30 is step 30, and 30 modulo 17 pictures is 13.
    EXPECT_EQ(animation_frame(30, 30, 17), 13);
    EXPECT_EQ(animation_frame(99, 8, 1), 0);
}

// The frame an animation next shows another picture in is the first one whose picture differs,
// found by stepping frame by frame, at every pace a manifest may give.
TEST(Manifest, AnAnimationsNextPictureIsTheFirstFrameThatShowsIt)
{
    for (double const fps : { 0.5, 1.0, 7.0, 8.0, 12.5, 29.9, 30.0 }) {
        // The names are all alike because only the picture's index is compared, never the file.
        SpriteSpec sprite { .frames = std::vector<std::string>(12, "a.svg"), .fps = fps };
        for (std::uint64_t frame = 0; frame < 400; ++frame) {
            std::uint64_t stepped = frame + 1;
            // Ends because twelve pictures at a positive pace must change at some point; at 0.5 a
            // second each one stays for 60 frames.
            while (animation_frame(stepped, fps, 12) == animation_frame(frame, fps, 12))
                ++stepped;
            ASSERT_EQ(next_animation_change(&sprite, frame), stepped) << "fps " << fps << ", frame " << frame;
        }
    }
    SpriteSpec still { .frames = { "a.svg" } };
    // With one picture, or no sprite at all, there is no next change, which the largest value
    // stands for.
    EXPECT_EQ(next_animation_change(&still, 5), UINT64_MAX);
    EXPECT_EQ(next_animation_change(nullptr, 5), UINT64_MAX);
}

}
}
