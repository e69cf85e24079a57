#include "backends/web/draw_encoding.h"
#include "backends/web/draw_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace korvane::testing {
namespace {

// Reads the bytes as the page's decoder does (backends/web/page/renderer.js).
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) { }
    template<typename T>
    T next()
    {
        T value;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    std::string text(std::size_t length)
    {
        std::string out(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + length));
        m_at += length;
        return out;
    }
    bool done() const { return m_at == m_bytes.size(); }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_at { 0 };
};

TEST(DrawEncoding, StartsWithItsVersionAndCarriesEachTargetAfterTheCommands)
{
    DrawList list;
    list.clear(7);
    list.add_text(2, 320, 700, Align::Center, colours::violet, "Tap !");
    list.add_target({ Band::everywhere(), {}, "Tap !", 320, 700, TargetLock::Open });
    list.add_image("spr_continue", 0, 320, 850);
    list.add_target({ { 645, 675, -Band::unbounded, 370 }, "spr_continue", {}, 320, 850, TargetLock::Held });
    std::vector<std::uint8_t> bytes;
    encode_draw_list(list, bytes);

    Reader read(bytes);
    EXPECT_EQ(read.next<std::uint8_t>(), draw_format::version);
    EXPECT_EQ(read.next<std::uint8_t>(), static_cast<std::uint8_t>(draw_format::Kind::Text));
    read.text(5 + 16);
    EXPECT_EQ(read.text(read.next<std::uint32_t>()), "Tap !");
    EXPECT_EQ(read.next<std::uint8_t>(), static_cast<std::uint8_t>(draw_format::Kind::Image));
    read.text(4 + 16);
    EXPECT_EQ(read.text(read.next<std::uint16_t>()), "spr_continue");

    struct Expected {
        double top, bottom, left, right;
        std::uint8_t top_inside, held;
        double x, y;
        std::uint8_t captioned;
        std::string label;
    };
    double const inf = Band::unbounded;
    for (auto const& expected : { Expected { -inf, inf, -inf, inf, 1, 0, 320, 700, 1, "Tap !" },
             Expected { 645, 675, -inf, 370, 0, 1, 320, 850, 0, "spr_continue" } }) {
        SCOPED_TRACE(expected.label);
        EXPECT_EQ(read.next<std::uint8_t>(), static_cast<std::uint8_t>(draw_format::Kind::Target));
        EXPECT_EQ(read.next<double>(), expected.top);
        EXPECT_EQ(read.next<double>(), expected.bottom);
        EXPECT_EQ(read.next<double>(), expected.left);
        EXPECT_EQ(read.next<double>(), expected.right);
        EXPECT_EQ(read.next<std::uint8_t>(), expected.top_inside);
        EXPECT_EQ(read.next<std::uint8_t>(), expected.held);
        EXPECT_EQ(read.next<double>(), expected.x);
        EXPECT_EQ(read.next<double>(), expected.y);
        EXPECT_EQ(read.next<std::uint8_t>(), expected.captioned);
        EXPECT_EQ(read.text(read.next<std::uint16_t>()), expected.label);
    }
    EXPECT_TRUE(read.done());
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
