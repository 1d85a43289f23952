#include "app/render/WindowIcon.h"

#include <gtest/gtest.h>

#include <array>

namespace app {
namespace {

std::array<int, 4> pixel(const WindowIcon& icon, int x, int y) {
    const auto* p = &icon.rgba[static_cast<std::size_t>((y * icon.size + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

TEST(WindowIconTest, IsAnOrangeBallWithDarkSeamsOnAClearSquare) {
    const WindowIcon icon = draw_window_icon(64);
    ASSERT_EQ(icon.rgba.size(), 64u * 64u * 4u);
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}})
        EXPECT_EQ(pixel(icon, x, y)[3], 0) << "corner " << x << "," << y << " is see-through";
    // Between the seams, a quarter of the way in from the top left: the ball's orange, opaque.
    const auto ball = pixel(icon, 20, 12);
    EXPECT_EQ(ball[3], 255);
    EXPECT_GT(ball[0], 2 * ball[2]);
    EXPECT_GT(ball[0], ball[1]);
    // On the vertical seam through the middle: dark.
    const auto seam = pixel(icon, 31, 8);
    EXPECT_EQ(seam[3], 255);
    EXPECT_LT(seam[0] + seam[1] + seam[2], 120);
}

} // namespace
} // namespace app
