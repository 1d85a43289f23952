#pragma once

#include "engine/store/Store.h"

#include <string>
#include <vector>

namespace engine {
class Log;
} // namespace engine

namespace game::progress {

constexpr int level_count = 5;
constexpr int last_level = level_count - 1;
constexpr int max_stars = 3;
constexpr int volume_steps = 10;
// The coin-priced unlock buttons, numbered 1 to 5.
constexpr int offer_count = 5;

// The one place that knows what the game keeps in the store and under which name. Saved files rely
// on every name and meaning here: a renamed key is progress lost. The coins are Coins.h's.
enum class Key {
    Coins,          // "coins": the coin balance
    Level,          // "Level": the level to play, 0 to 4
    UnlockedLevel,  // "Unlocked_level": levels 0 to this one can be played
    SelectedPlayer, // "Selected_Player": the chosen character's place on the carousel
    Stars,          // "Stars": the stars of the last level passed, 0 to 3
    Consent,        // "GDPR": 1 once the consent dialog is answered
    VolumesChosen,  // "Volumes_Set": 1 once the player set the volumes
    MusicVolume,    // "Music_Volume": 0 to 10
    SoundVolume,    // "Sound_Volume": 0 to 10
};

// Every key with a fixed name, in the order above.
const std::vector<Key>& fixed_keys();
const char* name(Key key);
// "Charlocknew1" to "Charlocknew5", the marks of the coin-priced unlock buttons.
std::string offer_mark_name(int offer);

// The stored value as it is, unchecked; for diagnostics only, as the game itself reads through the
// functions below.
int raw(const engine::Store& store, Key key);

// Changes saved while one lives are saved in one commit (engine::Store::Batch).
using Together = engine::Store::Batch;

// The keys that pick a level, a character or a number of stars shown. A stored value out of its
// range (a hand-edited file, a save from another build) would otherwise index past the scene on
// every launch and leave the player in an empty level for good. Each fault is logged once with its
// value; the stored value is left alone, for the player's next choice to overwrite.

// "Level": 0 to 4; any other value reads as 0 this run.
int level(const engine::Store& store, engine::Log& log);
void set_level(engine::Store& store, int level);

// "Selected_Player": 0 to `characters` - 1; any other value reads as 0 this run.
int selected_player(const engine::Store& store, engine::Log& log, int characters);
void set_selected_player(engine::Store& store, int index);

// "Unlocked_level", clamped to 0 to 4.
int unlocked_level(const engine::Store& store, engine::Log& log);
// Raises it to at least `level` (at most 4) and never lowers it: another copy of the game may have
// opened further levels meanwhile.
void open_levels_up_to(engine::Store& store, int level);

// "Stars", clamped to 0 to 3.
int stars(const engine::Store& store, engine::Log& log);
void set_stars(engine::Store& store, int stars);

// "Best_Stars_0" to "Best_Stars_4": the most stars each level was ever passed with, which its level
// card shows. "Stars" keeps telling the last pass alone.
std::string best_stars_name(int level);
// Clamped to 0 to 3.
int best_stars(const engine::Store& store, engine::Log& log, int level);
// Raises the level's best to `stars` (clamped to 0 to 3) and never lowers it: a poorer replay keeps
// what was earned before.
void keep_best_stars(engine::Store& store, int level, int stars);

// A character's unlock flag, stored under the name of its scene object: 1 is unlocked, any other
// value locked.
bool character_unlocked(const engine::Store& store, const std::string& character);
void unlock_character(engine::Store& store, const std::string& character);

// The skin a character wears, stored under its scene object's name followed by "_Skin": an index
// into the character's skins. A missing key reads 0, the skin a character first wears.
std::string skin_name(const std::string& character);
// 0 to `skins` - 1; any other value reads as 0 this run.
int chosen_skin(const engine::Store& store, engine::Log& log, const std::string& character, int skins);
void set_chosen_skin(engine::Store& store, const std::string& character, int skin);

// Each coin-priced unlock button writes its own number under its mark.
void set_offer_mark(engine::Store& store, int offer);

// "GDPR": whether the player answered the consent dialog.
bool consent_answered(const engine::Store& store);
void set_consent_answered(engine::Store& store, bool answered);

// The music and sound levels, 0 to 10, read and written clamped; unset until the player chooses.
struct Volumes {
    bool chosen = false;
    int music = 0;
    int sound = 0;
};
Volumes volumes(const engine::Store& store);
void set_volumes(engine::Store& store, int music, int sound);

} // namespace game::progress
