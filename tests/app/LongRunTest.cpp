#include "app/automation/ScenarioRunner.h"
#include "app/program/Assets.h"
#include "app/program/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"
#include "tests/soak/ResidentMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

// One trip through every scene by its buttons, as a player makes it: the splash, the main menu, the
// character screen and its level panel, the given level for a second, and out by the pause
// panel's Exit back to the main menu.
std::string trip(int level) {
    std::string s = "load Boot\nadvance 2.5\nexpect scene == Main_Menu\n"
                    "tap /Canvas/Play\nadvance 1.6\nexpect scene == Character_Selection\n"
                    "tap /CanvasSelector/Select\nadvance 1.6\n";
    for (int i = 0; i < level; ++i)
        s += "tap /Level_Selection/Right_Arrow\nadvance 0.6\n";
    s += "tap /Level_Selection/Play\nadvance 2.5\nexpect scene == Gameplay\n"
         "expect store Level == " +
         std::to_string(level) +
         "\nadvance 1\ntap /HUD/Canvas/controls/Pause\ntap /HUD/Canvas/Pause_Panel/Box/Exit\n"
         "advance 2.5\nexpect scene == Main_Menu\n";
    return s;
}

// What a long run holds between trips: whatever grows here grows for as long as the game runs.
struct Held {
    std::size_t roots = 0;
    std::size_t kept_roots = 0;
    std::size_t behaviours = 0;
    std::size_t routines = 0;
    std::size_t delayed_calls = 0;

    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Held& h) {
    return os << "roots " << h.roots << " (kept " << h.kept_roots << "), behaviours " << h.behaviours
              << ", routines " << h.routines << ", delayed calls " << h.delayed_calls;
}

Held held(engine::World& world) {
    Held h;
    h.roots = world.roots().size();
    for (const auto& root : world.roots())
        if (root->kept_across_loads()) ++h.kept_roots;
    h.behaviours = world.behaviour_count();
    h.routines = world.scheduler().routine_count();
    h.delayed_calls = world.scheduler().delayed_call_count();
    return h;
}

// Trip after trip through every scene and every level, the world holds as much after the last as it
// did after the warm-up: the background each boot keeps and every scene's objects, behaviours and
// routines; the ad service, called on every trip, keeps no more than its latest calls. Resident
// memory stays flat too, within an allocator's slack (the sanitizer's quarantine grows it by
// design, so only the counts are asked there).
TEST(LongRunTest, TripsThroughEverySceneHoldNoMoreAfterTheWarmUp) {
    SessionSettings settings;
    settings.store = "memory";
    settings.assets = find_assets();
    std::ostringstream session_err;
    GameSession session(settings, session_err);
    engine::World& world = session.world();
    const auto* ads = dynamic_cast<const engine::OfflineAdService*>(&world.services().ads());
    ASSERT_NE(ads, nullptr);

    // Each trip makes four scene loads. Fewer under the sanitizer, where a load is slow: too few there
    // to fill the ad service's kept calls, which AdServiceTest bounds by itself.
    const int trips = soak::kSanitized ? 20 : 120;
    const int warm_up = soak::kSanitized ? 6 : 20;
    constexpr double kFlatMegabytes = 4.0;
    constexpr float kDt = 1.0f / 60.0f;

    std::ostringstream setup_out, setup_err;
    ASSERT_EQ(ScenarioRunner(world, kDt, setup_out, setup_err).run("store set Unlocked_level 4\n"), 0);

    Held after_warm_up;
    std::size_t resident_after_warm_up = 0;
    for (int i = 0; i < trips; ++i) {
        std::ostringstream out, err;
        ASSERT_EQ(ScenarioRunner(world, kDt, out, err).run(trip(i % 5)), 0)
            << "trip " << i << ": " << err.str();
        ASSERT_EQ(ads->calls().size(),
                  std::min<std::uint64_t>(ads->call_count(), engine::OfflineAdService::kKeptCalls))
            << "after trip " << i;
        const Held now = held(world);
        if (i + 1 == warm_up) {
            after_warm_up = now;
            resident_after_warm_up = soak::resident_bytes();
        } else if (i + 1 > warm_up) {
            ASSERT_EQ(now, after_warm_up) << "after trip " << i;
        }
    }

    EXPECT_EQ(held(world).kept_roots, 1u) << "one background, however often the game boots";
    if (!soak::kSanitized) {
        EXPECT_GT(ads->call_count(), engine::OfflineAdService::kKeptCalls) << "the kept calls filled up";
    }
    EXPECT_EQ(session_err.str(), "");

    const std::size_t resident = soak::resident_bytes();
    if (!soak::kSanitized && resident_after_warm_up > 0 && resident > 0) {
        const double growth =
            (static_cast<double>(resident) - static_cast<double>(resident_after_warm_up)) / (1024.0 * 1024.0);
        EXPECT_LT(growth, kFlatMegabytes) << "resident memory grew by " << growth << " MB after the warm-up";
    }
}

} // namespace
} // namespace app
