// The picture of the window's first frame kept for the next start: its file,
// and the key that says which frame it is of.
#include "support/temp_folder.h"

#include "backends/desktop/canvas_renderer.h"
#include "backends/desktop/first_frame_cache.h"
#include "backends/desktop/overlays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// Neighbouring pixels differ by one, so pixels read back shifted or out of order do not compare
// equal. The arithmetic is unsigned and wraps: seed 1 starts at 2654435761 and seed 2 at
// 1013904226.
std::vector<std::uint32_t> pattern(int width, int height, std::uint32_t seed)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = seed * 2654435761u + std::uint32_t(i);
    return pixels;
}

// Copies the pixels out at four bytes each, with no padding between rows, so that they can be
// compared as a vector. The copy stays valid after the picture is gone.
std::vector<std::uint32_t> pixels_of(const FirstFrameCache::Picture& picture)
{
    std::vector<std::uint32_t> pixels(std::size_t(picture.width()) * std::size_t(picture.height()));
    std::memcpy(pixels.data(), picture.pixels(), pixels.size() * 4);
    return pixels;
}

// A picture kept is read back whole, and a second one takes its place; no temporary file stays behind.
TEST(FirstFrameCache, APictureKeptIsLoadedWholeUntilAnotherTakesItsPlace)
{
    TempFolder folder;
    FirstFrameCache const cache(folder.file("cache/korvane"));
    EXPECT_FALSE(cache.load()) << "nothing is kept yet, and the folder is not there";

    auto const first = pattern(64, 100, 1);
    // Neither cache nor korvane exists below the temporary folder yet, so keep has to create both.
    ASSERT_FALSE(cache.keep(7, 64, 100, first).is_error());
    auto const second = pattern(32, 50, 2);
    {
        // This picture stays open in its own scope while the second is kept. Were the new one
        // written into the same file instead of replacing it, the pixels compared at the end of
        // the scope would have changed.
        auto const picture = cache.load();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->key(), 7u);
        EXPECT_EQ(pixels_of(*picture), first);
        // A start that keeps a new picture while another start shows the old one leaves the old mapping whole.
        ASSERT_FALSE(cache.keep(8, 32, 50, second).is_error());
        EXPECT_EQ(pixels_of(*picture), first);
    }
    auto const picture = cache.load();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->key(), 8u);
    EXPECT_EQ(picture->width(), 32);
    EXPECT_EQ(pixels_of(*picture), second);
    // The one entry is the picture itself; a temporary file left by either keep would make it two
    // or more.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache.folder()), fs::directory_iterator()), 1);

    // The size says 1600 pixels and the vector holds 6400. The refusal must also leave the picture
    // already kept in place, which the next line checks by its key.
    EXPECT_TRUE(cache.keep(9, 32, 50, first).is_error()) << "pixels of another size than said";
    EXPECT_EQ(cache.load()->key(), 8u);

    FirstFrameCache const none("");
    EXPECT_FALSE(none.keep(1, 32, 50, second).is_error());
    EXPECT_FALSE(none.load());
}

// A file that is not a whole picture is not shown, and the next picture kept replaces it: it is
// a cache, and holds nothing of the user's.
TEST(FirstFrameCache, AFileThatIsNotAWholePictureIsNotShown)
{
    struct Case {
        const char* what;
        // Either edits the bytes, which the loop then writes back, or changes what stands at the
        // path itself.
        std::function<void(const std::string& path, std::string& bytes)> spoil;
    };
    // The offsets follow the file's layout: a head of 32 bytes, with the format told at byte 7 and
    // the width in the four bytes from 16, then the pixels. The picture spoiled is 16 by 10, so
    // 640 bytes follow the head; with 5 at byte 16 the head claims 5 by 10, which would be 200.
    Case const cases[] = {
        { "empty", [](const std::string&, std::string& bytes) { bytes.clear(); } },
        { "its head only", [](const std::string&, std::string& bytes) { bytes.resize(32); } },
        { "cut short", [](const std::string&, std::string& bytes) { bytes.pop_back(); } },
        { "a byte too many", [](const std::string&, std::string& bytes) { bytes.push_back('x'); } },
        { "another format", [](const std::string&, std::string& bytes) { bytes[7] = '2'; } },
        { "a size its pixels are not", [](const std::string&, std::string& bytes) { bytes[16] = 5; } },
        { "no width", [](const std::string&, std::string& bytes) { std::memset(bytes.data() + 16, 0, 4); } },
        { "a link to a picture",
            [](const std::string& path, std::string& bytes) {
                // The link leads to a whole, valid picture, so being a link is the only reason
                // left to refuse it.
                write_file(path + ".elsewhere", bytes);
                fs::remove(path);
                fs::create_symlink(path + ".elsewhere", path);
                bytes.clear();
            } },
    };
    for (auto const& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        TempFolder folder;
        FirstFrameCache const cache(folder.path());
        ASSERT_FALSE(cache.keep(3, 16, 10, pattern(16, 10, 3)).is_error());
        std::string const path = folder.file("first-frame");
        std::string bytes = read_file(path);
        spoil(path, bytes);
        // Writing through the link would overwrite the picture it leads to, and the case would
        // then test an empty file instead of a link.
        if (!fs::is_symlink(path))
            write_file(path, bytes);
        EXPECT_FALSE(cache.load());
        // The spoiled file was kept under key 3, so finding key 4 below shows that the new picture
        // took its place.
        ASSERT_FALSE(cache.keep(4, 16, 10, pattern(16, 10, 4)).is_error());
        ASSERT_TRUE(cache.load());
        EXPECT_EQ(cache.load()->key(), 4u);
    }
}

// Holds one frame and a private copy of the art it is drawn from, so that a test can change file
// times without touching the assets other tests read.
class FirstFrameKey : public ::testing::Test {
protected:
    FirstFrameKey()
    {
        fs::copy(KORVANE_ASSETS_DIR, m_art.path(), fs::copy_options::recursive);
        auto manifest = load_manifest(m_art.path());
        // The ASSERT macros return from the function they are in, which a constructor does not
        // allow, so this is an EXPECT.
        EXPECT_FALSE(manifest.is_error());
        m_canvas = std::make_unique<CanvasRenderer>(nullptr, std::move(manifest.value()), m_art.path());
        // The number given to clear is the frame's, and it decides which picture animated_frame
        // stands for.
        m_list.clear(1);
        m_list.add_image("spr_icon", animated_frame, 320, 300);
        m_list.add_image("spr_training", 0, 320, 500);
        m_list.add_text(1, 320, 100, Align::Center, colours::black, "Korvane");
    }

    // The overlays come from the fixture, so a test puts something over the app by changing
    // m_overlays. The result is empty for a frame that is not to be kept.
    std::optional<std::uint64_t> content(const DrawList& list, bool banner = true) const
    {
        return first_frame_content(list, banner, m_overlays, *m_canvas);
    }
    std::optional<std::uint64_t> content() const { return content(m_list); }

    // Declared before the canvas and so destroyed after it: the art folder is there for as long as
    // the canvas is.
    TempFolder m_art;
    std::unique_ptr<CanvasRenderer> m_canvas;
    DrawList m_list;
    Overlays m_overlays;
};

// The same frame has the same key, and anything it shows or is drawn from gives another.
TEST_F(FirstFrameKey, IsTheSameForTheSameFrameAndAnotherForAnythingItShowsOrIsDrawnFrom)
{
    auto const same = content();
    ASSERT_TRUE(same);
    EXPECT_EQ(content(), same);

    DrawList other_text;
    other_text.clear(1);
    other_text.add_image("spr_icon", animated_frame, 320, 300);
    other_text.add_image("spr_training", 0, 320, 500);
    other_text.add_text(1, 320, 100, Align::Center, colours::black, "Korvane!");
    EXPECT_NE(content(other_text), same) << "a text";

    // Clearing drops the copied commands and the same ones are added again, which leaves the frame
    // number, 30 instead of 1, as the only difference.
    DrawList later = m_list;
    later.clear(30);
    later.add_image("spr_icon", animated_frame, 320, 300);
    later.add_image("spr_training", 0, 320, 500);
    later.add_text(1, 320, 100, Align::Center, colours::black, "Korvane");
    EXPECT_NE(content(later), same) << "the emblem's frame shown at another frame number";
    EXPECT_NE(content(m_list, false), same) << "the banner";

    auto const frame = std::string(m_art.path()) + "/images/spr_training.svg";
    // The file's bytes stay as they were: a new modification time alone has to change the key.
    fs::last_write_time(frame, fs::last_write_time(frame) + std::chrono::seconds(1));
    EXPECT_NE(content(), same) << "a picture's file changed";
    // Taken again after the picture's change, since comparing the manifest's change with the first
    // key would pass because of the picture alone.
    auto const changed = content();
    auto const manifest = std::string(m_art.path()) + "/assets.ini";
    fs::last_write_time(manifest, fs::last_write_time(manifest) + std::chrono::seconds(1));
    EXPECT_NE(content(), changed) << "the manifest changed";

    // The content is then joined with the window's size and the app's placement in it. Each check
    // below changes one input, so an input left out of the key fails its own line.
    Viewport const placed { 0, 0, 1 };
    std::uint64_t const key = first_frame_key(*same, 640, 1000, placed);
    EXPECT_EQ(first_frame_key(*same, 640, 1000, placed), key);
    EXPECT_NE(first_frame_key(*same, 640, 1001, placed), key);
    EXPECT_NE(first_frame_key(*same, 641, 1000, placed), key);
    EXPECT_NE(first_frame_key(*same, 640, 1000, { 0, 0.5, 1 }), key);
    EXPECT_NE(first_frame_key(*same, 640, 1000, { 0, 0, 0.5 }), key);
    EXPECT_NE(first_frame_key(*changed, 640, 1000, placed), key);
}

// Anything over the app may not be there at the next start: such a frame is not kept.
TEST_F(FirstFrameKey, AFrameWithAnythingOverTheAppIsNotKept)
{
    for (auto const& show : std::vector<std::function<void(Overlays&)>> {
             [](Overlays& o) { o.show_notice("Cannot open the link."); },
             [](Overlays& o) { o.push_message(MessageKind::Asynchronous, "Hello"); },
             [](Overlays& o) { o.set_storage_notice(StorageNotice { .headline = "Korvane cannot save: the disk is full." }); },
         }) {
        // Starts each case with nothing over the app; otherwise the first notice would still be up
        // and the later cases would pass without testing anything.
        m_overlays = Overlays {};
        show(m_overlays);
        EXPECT_FALSE(content());
    }
}

}
}
