#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <iosfwd>
#include <string>

namespace engine {
class Button;
class GameObject;
class World;
} // namespace engine

namespace app {

// The autoplay bot: plays the game as a player would, through input only. It looks at which
// buttons are on screen and usable, where objects are and what the labels say, and it taps,
// drags and steers; it never calls a behaviour's operation. It plays to pass, or to fail.
class Autoplay {
public:
    enum class Goal { Pass, Fail };
    // A campaign plays on from each result: Next after a pass until the last level is passed, and
    // after a failure (the one level it fails on purpose) Restart, to pass it. Otherwise the bot is
    // done with its first result.
    Autoplay(engine::World& world, Goal goal, std::ostream& out, bool campaign = false);

    // Looks at the game and acts, between two frames. Once a level has finished it prints
    // "level N SPORT: passed|failed, stars S, coins C"; a campaign ends with
    // "final: coins C, Unlocked_level U, Stars S" once the last level is passed.
    void act();
    bool done() const { return done_; }
    // 0 once a level was played to its result; 1 when the bot could not play it.
    int exit_code() const { return exit_code_; }

private:
    void play_level(engine::GameObject& level, int index);
    // The character screen: buy the next character when the coins allow, choose one, then start the
    // highest unlocked level.
    void play_character_selection();
    void pick_level(engine::GameObject& panel);
    int label_number(const std::string& path) const;
    void play_archery();
    void play_basketball();
    void play_baseball();
    void play_soccer();
    void play_frisbee();
    // Holds the button at `path` down, or lets it go; true when it is held afterwards.
    void hold(const std::string& path, bool down);
    void report(int index, const std::string& sport, bool passed);
    // After a campaign's result: the button that leads on, tapped once it is usable.
    bool lead_on();
    // Taps the button at `path` if it is on screen and usable; true when it was.
    bool tap(const std::string& path);
    bool tap_named(const std::string& name);
    // Turns the steerable view so the centre of the screen points at `point`; true once it does.
    bool aim_at(engine::Vec3 point);
    void release_pointer();
    void look_at_ad();

    // How long the bot looks at an interstitial before it taps its close button, in real seconds.
    static constexpr double kAdLookSeconds = 1.5;

    engine::World& world_;
    Goal goal_;
    std::ostream& out_;
    bool done_ = false;
    bool campaign_ = false;
    // The result panel of the level just reported and the button to take from it ("Next" or
    // "Restart"); empty while a level is in play.
    engine::Ref<engine::GameObject> result_panel_;
    std::string leave_by_;
    bool leave_tapped_ = false;
    engine::Ref<engine::GameObject> menu_tapped_; // a root of the menu screen already tapped through
    int exit_code_ = 0;
    double ad_seen_at_ = -1.0; // on the real clock; below 0 while no ad covers the screen

    // The character screen, reset with each load of it.
    engine::Ref<engine::GameObject> selection_scene_;
    int pace_ = 0;
    int browsed_ = 0;
    bool settle_ = false;
    bool chosen_ = false;
    bool level_started_ = false;

    // Aiming by dragging: the pointer stays down while the view turns.
    bool dragging_ = false;
    engine::Vec2 pointer_{640.0f, 360.0f};
    engine::Vec3 last_forward_{0.0f};
    engine::KeptMainCamera main_camera_;
    engine::Vec2 last_drag_{0.0f};
    engine::Vec2 degrees_per_unit_{0.0f}; // learnt from how the view answered the first drags
    int settle_frames_ = 0;

    // The pitched ball's depth a frame ago, to tell how fast it comes.
    float last_pitch_z_ = 0.0f;
};

} // namespace app

namespace app {
// Plays from `first_scene` until the bot has a result (or ten minutes of play, ads included, have
// passed; an hour for the whole game); the exit code is the bot's.
int run_autoplay(engine::World& world, Autoplay::Goal goal, const std::string& first_scene, float dt,
                 std::ostream& out, std::ostream& err);
} // namespace app
