#include "game/shell/ProgressKeys.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/store/MemoryStore.h"
#include "game/shell/Coins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace progress = game::progress;
using Key = progress::Key;

struct KeyCase {
    const char* stored_name; // exactly as saved files have it
    std::function<void(engine::Store&)> write;
    int written;          // what the write leaves under the name
    int read_after_write; // what the game reads then
    std::function<int(const engine::Store&, engine::Log&)> read;
    int out_of_range; // a value put under the name by hand
    int reads_as;     // and what the game reads instead
    bool logged;      // whether that is told in the log
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.stored_name;
}

int volumes_read(const engine::Store& store, const std::function<int(const progress::Volumes&)>& part) {
    return part(progress::volumes(store));
}

const KeyCase key_cases[] = {
    {"coins", [](engine::Store& s) { game::credit_coins(s, 500); }, 500, 500,
     [](const engine::Store& s, engine::Log&) { return game::coins(s); }, -5, -5, false},
    {"Level", [](engine::Store& s) { progress::set_level(s, 3); }, 3, 3,
     [](const engine::Store& s, engine::Log& log) { return progress::level(s, log); }, 7, 0, true},
    {"Unlocked_level", [](engine::Store& s) { progress::open_levels_up_to(s, 2); }, 2, 2,
     [](const engine::Store& s, engine::Log& log) { return progress::unlocked_level(s, log); }, 9, 4, true},
    {"Selected_Player", [](engine::Store& s) { progress::set_selected_player(s, 2); }, 2, 2,
     [](const engine::Store& s, engine::Log& log) { return progress::selected_player(s, log, 4); }, 4, 0,
     true},
    {"Stars", [](engine::Store& s) { progress::set_stars(s, 2); }, 2, 2,
     [](const engine::Store& s, engine::Log& log) { return progress::stars(s, log); }, INT_MIN, 0, true},
    {"GDPR", [](engine::Store& s) { progress::set_consent_answered(s, true); }, 1, 1,
     [](const engine::Store& s, engine::Log&) { return progress::consent_answered(s) ? 1 : 0; }, 2, 0, false},
    {"Volumes_Set", [](engine::Store& s) { progress::set_volumes(s, 3, 4); }, 1, 1,
     [](const engine::Store& s, engine::Log&) {
         return volumes_read(s, [](const progress::Volumes& v) { return v.chosen ? 1 : 0; });
     },
     2, 0, false},
    // Volumes read and write clamped once chosen; the mark is set here for the read to look.
    {"Music_Volume", [](engine::Store& s) { progress::set_volumes(s, 11, 4); }, 10, 10,
     [](const engine::Store& s, engine::Log&) {
         return volumes_read(s, [](const progress::Volumes& v) { return v.chosen ? v.music : -1; });
     },
     -3, 0, false},
    {"Sound_Volume", [](engine::Store& s) { progress::set_volumes(s, 4, -1); }, 0, 0,
     [](const engine::Store& s, engine::Log&) {
         return volumes_read(s, [](const progress::Volumes& v) { return v.chosen ? v.sound : -1; });
     },
     42, 10, false},
    // A character's key is its scene object's name; only 1 unlocks.
    {"Mia", [](engine::Store& s) { progress::unlock_character(s, "Mia"); }, 1, 1,
     [](const engine::Store& s, engine::Log&) { return progress::character_unlocked(s, "Mia") ? 1 : 0; }, 2,
     0, false},
    // A character's skin is kept under its name and "_Skin": an index into its skins.
    {"Mia_Skin", [](engine::Store& s) { progress::set_chosen_skin(s, "Mia", 2); }, 2, 2,
     [](const engine::Store& s, engine::Log& log) { return progress::chosen_skin(s, log, "Mia", 3); }, 3, 0,
     true},
    // Each level keeps its best stars beside "Stars"; a poorer pass leaves them.
    {"Best_Stars_2",
     [](engine::Store& s) {
         progress::keep_best_stars(s, 2, 3);
         progress::keep_best_stars(s, 2, 1);
     },
     3, 3, [](const engine::Store& s, engine::Log& log) { return progress::best_stars(s, log, 2); }, 7, 3,
     true},
    {"Charlocknew1", [](engine::Store& s) { progress::set_offer_mark(s, 1); }, 1, 1,
     [](const engine::Store& s, engine::Log&) { return s.get_int("Charlocknew1"); }, -1, -1, false},
    {"Charlocknew5", [](engine::Store& s) { progress::set_offer_mark(s, 5); }, 5, 5,
     [](const engine::Store& s, engine::Log&) { return s.get_int("Charlocknew5"); }, 9, 9, false},
};

class ProgressKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(ProgressKeyTest, WritesItsNameReadsItBackAndReadsMissingAndOutOfRangeValuesSafely) {
    const KeyCase& c = GetParam();
    engine::MemoryStore store;
    engine::Log log;
    const bool volume = std::string(c.stored_name).find("_Volume") != std::string::npos;

    // Missing: every key reads as a first run has it, and reading writes nothing.
    EXPECT_EQ(c.read(store, log), volume ? -1 : 0) << "missing";
    EXPECT_TRUE(store.keys().empty());

    c.write(store);
    EXPECT_EQ(store.get_int(c.stored_name), c.written) << "the name saved files rely on";
    EXPECT_EQ(c.read(store, log), c.read_after_write);

    store.set_int(c.stored_name, c.out_of_range);
    EXPECT_EQ(c.read(store, log), c.reads_as) << "out of range";
    EXPECT_EQ(c.read(store, log), c.reads_as);
    const auto told = std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
        return line.find(std::string("\"") + c.stored_name + "\" = " + std::to_string(c.out_of_range)) !=
               std::string::npos;
    });
    EXPECT_EQ(told, c.logged ? 1 : 0) << "told once, or not at all";
    EXPECT_EQ(store.get_int(c.stored_name), c.out_of_range) << "a read never rewrites the stored value";
}

INSTANTIATE_TEST_SUITE_P(, ProgressKeyTest, testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.stored_name); });

TEST(ProgressKeysTest, EveryFixedKeyHasItsOwnNameAndACaseAbove) {
    std::set<std::string> names;
    for (const Key key : progress::fixed_keys())
        names.insert(progress::name(key));
    EXPECT_EQ(names.size(), progress::fixed_keys().size()) << "two keys saved under one name";
    std::set<std::string> covered;
    for (const KeyCase& c : key_cases)
        covered.insert(c.stored_name);
    for (const std::string& name : names)
        EXPECT_EQ(covered.count(name), 1u) << name;
}

TEST(ProgressKeysTest, TheOfferMarksAreTheFiveButtonsOnly) {
    for (int offer = 1; offer <= progress::offer_count; ++offer)
        EXPECT_EQ(progress::offer_mark_name(offer), "Charlocknew" + std::to_string(offer));
    engine::MemoryStore store;
    for (const int offer : {0, 6, -1})
        EXPECT_THROW(progress::set_offer_mark(store, offer), engine::EngineError) << offer;
    EXPECT_TRUE(store.keys().empty());
}

// Only the five levels keep stars, and only 0 to 3 of them: more is kept as 3, less writes nothing.
TEST(ProgressKeysTest, BestStarsAreKeptForTheFiveLevelsWithinTheStarsALevelAwards) {
    for (int level = 0; level <= progress::last_level; ++level)
        EXPECT_EQ(progress::best_stars_name(level), "Best_Stars_" + std::to_string(level));
    engine::MemoryStore store;
    for (const int level : {-1, 5})
        EXPECT_THROW(progress::keep_best_stars(store, level, 2), engine::EngineError) << level;
    progress::keep_best_stars(store, 0, -4);
    EXPECT_TRUE(store.keys().empty());
    progress::keep_best_stars(store, 0, 8);
    EXPECT_EQ(store.get_int("Best_Stars_0"), 3);
    // A hand-edited best above 3 counts as 3; one below 0 as none, so a pass raises it.
    store.set_int("Best_Stars_1", 12);
    progress::keep_best_stars(store, 1, 3);
    EXPECT_EQ(store.get_int("Best_Stars_1"), 12);
    store.set_int("Best_Stars_1", -6);
    progress::keep_best_stars(store, 1, 1);
    EXPECT_EQ(store.get_int("Best_Stars_1"), 1);
}

// Raising never lowers: an unlock another copy of the game saved meanwhile stays.
TEST(ProgressKeysTest, OpeningLevelsRaisesTheUnlockWithinTheLevels) {
    const struct {
        int stored, opened, after;
    } cases[] = {{0, 1, 1}, {3, 1, 3}, {2, 9, 4}, {-4, 1, 1}, {7, 2, 4}};
    for (const auto& c : cases) {
        engine::MemoryStore store;
        store.set_int("Unlocked_level", c.stored);
        progress::open_levels_up_to(store, c.opened);
        EXPECT_EQ(store.get_int("Unlocked_level"), c.after) << c.stored << " opened to " << c.opened;
    }
}

} // namespace
