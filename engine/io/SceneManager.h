#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

namespace engine {

class GameObject;
struct TemplateAsset;

// Where templates come from while a file is read; the scene manager caches them by name.
class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    // The validated template, or an EngineError naming the file and every fault.
    virtual std::shared_ptr<const TemplateAsset> get(const std::string& name) = 0;
    // A template a scene is about to instance, read but perhaps not yet checked: a source that leaves
    // the check to the scene's own build answers for it afterwards (SceneManager::build).
    virtual std::shared_ptr<const TemplateAsset> get_to_instance(const std::string& name) {
        return get(name);
    }
};

// An asynchronous scene load. Its progress runs from 0 to 0.9 while the scene is read and stays at
// 0.9 until the new scene is switched in at the end of that frame.
class AsyncLoad {
public:
    AsyncLoad() = default;
    // A load as it stands at one moment: for code that shows a load, and its tests.
    AsyncLoad(std::string scene, float progress, bool done)
        : scene_(std::move(scene)), progress_(progress), done_(done) {}

    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    const std::string& scene() const { return scene_; }

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0.0f;
    bool done_ = false;
    int frames_ = 0;
};

// Loads scenes by name from assets/scenes/NAME.json. Every load replaces the current scene, except
// for objects kept across loads; the switch itself happens at the end of the frame.
class SceneManager : public TemplateSource, public System {
public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    void set_assets(std::filesystem::path dir) { assets_ = std::move(dir); }
    const std::filesystem::path& assets() const { return assets_; }
    const std::string& active_scene() const { return active_; }
    // How many switches there have been, reloads of the same scene included: a frontend that shows
    // the change (a fade) watches it.
    std::uint64_t switch_count() const { return switches_; }
    bool has_scene(const std::string& name) const;
    std::vector<std::string> scene_names() const;

    // Reads and checks the scene now (a fault is an EngineError and nothing changes) and switches
    // at the end of this frame.
    void load(const std::string& name);
    // The same, asynchronously: the switch comes once the progress has reached 0.9.
    std::shared_ptr<AsyncLoad> load_async(const std::string& name);
    // Switches at once, outside any frame (game start, the scenario runner).
    void load_now(const std::string& name);
    // Frames an asynchronous load takes to read its scene.
    void set_async_frames(int frames) { async_frames_ = frames < 0 ? 0 : frames; }
    // Called after each switch, with the new scene's name.
    void set_on_switch(std::function<void(const std::string&)> f) { on_switch_ = std::move(f); }

    std::shared_ptr<const TemplateAsset> get(const std::string& name) override;
    std::shared_ptr<const TemplateAsset> get_to_instance(const std::string& name) override;
    TemplateSource& templates() { return *this; }

    // The world's turns: an asynchronous load advances at the start of a frame, a switch happens at
    // its end.
    void begin_frame() override;
    void end_frame() override;

private:
    struct Built {
        std::string name;
        std::vector<std::shared_ptr<GameObject>> roots;
    };
    Built build(const std::string& name);
    // The template read and cached, unchecked.
    std::shared_ptr<const TemplateAsset> read_template(const std::string& name);
    // After a clean build: marks the templates it showed sound as checked and checks the others;
    // false if one of them has faults.
    bool check_instanced(const std::vector<std::pair<std::string, bool>>& instanced);
    void switch_to(Built built);
    // The scene file's document, parsed again only when the file's text has changed: the game goes
    // back to the same few scenes again and again, and reading a file costs little beside parsing it.
    std::shared_ptr<const nlohmann::json> scene_document(const std::filesystem::path& file);

    struct ReadScene {
        std::string text;
        std::shared_ptr<const nlohmann::json> document;
    };

    World& world_;
    std::filesystem::path assets_;
    std::string active_;
    std::uint64_t switches_ = 0;
    std::unique_ptr<Built> pending_;
    std::shared_ptr<AsyncLoad> async_;
    std::unique_ptr<Built> pending_async_;
    int async_frames_ = 20;
    std::map<std::string, std::shared_ptr<const TemplateAsset>> templates_;
    // Templates checked by themselves, or shown sound by a clean build of a scene instancing them.
    std::set<std::string> checked_;
    std::map<std::filesystem::path, ReadScene> scenes_;
    std::function<void(const std::string&)> on_switch_;
};

} // namespace engine
