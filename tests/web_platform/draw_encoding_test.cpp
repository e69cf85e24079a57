#include "backends/assets/asset_manifest.h"
#include "backends/web/draw_encoding.h"
#include "backends/web/page_facts.h"

#include "support/processes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace korvane::testing {
namespace {

// The page's own decoder (renderer.js) beside the constants the web build writes, in Node: each
// command it reads back as a line of JSON, infinities as strings, as JSON has none.
CommandOutput decode_in_page(const std::vector<std::uint8_t>& bytes, const TempFolder& folder)
{
    std::filesystem::copy_file(KORVANE_PAGE_DIR "/renderer.js", folder.file("renderer.js"));
    write_file(folder.file("constants.js"), constants_module());
    write_file(folder.file("package.json"), "{ \"type\": \"module\" }\n");
    write_file(folder.file("list.bin"), std::string(bytes.begin(), bytes.end()));
    write_file(folder.file("decode.js"),
        "import fs from 'node:fs';\n"
        "import { decodeDrawList } from './renderer.js';\n"
        "const finite = (key, value) => (typeof value === 'number' && !Number.isFinite(value) ? String(value) : value);\n"
        "for (const command of decodeDrawList(new Uint8Array(fs.readFileSync(process.argv[2]))))\n"
        "    console.log(JSON.stringify(command, finite));\n");
    return run_command("node '" + folder.file("decode.js") + "' '" + folder.file("list.bin") + "' 2>&1");
}

// The encoder and the page's decoder go by one declaration of the layout: a list of every
// kind, in each of its forms, reads back on the page as it was drawn.
TEST(DrawEncoding, ThePagesDecoderReadsBackEveryKindAsEncoded)
{
    if (std::system("command -v node >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no node to run the page's decoder in";
    DrawList list;
    list.clear(7);
    list.add_text(4, 12.5, -3.25, Align::Left, { 1, 2, 3 }, "F\xC3\xBCnf \xC3\x97\n2");
    list.add_text(0, 320, 700, Align::Center, colours::violet, "");
    list.add_image("spr_walk", animated_frame, 100.75, 2e6);
    list.add_image("spr_continue", 2, 320, 850);
    list.add_target({ Band::everywhere(), {}, "Tap !", 320, 700, TargetLock::Open });
    list.add_target({ { 645, 675, -Band::unbounded, 370 }, "spr_continue", {}, 320, 850, TargetLock::Held });
    std::vector<std::uint8_t> bytes;
    encode_draw_list(list, bytes);

    TempFolder folder;
    CommandOutput const decoded = decode_in_page(bytes, folder);
    ASSERT_EQ(decoded.status, 0) << decoded.out;
    EXPECT_EQ(decoded.out,
        "{\"kind\":\"text\",\"font\":4,\"x\":12.5,\"y\":-3.25,\"align\":\"left\",\"colour\":[1,2,3],\"text\":\"F\xC3\xBCnf \xC3\x97\\n2\"}\n"
        "{\"kind\":\"text\",\"font\":0,\"x\":320,\"y\":700,\"align\":\"center\",\"colour\":[128,0,255],\"text\":\"\"}\n"
        "{\"kind\":\"image\",\"name\":\"spr_walk\",\"frame\":-1,\"x\":100.75,\"y\":2000000}\n"
        "{\"kind\":\"image\",\"name\":\"spr_continue\",\"frame\":2,\"x\":320,\"y\":850}\n"
        "{\"kind\":\"target\",\"band\":{\"top\":\"-Infinity\",\"bottom\":\"Infinity\",\"left\":\"-Infinity\",\"right\":\"Infinity\","
        "\"topInside\":true},\"held\":false,\"x\":320,\"y\":700,\"caption\":\"Tap !\"}\n"
        "{\"kind\":\"target\",\"band\":{\"top\":645,\"bottom\":675,\"left\":\"-Infinity\",\"right\":370,\"topInside\":false},"
        "\"held\":true,\"x\":320,\"y\":850,\"image\":\"spr_continue\"}\n");
}

// The page wakes for its animations by its own reckoning of their pace (renderer.js): the picture
// it shows in each frame, and the frame it next changes in, are the app's.
TEST(AnimationPace, ThePageReckonsEachAnimationsPicturesAsTheAppDoes)
{
    if (std::system("command -v node >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no node to run the page's reckoning in";
    TempFolder folder;
    std::filesystem::copy_file(KORVANE_PAGE_DIR "/renderer.js", folder.file("renderer.js"));
    write_file(folder.file("constants.js"), constants_module());
    write_file(folder.file("package.json"), "{ \"type\": \"module\" }\n");
    write_file(folder.file("pace.js"),
        "import { animationFrame, nextAnimationChange } from './renderer.js';\n"
        "for (const [fps, count] of [[0.5, 12], [7, 12], [8, 12], [12.5, 3], [30, 17], [8, 1]])\n"
        "    for (let frame = 0; frame < 300; ++frame)\n"
        "        console.log(fps, count, frame, animationFrame(frame, fps, count), nextAnimationChange(frame, fps, count));\n");
    CommandOutput const page = run_command("node '" + folder.file("pace.js") + "' 2>&1");
    ASSERT_EQ(page.status, 0) << page.out;

    std::ostringstream expected;
    for (auto const& [fps, count] : { std::pair { 0.5, 12 }, { 7.0, 12 }, { 8.0, 12 }, { 12.5, 3 }, { 30.0, 17 }, { 8.0, 1 } }) {
        SpriteSpec const sprite { .frames = std::vector<std::string>(static_cast<std::size_t>(count), "a.svg"), .fps = fps };
        for (std::uint64_t frame = 0; frame < 300; ++frame) {
            auto const next = next_animation_change(&sprite, frame);
            expected << fps << ' ' << count << ' ' << frame << ' ' << animation_frame(frame, fps, count) << ' '
                     << (next == UINT64_MAX ? std::string("Infinity") : std::to_string(next)) << '\n';
        }
    }
    EXPECT_EQ(page.out, expected.str());
}

// A frame that offers its targets differently is a different frame to the page.
TEST(DrawEncoding, ATargetsLockChangesTheBytes)
{
    auto encoded = [](TargetLock lock) {
        DrawList list;
        list.add_image("spr_continue", 0, 320, 850);
        list.add_target({ { 800, 900 }, "spr_continue", {}, 320, 850, lock });
        std::vector<std::uint8_t> bytes;
        encode_draw_list(list, bytes);
        return bytes;
    };
    EXPECT_NE(encoded(TargetLock::Open), encoded(TargetLock::Held));
}

}
}
