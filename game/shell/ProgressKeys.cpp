/*
 * Gives saved progress its stored names and its typed reads and writes. Reads of a level,
 * character, skin or star count go through index_or_zero or clamped, which correct a bad value for
 * the caller, log it and leave the store as it was. Unlocked levels and best stars are raised
 * rather than simply overwritten, while the plain setters store what they are given. Names built
 * from a level or an offer number throw when that number is out of range, before anything is
 * written.
 */
#include "game/shell/ProgressKeys.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"

#include <algorithm>
#include <string>

namespace game::progress {

namespace {

std::string out_of_range(const char* key, int value, int highest) {
    return std::string("progress: stored \"") + key + "\" = " + std::to_string(value) + " is outside 0 to " +
           std::to_string(highest);
}

// For values that pick one item out of `count`, where the nearest valid index would be no better a
// guess than the first. With a count of 5, a stored 4 is returned as it is, while 5 and -1 both
// give 0. A count of 0 accepts nothing, so even a missing key would be logged.
int index_or_zero(const engine::Store& store, engine::Log& log, const std::string& key, int count) {
    const int value = store.get_int(key);
    if (value >= 0 && value < count) return value;
    log.write_once(out_of_range(key.c_str(), value, count - 1) + "; it reads as 0 this run");
    return 0;
}

int index_or_zero(const engine::Store& store, engine::Log& log, Key key, int count) {
    return index_or_zero(store, log, name(key), count);
}

// For values that measure how far or how much, so the nearest end is kept: with a highest of 4, a
// stored 99 reads as 4 and -1 as 0.
int clamped(const engine::Store& store, engine::Log& log, const std::string& key, int highest) {
    const int value = store.get_int(key);
    const int inside = std::clamp(value, 0, highest);
    if (inside != value)
        log.write_once(out_of_range(key.c_str(), value, highest) + "; it reads as " + std::to_string(inside));
    return inside;
}

int clamped(const engine::Store& store, engine::Log& log, Key key, int highest) {
    return clamped(store, log, name(key), highest);
}

// Does no range check; callers either limit the value first or rely on the matching read to
// correct it.
void set(engine::Store& store, Key key, int value) {
    store.set_int(name(key), value);
}

int volume_in_range(int level) {
    return std::clamp(level, 0, volume_steps);
}

} // namespace

const std::vector<Key>& fixed_keys() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. A new Key has to be added here by hand as well as in name().
    static const std::vector<Key> keys = {Key::Coins,          Key::Level,       Key::UnlockedLevel,
                                          Key::SelectedPlayer, Key::Stars,       Key::Consent,
                                          Key::VolumesChosen,  Key::MusicVolume, Key::SoundVolume};
    return keys;
}

// Returns string literals, so the pointer can be kept for the whole run, as Coins.cpp does with
// its key.
const char* name(Key key) {
    switch (key) {
    case Key::Coins:
        return "coins";
    case Key::Level:
        return "Level";
    case Key::UnlockedLevel:
        return "Unlocked_level";
    case Key::SelectedPlayer:
        return "Selected_Player";
    case Key::Stars:
        return "Stars";
    case Key::Consent:
        return "GDPR";
    // A missing key reads 0, which would mean silence on a first run; the mark tells a chosen 0 apart.
    case Key::VolumesChosen:
        return "Volumes_Set";
    case Key::MusicVolume:
        return "Music_Volume";
    case Key::SoundVolume:
        return "Sound_Volume";
    }
    // Reached only by a value that matches no case, such as an enumerator added without a name.
    throw engine::EngineError("progress: no stored name for key " + std::to_string(static_cast<int>(key)));
}

std::string offer_mark_name(int offer) {
    // Offers count from 1, so 0 is refused as well as 6.
    if (offer < 1 || offer > offer_count)
        throw engine::EngineError("progress: there is no coin-priced unlock button " + std::to_string(offer));
    return "Charlocknew" + std::to_string(offer);
}

int raw(const engine::Store& store, Key key) {
    return store.get_int(name(key));
}

int level(const engine::Store& store, engine::Log& log) {
    return index_or_zero(store, log, Key::Level, level_count);
}

void set_level(engine::Store& store, int level) {
    set(store, Key::Level, level);
}

int selected_player(const engine::Store& store, engine::Log& log, int characters) {
    return index_or_zero(store, log, Key::SelectedPlayer, characters);
}

void set_selected_player(engine::Store& store, int index) {
    set(store, Key::SelectedPlayer, index);
}

int unlocked_level(const engine::Store& store, engine::Log& log) {
    return clamped(store, log, Key::UnlockedLevel, last_level);
}

void open_levels_up_to(engine::Store& store, int level) {
    const int target = std::clamp(level, 0, last_level);
    // Adds 0 and lets the lower bound do the raising: a stored 1 with a target of 3 becomes 3,
    // while a stored 3 with a target of 2 stays 3. Doing it in one store call avoids writing back
    // a value read earlier.
    store.add_int(name(Key::UnlockedLevel), 0, target, last_level);
}

int stars(const engine::Store& store, engine::Log& log) {
    return clamped(store, log, Key::Stars, max_stars);
}

void set_stars(engine::Store& store, int stars) {
    set(store, Key::Stars, stars);
}

std::string best_stars_name(int level) {
    // Levels count from 0 here, unlike offers, so 0 to 4 are accepted.
    if (level < 0 || level > last_level)
        throw engine::EngineError("progress: there is no level " + std::to_string(level) +
                                  " to keep stars for");
    return "Best_Stars_" + std::to_string(level);
}

int best_stars(const engine::Store& store, engine::Log& log, int level) {
    return clamped(store, log, best_stars_name(level), max_stars);
}

void keep_best_stars(engine::Store& store, int level, int stars) {
    const std::string key = best_stars_name(level);
    const int earned = std::clamp(stars, 0, max_stars);
    // The stored value is clamped before comparing, so a stored -5 counts as 0 and one star still
    // beats it. Earning 0 stars never writes, because 0 cannot exceed the clamped best.
    if (earned > std::clamp(store.get_int(key), 0, max_stars)) store.set_int(key, earned);
}

std::string skin_name(const std::string& character) {
    return character + "_Skin";
}

int chosen_skin(const engine::Store& store, engine::Log& log, const std::string& character, int skins) {
    // Without skins there is no valid index, and index_or_zero would log a fault about a range of
    // 0 to -1.
    if (skins < 1) return 0;
    return index_or_zero(store, log, skin_name(character), skins);
}

void set_chosen_skin(engine::Store& store, const std::string& character, int skin) {
    store.set_int(skin_name(character), skin);
}

bool character_unlocked(const engine::Store& store, const std::string& character) {
    return store.get_int(character) == 1;
}

void unlock_character(engine::Store& store, const std::string& character) {
    store.set_int(character, 1);
}

void set_offer_mark(engine::Store& store, int offer) {
    // The mark's name is built before the store is called, so an invalid offer throws with nothing
    // written.
    store.set_int(offer_mark_name(offer), offer);
}

bool consent_answered(const engine::Store& store) {
    return raw(store, Key::Consent) == 1;
}

void set_consent_answered(engine::Store& store, bool answered) {
    set(store, Key::Consent, answered ? 1 : 0);
}

Volumes volumes(const engine::Store& store) {
    // The result then has `chosen` false and both levels 0; callers must check `chosen` before
    // using the levels.
    if (raw(store, Key::VolumesChosen) != 1) return {};
    return {true, volume_in_range(raw(store, Key::MusicVolume)),
            volume_in_range(raw(store, Key::SoundVolume))};
}

// The two levels and the mark are one choice, saved in one commit.
void set_volumes(engine::Store& store, int music, int sound) {
    // Has to be a named variable: it lives to the end of the function and so spans all three
    // writes, where a temporary would end before the first.
    const Together together(store);
    set(store, Key::MusicVolume, volume_in_range(music));
    set(store, Key::SoundVolume, volume_in_range(sound));
    set(store, Key::VolumesChosen, 1);
}

} // namespace game::progress
