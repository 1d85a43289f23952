#include "app/program/GameSession.h"

#include "app/program/CommitWatchStore.h"

#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/services/BuildSettings.h"
#include "engine/services/Links.h"
#include "engine/services/Services.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"
#include "game/register_game.h"

#include <ostream>

namespace app {

GameSession::GameSession(const SessionSettings& settings, std::ostream& err)
    : err_(err), leave_world_(settings.process_ends_with_session) {
    world_ = std::make_unique<engine::World>();
    game::register_game_types(world_->registry());
    world_->scenes().set_assets(settings.assets);
    world_->random().reseed(settings.seed);
    auto& services = world_->services();
    services.set_settings(std::make_unique<engine::BuildSettings>(
        engine::BuildSettings::load(settings.assets / "settings.json")));
    services.set_links(std::make_unique<engine::Links>(world_->log(), settings.open_links));
    // The world exists before the store opens, so a fault found while opening reaches its log.
    if (settings.store == "memory")
        store_ = std::make_unique<engine::MemoryStore>();
    else
        store_ = engine::SqliteStore::open(settings.store,
                                           [this](const std::string& line) { report_store_fault(line); });
    if (settings.wrap_store) store_ = settings.wrap_store(std::move(store_));
    if (settings.on_commit)
        store_ = std::make_unique<CommitWatchStore>(std::move(store_), settings.on_commit);
    world_->set_store(store_.get());
}

GameSession::~GameSession() {
    if (leave_world_) {
        // Every write was committed when it returned, so closing the store is all the exit must do;
        // taking the world apart would cost the run a tenth of its time and show nobody anything.
        // The world stays reachable, so a leak checker does not count it.
        store_.reset();
        static engine::World* left_at_exit = nullptr;
        left_at_exit = world_.release();
        left_at_exit->set_store(nullptr);
        return;
    }
    // reset() clears the pointer before the world goes, so a store fault reported from here on
    // finds no world rather than a half-destroyed one.
    world_.reset();
}

void GameSession::report_store_fault(const std::string& line) {
    if (world_) world_->log().write(line);
    err_ << line << '\n';
}

} // namespace app
