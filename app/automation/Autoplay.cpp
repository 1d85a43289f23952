#include "app/automation/Autoplay.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/OfflineAdService.h"
#include "engine/services/Services.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/shell/ProgressKeys.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace app {

namespace {

const char* const kSports[] = {"basketball", "archery", "baseball", "soccer", "frisbee"};

float yaw_of(engine::Vec3 v) {
    return std::atan2(v.x, v.z) * engine::math::rad2deg;
}
float pitch_of(engine::Vec3 v) {
    return std::asin(std::clamp(glm::normalize(v).y, -1.0f, 1.0f)) * engine::math::rad2deg;
}

engine::Button* usable_button(engine::GameObject* object) {
    if (!object) return nullptr;
    engine::Button* button = object->get_component<engine::Button>();
    return button && button->can_receive() ? button : nullptr;
}

engine::Button* find_usable(const std::vector<std::shared_ptr<engine::GameObject>>& list,
                            const std::string& name) {
    for (const auto& o : list) {
        if (!o->active_in_scene()) continue;
        if (o->name() == name)
            if (engine::Button* b = usable_button(o.get())) return b;
        if (engine::Button* b = find_usable(o->children(), name)) return b;
    }
    return nullptr;
}

} // namespace

Autoplay::Autoplay(engine::World& world, Goal goal, std::ostream& out, bool campaign)
    : world_(world), goal_(goal), out_(out), campaign_(campaign) {}

bool Autoplay::tap(const std::string& path) {
    engine::Button* button = usable_button(world_.find_path(path));
    return button && button->click();
}

bool Autoplay::tap_named(const std::string& name) {
    engine::Button* button = find_usable(world_.roots(), name);
    return button && button->click();
}

void Autoplay::act() {
    if (done_) return;
    if (world_.services().ads().covers_screen()) return look_at_ad();
    ad_seen_at_ = -1.0;
    const std::string& scene = world_.scenes().active_scene();
    if (scene == "Main_Menu" || scene == "Character_Selection") {
        // The consent dialog covers the menu until it is answered, as it would for a player.
        if (engine::GameObject* consent = world_.find_path("/Consent/Panel");
            consent && consent->active_in_scene())
            if (tap_named("Accept")) return;
        if (scene == "Character_Selection") return play_character_selection();
        // One tap a screen, as a player would: a second would start the load over. The loading panel
        // covers the menu from the tap on, so no player can tap again under it; effects and ad
        // placeholders come and go at the end of the scene, so the last root alone does not tell.
        if (engine::GameObject* loading = world_.find_path("/Canvas/Loading");
            loading && loading->active_in_scene())
            return;
        engine::GameObject* first = world_.roots().empty() ? nullptr : world_.roots().back().get();
        if (first && menu_tapped_.try_get() != first && tap_named("Play")) menu_tapped_ = first->ref();
        return;
    }
    if (scene != "Gameplay") return; // the splash runs on its own
    engine::GameObject* levels = world_.find_path("/Levels");
    if (!levels) return;
    for (std::size_t i = 0; i < levels->child_count(); ++i) {
        engine::GameObject& level = levels->child(static_cast<long long>(i));
        if (level.active_in_scene()) return play_level(level, static_cast<int>(i));
    }
}

// An ad takes the whole screen and every tap: like a player the bot lets go of what it held, looks at
// it a moment and closes it where it can (an interstitial), or waits it out (a rewarded video).
void Autoplay::look_at_ad() {
    release_pointer();
    const double now = world_.time().real_elapsed();
    if (ad_seen_at_ < 0.0) ad_seen_at_ = now;
    if (now - ad_seen_at_ >= kAdLookSeconds) tap("/Ad_Placeholder/Interstitial/Close");
}

int Autoplay::label_number(const std::string& path) const {
    engine::GameObject* object = world_.find_path(path);
    const engine::Text* label = object ? object->get_component<engine::Text>() : nullptr;
    if (!label) return -1;
    try {
        return std::stoi(label->text);
    } catch (const std::exception&) {
        return -1;
    }
}

void Autoplay::play_character_selection() {
    engine::GameObject* root = world_.roots().empty() ? nullptr : world_.roots().back().get();
    if (root && selection_scene_.try_get() != root) {
        selection_scene_ = root->ref();
        pace_ = browsed_ = 0;
        settle_ = chosen_ = level_started_ = false;
    }
    // A player's pace: the carousel turns and the labels change before the next tap.
    if (++pace_ < 12) return;
    pace_ = 0;
    engine::GameObject* panel = world_.find_path("/Level_Selection");
    if (panel && panel->active_in_scene()) return pick_level(*panel);
    if (chosen_) return;
    const std::string ui = "/CanvasSelector/";
    engine::GameObject* purchase = world_.find_path(ui + "Purchase");
    if (purchase && purchase->active_in_scene()) {
        const int price = label_number(ui + "Purchase/Price_Tag/Price_Text");
        const int coins = label_number(ui + "Coins/Coins_Text");
        if (!settle_ && price >= 0 && coins >= price) {
            tap(ui + "Purchase");
            settle_ = true;
        } else {
            // Too dear, or refused: back to the last character already owned.
            tap(ui + "Left");
            settle_ = true;
        }
        return;
    }
    if (!usable_button(world_.find_path(ui + "Select"))) return;
    engine::GameObject* carousel = world_.find_path("/Carousel");
    const int count = carousel ? static_cast<int>(carousel->child_count()) : 0;
    if (settle_ || browsed_ >= count) {
        chosen_ = tap(ui + "Select");
        return;
    }
    if (tap(ui + "Right")) ++browsed_;
}

void Autoplay::pick_level(engine::GameObject& panel) {
    if (level_started_) return;
    int shown = -1;
    for (int k = 0; k < 5; ++k)
        if (engine::GameObject* card = panel.find_child("Card_" + std::to_string(k)))
            if (card->active_in_scene()) shown = k;
    if (shown < 0) return;
    engine::GameObject* next = panel.find_child("Card_" + std::to_string(shown + 1));
    engine::GameObject* next_lock = next ? next->find_child("Lock") : nullptr;
    if (next_lock && !next_lock->active_self()) {
        tap(panel.path() + "/Right_Arrow");
        return;
    }
    level_started_ = tap(panel.path() + "/Play");
}

void Autoplay::play_level(engine::GameObject& level, int index) {
    const std::string sport = index < 5 ? kSports[index] : level.name();
    if (lead_on()) return;
    engine::GameObject* passed = world_.find_path("/HUD/Canvas/YouWin");
    engine::GameObject* failed = world_.find_path("/HUD/Canvas/levelfailed");
    if (passed && passed->active_in_scene()) return report(index, sport, true);
    if (failed && failed->active_in_scene()) return report(index, sport, false);
    if (sport == "archery") return play_archery();
    if (sport == "basketball") return play_basketball();
    if (sport == "baseball") return play_baseball();
    if (sport == "soccer") return play_soccer();
    if (sport == "frisbee") return play_frisbee();
    // Levels the bot has not learnt yet: say so once their cutscene has handed over.
    engine::GameObject* activity = level.find_child("Activity");
    if (activity && activity->active_in_scene()) {
        out_ << "level " << index << " " << sport << ": the bot cannot play this sport yet\n";
        done_ = true;
        exit_code_ = 1;
    }
}

void Autoplay::report(int index, const std::string& sport, bool passed) {
    int stars = 0;
    if (engine::GameObject* box = world_.find_path("/HUD/Canvas/YouWin/Box"))
        for (const auto& child : box->children())
            if (child->name().rfind("Star_", 0) == 0 && child->active_in_scene()) ++stars;
    out_ << "level " << index << " " << sport << ": " << (passed ? "passed" : "failed") << ", stars " << stars
         << ", coins " << game::progress::raw(world_.store(), game::progress::Key::Coins) << '\n';
    release_pointer();
    if (!campaign_) {
        done_ = true;
        return;
    }
    const bool last = passed && index >= 4;
    if (last) {
        const engine::Store& store = world_.store();
        out_ << "final: coins " << game::progress::raw(store, game::progress::Key::Coins)
             << ", Unlocked_level " << game::progress::raw(store, game::progress::Key::UnlockedLevel)
             << ", Stars " << game::progress::raw(store, game::progress::Key::Stars) << '\n';
        done_ = true;
        return;
    }
    // The one level played to fail is played again to pass; the campaign then goes on.
    if (!passed) goal_ = Goal::Pass;
    leave_by_ = passed ? "Next" : "Restart";
    result_panel_ = world_.find_path(passed ? "/HUD/Canvas/YouWin" : "/HUD/Canvas/levelfailed")->ref();
}

bool Autoplay::lead_on() {
    if (leave_by_.empty()) return false;
    engine::GameObject* panel = result_panel_.try_get();
    if (!panel) {
        // The next scene has come: a level to play afresh.
        leave_by_.clear();
        leave_tapped_ = false;
        last_pitch_z_ = 0.0f;
        settle_frames_ = 0;
        return false;
    }
    // Each tap starts the leave over, so one is enough; the panel stays up until the load.
    if (!leave_tapped_ && panel->active_in_scene())
        if (engine::Button* b = find_usable(panel->children(), leave_by_); b && b->click())
            leave_tapped_ = true;
    return true;
}

void Autoplay::play_archery() {
    const std::string controls = "/HUD/Canvas/controls/Archery/";
    if (tap(controls + "Aim")) return;
    if (!usable_button(world_.find_path(controls + "Shoot"))) return;
    engine::GameObject* bullseye = world_.find("Ring_10");
    if (!bullseye) return;
    engine::Vec3 target = bullseye->transform().position();
    // To lose, aim well beside the target: every arrow flies past into the miss zone.
    if (goal_ == Goal::Fail) target += engine::Vec3(4.5f, 0.0f, 0.0f);
    if (!aim_at(target)) return;
    tap(controls + "Shoot");
}

// The marker sweeps across the hoop; the ball flies to wherever it stands at the tap.
void Autoplay::play_basketball() {
    const std::string shoot = "/HUD/Canvas/controls/Basketball/Shoot";
    if (!usable_button(world_.find_path(shoot))) return;
    engine::GameObject* marker = world_.find_path("/Levels/Basketball/Ball_Pointer/Cursor");
    engine::GameObject* rim = world_.find_path("/Levels/Basketball/Hoop/Rim");
    if (!marker || !rim) return;
    const float off = std::abs(marker->transform().position().x - rim->transform().position().x);
    // The tutorial holds the game still: its first tap shoots wherever the marker stopped.
    engine::GameObject* tutorial = world_.find_path("/HUD/Canvas/Basketball_Tutorial");
    const bool frozen = tutorial && tutorial->active_in_scene();
    if (frozen || (goal_ == Goal::Pass ? off < 0.06f : off > 0.9f)) tap(shoot);
}

// A swing meets the ball when it starts from about a sixth to a third of a second before the ball
// reaches the plate: swing at the frame nearest a quarter of a second, as a player who sees the
// ball only once a frame would. To lose, swing the moment the button shows, long before the ball is
// near.
void Autoplay::play_baseball() {
    const std::string level = "/Levels/Baseball/";
    if (tap(level + "UI/Tutorial/Go")) return;
    engine::GameObject* ball = world_.find_path(level + "Base_Ball");
    if (!ball || !usable_button(world_.find_path(level + "UI/Controls/Swing"))) return;
    const float z = ball->transform().position().z;
    const float dt = world_.time().delta();
    const float speed = dt > 0.0f ? (last_pitch_z_ - z) / dt : 0.0f;
    last_pitch_z_ = z;
    if (goal_ == Goal::Fail) {
        tap(level + "UI/Controls/Swing");
        return;
    }
    constexpr float kSwingLead = 0.25f;
    // Now, or a frame later, whichever is nearer the lead.
    if (ball->active_in_scene() && speed > 1.0f && z <= speed * (kSwingLead + dt * 0.5f))
        tap(level + "UI/Controls/Swing");
}

// Kick while the ball is close to the feet; to lose, kick as soon as the button shows, before the
// throw, when the ball is out of reach.
void Autoplay::play_soccer() {
    const std::string level = "/Levels/Soccer/";
    if (tap(level + "UI/Tutorial/Go")) return;
    const std::string kick = level + "UI/Controls/Kick";
    if (!usable_button(world_.find_path(kick))) return;
    if (goal_ == Goal::Fail) {
        tap(kick);
        return;
    }
    engine::GameObject* ball = nullptr;
    for (const auto& root : world_.roots())
        if (root->name() == "Soccer_Ball" && root->tag() == "Ball") ball = root.get();
    if (!ball) return;
    const engine::Vec3 at = ball->transform().position();
    if (at.z > 0.2f && at.z < 1.8f && at.y < 1.4f) tap(kick);
}

// Walk under the ring and stay there; to lose, walk to the far side of the line from it.
void Autoplay::play_frisbee() {
    const std::string level = "/Levels/Frisbee/";
    if (tap(level + "UI/Tutorial/Go")) return;
    engine::GameObject* ring = world_.find_path(level + "Cursor_Group/Cursor/Ring");
    engine::GameObject* player = world_.find_path("/Player");
    if (!ring || !player || !ring->active_in_scene()) return;
    const float ring_x = ring->transform().position().x;
    const float wanted = goal_ == Goal::Pass ? ring_x : (ring_x > 0.0f ? -4.0f : 4.0f);
    const float off = wanted - player->transform().position().x;
    constexpr float kClose = 0.12f;
    hold(level + "UI/Controls/Right", off > kClose);
    hold(level + "UI/Controls/Left", off < -kClose);
}

void Autoplay::hold(const std::string& path, bool down) {
    engine::GameObject* object = world_.find_path(path);
    engine::Button* button = object ? object->get_component<engine::Button>() : nullptr;
    if (!button || button->held() == down) return;
    if (down)
        button->press();
    else
        button->release();
}

bool Autoplay::aim_at(engine::Vec3 point) {
    engine::Camera* camera = main_camera_.get(world_);
    if (!camera) return false;
    const engine::Transform& view = camera->transform();
    const engine::Vec3 forward = view.forward();
    const bool still = engine::math::approx_equal(forward, last_forward_);
    // What the last drag did teaches how far a drag turns the view.
    if (dragging_ && !still) {
        const float dyaw = yaw_of(forward) - yaw_of(last_forward_);
        const float dpitch = pitch_of(forward) - pitch_of(last_forward_);
        if (std::abs(last_drag_.x) > 0.5f) degrees_per_unit_.x = dyaw / last_drag_.x;
        if (std::abs(last_drag_.y) > 0.5f) degrees_per_unit_.y = dpitch / last_drag_.y;
    }
    last_forward_ = forward;
    settle_frames_ = still ? settle_frames_ + 1 : 0;

    const engine::Vec3 wanted = point - view.position();
    const float yaw_error = yaw_of(wanted) - yaw_of(forward);
    const float pitch_error = pitch_of(wanted) - pitch_of(forward);
    if (std::abs(yaw_error) < 0.15f && std::abs(pitch_error) < 0.15f) {
        if (dragging_) release_pointer();
        // Shoot only once the camera has come to rest on the aim.
        return settle_frames_ >= 3;
    }
    if (!dragging_) {
        dragging_ = true;
        world_.input().set_pointer(true);
        world_.input().set_pointer_position(pointer_);
        last_drag_ = {0.0f, 0.0f};
        return false;
    }
    if (!still && last_drag_ != engine::Vec2(0.0f)) return false; // the view is still answering
    // Until the view has answered once, small probing drags; then proportional steps.
    engine::Vec2 drag;
    drag.x = degrees_per_unit_.x != 0.0f ? yaw_error / degrees_per_unit_.x : std::copysign(8.0f, yaw_error);
    drag.y =
        degrees_per_unit_.y != 0.0f ? pitch_error / degrees_per_unit_.y : -std::copysign(8.0f, pitch_error);
    drag = glm::clamp(drag, engine::Vec2(-120.0f), engine::Vec2(120.0f));
    pointer_ += drag;
    // Keep the pointer on the canvas: start over from its middle when it would leave.
    if (pointer_.x < 0.0f || pointer_.x > 1280.0f || pointer_.y < 0.0f || pointer_.y > 720.0f) {
        release_pointer();
        pointer_ = {640.0f, 360.0f};
        return false;
    }
    world_.input().set_pointer_position(pointer_);
    last_drag_ = drag;
    return false;
}

void Autoplay::release_pointer() {
    if (!dragging_) return;
    dragging_ = false;
    last_drag_ = {0.0f, 0.0f};
    world_.input().set_pointer(false);
}

} // namespace app

namespace app {

int run_autoplay(engine::World& world, Autoplay::Goal goal, const std::string& first_scene, float dt,
                 std::ostream& out, std::ostream& err) {
    world.scenes().load_now(first_scene);
    // From the boot scene the bot plays the whole game; from a level, that level.
    // The bot sees the ads a player sees, and deals with them as a player does.
    if (auto* offline = dynamic_cast<engine::OfflineAdService*>(&world.services().ads()))
        offline->set_placeholders_shown(true);
    Autoplay bot(world, goal, out, first_scene == "Boot");
    const double limit = first_scene == "Boot" ? 3600.0 : 600.0;
    while (!bot.done() && world.time().real_elapsed() < limit) {
        bot.act();
        world.step(dt);
    }
    if (!bot.done()) {
        err << "autoplay: no result after " << limit << " s of play\n";
        return 1;
    }
    for (const auto& line : world.log().lines())
        if (line.rfind("error:", 0) == 0) err << "log: " << line << '\n';
    return bot.exit_code();
}

} // namespace app
