#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
class Store;
class World;
} // namespace engine

namespace app {

struct SessionSettings {
    // A SQLite file, or "memory" for a store that forgets everything at exit.
    std::string store = "memory";
    std::uint64_t seed = 1;
    std::filesystem::path assets;
    // Open external links in the desktop's browser; headless runs only log them.
    bool open_links = false;
    // Wraps the store once it is open (a tracer of its writes, say); empty: the store as opened.
    std::function<std::unique_ptr<engine::Store>(std::unique_ptr<engine::Store>)> wrap_store;
    // Called after each commit to the store has returned; empty: nothing is told.
    std::function<void()> on_commit;
    // The process ends once the session does: the store is still closed, but the world's objects,
    // scenes and templates are left for the system to reclaim instead of being taken apart one by one.
    bool process_ends_with_session = false;
};

// The running game as every frontend sees it: a world with the engine's and the game's classes, the
// assets folder, the seeded random numbers and the progress store.
class GameSession {
public:
    // Store faults are written to the engine log and to `err`, which must outlive the session.
    GameSession(const SessionSettings& settings, std::ostream& err);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::World& world() { return *world_; }
    engine::Store& store() { return *store_; }

private:
    void report_store_fault(const std::string& line);

    std::ostream& err_;
    bool leave_world_ = false;
    // Declared before the world, so it is destroyed after it: the world only points at it.
    std::unique_ptr<engine::Store> store_;
    std::unique_ptr<engine::World> world_;
};

} // namespace app
