#include "backends/web/page_facts.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

// The page reads this JSON as it is: a name or label must come through whole
// whatever it holds, and what the art leaves out must be null, never a guess.
TEST(PageFacts, TheManifestReachesThePageWithItsTextsEscapedAndItsGapsNull)
{
    auto manifest = parse_manifest("[spr_b]\nframes = images/b0.svg images/b1.svg\nwidth = 60.5\nheight = 48\nfps = 4\n"
                                   "label = Say \"Go\" \\ \xC3\x97\nlabel_font = 1\nlabel_colour = 1,2,3\n"
                                   "[spr_a]\nframes = images/a.svg\nwidth = 100\nheight = 1e3\n"
                                   "[fonts]\n1 = fonts/B.ttf 54\n[sounds]\nsnd_click = snd_click.wav\n"
                                   "[style]\naccent = 10,20,30\n");
    ASSERT_FALSE(manifest.is_error()) << manifest.error().message;
    EXPECT_EQ(manifest_json(manifest.value()),
        "{\n\"images\": {\n"
        "  \"spr_a\": { \"name\": \"spr_a\", \"width\": 100, \"height\": 1000, \"frames\": [\"images/a.svg\"], \"fps\": 8, "
        "\"labelFont\": 2, \"labelColour\": [255, 255, 255] },\n"
        "  \"spr_b\": { \"name\": \"spr_b\", \"width\": 60.5, \"height\": 48, \"frames\": [\"images/b0.svg\", \"images/b1.svg\"], "
        "\"fps\": 4, \"labelFont\": 1, \"labelColour\": [1, 2, 3], \"label\": \"Say \\\"Go\\\" \\\\ \xC3\x97\" }\n"
        "},\n"
        "\"fonts\": [null, { \"file\": \"fonts/B.ttf\", \"size\": 54 }, null, null, null],\n"
        "\"sounds\": { \"snd_click\": \"snd_click.wav\" },\n"
        "\"style\": { \"background\": null, \"accent\": [10, 20, 30] }\n}\n");
}

TEST(PageFacts, ArtWithNoManifestOrABadOneFailsTheBuildAndSaysWhy)
{
    struct Case {
        const char* name;
        const char* manifest; // nullptr: no assets.ini
        const char* says;
    };
    for (auto const& c : { Case { "missing", nullptr, "assets.ini cannot be read" },
             Case { "bad value", "[spr_a]\nframes = a.svg\nwidth = wide\nheight = 4\n", "[spr_a] width/height" } }) {
        TempFolder folder;
        if (c.manifest)
            write_file(folder.file("assets.ini"), c.manifest);
        auto written = write_page_facts(folder.path(), folder.path());
        ASSERT_TRUE(written.is_error()) << c.name;
        EXPECT_NE(written.error().message.find(c.says), std::string::npos) << c.name << ": " << written.error().message;
    }
}

}
}
