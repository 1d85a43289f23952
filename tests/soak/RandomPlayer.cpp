#include "tests/soak/RandomPlayer.h"

#include "engine/ui/UiRect.h"
#include "tests/soak/SoakRandom.h"
#include "tests/soak/WindowInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace soak {

namespace {

constexpr int kKeys[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
                         SDL_SCANCODE_A,    SDL_SCANCODE_D,     SDL_SCANCODE_W,  SDL_SCANCODE_S};

// The names of buttons that take a player further: into the next screen, through a dialog, into the
// level and on through its attempts and results.
constexpr const char* kOnwards[] = {"Play",  "Select",  "Levels", "Next", "Shoot", "Aim",     "Accept",
                                    "Allow", "Not_Now", "Resume", "Skip", "Close", "Purchase"};

engine::Vec2 on_canvas(engine::Vec2 p) {
    return glm::clamp(p, engine::Vec2(0.0f),
                      engine::Vec2(engine::kCanvasWidth - 1, engine::kCanvasHeight - 1));
}

} // namespace

RandomPlayer::RandomPlayer(engine::World& world, WindowInput& input, SoakRandom& random, float dt,
                           bool heading_on)
    : world_(world), input_(input), random_(random), dt_(dt), heading_on_(heading_on) {}

const Clickable* RandomPlayer::pick(const std::vector<Clickable>& list) {
    if (list.empty()) return nullptr;
    std::vector<int> weights;
    bool any_onwards = false;
    for (const Clickable& c : list) {
        const bool onwards = std::find_if(std::begin(kOnwards), std::end(kOnwards), [&](const char* name) {
                                 return c.name == name;
                             }) != std::end(kOnwards);
        any_onwards = any_onwards || onwards;
        weights.push_back(heading_on_ && onwards ? 24 : 1);
    }
    // With nothing that leads on, such a player mostly waits for it to show (the next ball, the end
    // of a cutscene) rather than pausing.
    if (heading_on_ && !any_onwards && random_.chance(0.97f)) return nullptr;
    return &list[random_.weighted(weights)];
}

long RandomPlayer::frames(float seconds) const {
    return std::max(0L, std::lround(seconds / dt_));
}

void RandomPlayer::at(long frames_from_now, std::function<void()> run) {
    pending_.push_back({frame_ + frames_from_now, std::move(run)});
}

engine::Vec2 RandomPlayer::random_point() {
    return {random_.uniform(0.0f, engine::kCanvasWidth - 1),
            random_.uniform(0.0f, engine::kCanvasHeight - 1)};
}

void RandomPlayer::act() {
    // Due steps run in the order they were planned; one planned later may come due first.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    std::size_t ran = 0;
    while (ran < pending_.size() && pending_[ran].due <= frame_)
        pending_[ran++].run();
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(ran));
    if (frame_ >= busy_until_) plan();
    ++frame_;
}

void RandomPlayer::plan() {
    enum { kTap, kPauseResume, kHold, kDrag, kKey, kWheel, kMiss, kFocus, kIdle, kCount };
    // A player heading on pauses less often; everyone still pauses now and then.
    const std::vector<int> weights = {40, heading_on_ ? 1 : 4, 8, 10, 10, 3, 4, 1, 10};
    // The next gesture starts after a breath, or in this very frame.
    const long gap = random_.chance(0.2f) ? 0 : frames(random_.uniform(0.0f, 0.5f));
    busy_until_ = frame_ + gap;
    switch (random_.weighted(weights)) {
    case kTap:
        return plan_tap(false);
    case kPauseResume:
        return plan_tap(true);
    case kHold:
        return plan_hold();
    case kDrag:
        return plan_drag();
    case kKey:
        return plan_key();
    case kWheel: {
        const float notches = random_.uniform(-3.0f, 3.0f);
        at(0, [this, notches] { input_.wheel(notches); });
        return;
    }
    case kMiss: {
        const engine::Vec2 p = random_point();
        at(0, [this, p] { input_.pointer_down(p); });
        at(1, [this, p] { input_.pointer_up(p); });
        busy_until_ += 1;
        return;
    }
    case kFocus:
        at(0, [this] {
            input_.focus_lost();
            held_keys_.clear();
        });
        return;
    default:
        busy_until_ += frames(random_.uniform(0.2f, 4.0f));
        return;
    }
}

void RandomPlayer::plan_tap(bool pause_or_resume) {
    const std::vector<Clickable> list = clickable_buttons(world_);
    const Clickable* target = nullptr;
    if (pause_or_resume) {
        target = find_clickable(list, "Pause");
        if (!target) target = find_clickable(list, "Resume");
    }
    if (!target) target = pick(list);
    if (!target || input_.pointer_held()) return;
    const engine::Vec2 p = target->point;
    // Up in the same frame as the down, a few frames later, or slid off the button first.
    const long hold = random_.chance(0.15f) ? 0 : frames(random_.uniform(0.02f, 0.2f));
    const bool slide_off = random_.chance(0.05f);
    const engine::Vec2 away = on_canvas(p + engine::Vec2(random_.uniform(-300.0f, 300.0f), 250.0f));
    at(0, [this, p] { input_.pointer_down(p); });
    at(hold, [this, p, away, slide_off] { input_.pointer_up(slide_off ? away : p); });
    busy_until_ += hold;
}

void RandomPlayer::plan_hold() {
    const std::vector<Clickable> list = clickable_buttons(world_);
    const Clickable* target = pick(list);
    const engine::Vec2 p = target ? target->point : random_point();
    const long hold = frames(random_.uniform(0.3f, 3.0f));
    at(0, [this, p] { input_.pointer_down(p); });
    at(hold, [this, p] { input_.pointer_up(p); });
    busy_until_ += hold;
}

void RandomPlayer::plan_drag() {
    const engine::Vec2 from = random_point();
    const engine::Vec2 velocity(random_.uniform(-900.0f, 900.0f), random_.uniform(-600.0f, 600.0f));
    const long steps = std::max(1L, frames(random_.uniform(0.1f, 1.5f)));
    at(0, [this, from] { input_.pointer_down(from); });
    for (long i = 1; i <= steps; ++i) {
        const engine::Vec2 p = on_canvas(from + velocity * (static_cast<float>(i) * dt_));
        at(i, [this, p] { input_.pointer_move(p); });
    }
    const engine::Vec2 to = on_canvas(from + velocity * (static_cast<float>(steps) * dt_));
    at(steps + 1, [this, to] { input_.pointer_up(to); });
    busy_until_ += steps + 1;
}

void RandomPlayer::plan_key() {
    const int key = kKeys[random_.below(std::size(kKeys))];
    if (std::find(held_keys_.begin(), held_keys_.end(), key) != held_keys_.end()) return;
    const long hold = random_.chance(0.3f) ? 0 : frames(random_.uniform(0.02f, 1.5f));
    at(0, [this, key] {
        input_.key(key, true);
        held_keys_.push_back(key);
    });
    // A key is let go while other gestures go on: the next one may start while it is still down.
    at(hold, [this, key] {
        const auto it = std::find(held_keys_.begin(), held_keys_.end(), key);
        if (it == held_keys_.end()) return; // already let go with the focus
        held_keys_.erase(it);
        input_.key(key, false);
    });
}

void RandomPlayer::let_go() {
    pending_.clear();
    for (const int key : held_keys_)
        input_.key(key, false);
    held_keys_.clear();
    if (input_.pointer_held()) input_.pointer_up(input_.pointer());
}

} // namespace soak
