/*
 * Checks how fed input becomes readable state. Setters store what a device reports, and
 * begin_frame turns it into the values for that frame: smoothed axes and one-frame press and
 * release signals. Every test therefore feeds first, begins a frame and then reads.
 */
#include "engine/core/Input.h"
#include "engine/core/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

constexpr float kFrame = 0.05f;

TEST(InputAxis, SmoothedAxisRampsTowardItsRawValueWhileRawAnswersAtOnce) {
    Input input;
    input.set_axis("Horizontal", 1.0f);
    input.begin_frame(kFrame);
    EXPECT_EQ(input.axis_raw("Horizontal"), 1.0f);
    const float first = input.axis("Horizontal");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);

    // Up, never past the raw value, and all the way within a second of holding.
    float previous = first;
    // Twenty frames of 0.05 seconds make one second, after which the axis must sit exactly on 1
    // rather than merely close to it.
    for (int i = 0; i < 20; ++i) {
        input.begin_frame(kFrame);
        EXPECT_GE(input.axis("Horizontal"), previous);
        EXPECT_LE(input.axis("Horizontal"), 1.0f);
        previous = input.axis("Horizontal");
    }
    EXPECT_EQ(previous, 1.0f);

    // Letting go falls back to rest the same way.
    input.set_axis("Horizontal", 0.0f);
    input.begin_frame(kFrame);
    EXPECT_EQ(input.axis_raw("Horizontal"), 0.0f);
    EXPECT_GT(input.axis("Horizontal"), 0.0f);
    EXPECT_LT(input.axis("Horizontal"), 1.0f);
    for (int i = 0; i < 20; ++i)
        input.begin_frame(kFrame);
    // The fall has to end at exactly zero, so a released axis leaves no small remainder that would
    // keep something drifting.
    EXPECT_EQ(input.axis("Horizontal"), 0.0f);

    // The scroll wheel is never smoothed.
    input.set_axis("Mouse ScrollWheel", -1.0f);
    input.begin_frame(kFrame);
    EXPECT_EQ(input.axis("Mouse ScrollWheel"), -1.0f);
}

TEST(InputAxis, UnknownAxisIsAnEngineError) {
    Input input;
    EXPECT_THAT([&] { (void)input.axis("Sideways"); },
                testing::ThrowsMessage<EngineError>(testing::HasSubstr("\"Sideways\"")));
    // Reading the raw value and feeding a value refuse an unknown name as well, so a misspelled
    // axis cannot pass unnoticed as zero.
    EXPECT_THROW((void)input.axis_raw("Sideways"), EngineError);
    EXPECT_THROW(input.set_axis("Sideways", 1.0f), EngineError);
}

TEST(InputKeys, KeyWentDownForExactlyTheFrameAfterThePress) {
    Input input;
    input.press_key(Key::Space);
    EXPECT_FALSE(input.key_went_down(Key::Space)) << "fed between frames, latched by the next frame";
    input.begin_frame(kFrame);
    EXPECT_TRUE(input.key_went_down(Key::Space));
    EXPECT_FALSE(input.key_went_down(Key::Enter));
    // No new press was fed, so beginning another frame clears the signal.
    input.begin_frame(kFrame);
    EXPECT_FALSE(input.key_went_down(Key::Space));
}

TEST(InputPointer, PointerWentDownAndUpForOneFrameEach) {
    Input input;
    std::vector<bool> down, up, held;
    // Two frames held and two released. The down and up signals mark a change from the previous
    // frame: down appears only in the first, up only in the third. The pointer counts as released
    // before the first frame, which is why that press registers.
    for (bool press : {true, true, false, false}) {
        input.set_pointer(press);
        input.begin_frame(kFrame);
        down.push_back(input.pointer_went_down());
        up.push_back(input.pointer_went_up());
        held.push_back(input.pointer_held());
    }
    EXPECT_EQ(down, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(up, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(held, (std::vector<bool>{true, true, false, false}));
}

} // namespace
} // namespace engine
