#include "engine/io/SceneManager.h"

#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Json.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/TemplateAsset.h"

#include <algorithm>

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

bool SceneManager::has_scene(const std::string& name) const {
    return std::filesystem::is_regular_file(assets_ / "scenes" / (name + ".json"));
}

std::vector<std::string> SceneManager::scene_names() const {
    std::vector<std::string> names;
    // With the error code, a missing scenes directory gives an empty list instead of an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(assets_ / "scenes", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<const TemplateAsset> SceneManager::read_template(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    const auto file = assets_ / "templates" / (name + ".json");
    if (!std::filesystem::is_regular_file(file)) throw EngineError("no template named \"" + name + "\"");
    auto asset = std::make_shared<TemplateAsset>();
    asset->name = name;
    asset->file = file;
    asset->document = std::make_shared<const nlohmann::json>(read_json_file(file));
    templates_[name] = asset;
    return asset;
}

std::shared_ptr<const TemplateAsset> SceneManager::get_to_instance(const std::string& name) {
    return read_template(name);
}

std::shared_ptr<const TemplateAsset> SceneManager::get(const std::string& name) {
    std::shared_ptr<const TemplateAsset> asset = read_template(name);
    // Marked before checking, so a template that refers to itself does not recurse forever.
    if (!checked_.insert(name).second) return asset;
    try {
        asset->check(world_.registry(), *this);
    } catch (...) {
        checked_.erase(name);
        templates_.erase(name);
        throw;
    }
    return asset;
}

std::shared_ptr<const nlohmann::json> SceneManager::scene_document(const std::filesystem::path& file) {
    std::string text = read_text_file(file);
    ReadScene& read = scenes_[file];
    if (!read.document || read.text != text) {
        read.document.reset(); // a text that fails to parse leaves nothing behind to match
        read.document = std::make_shared<const nlohmann::json>(parse_json_text(text, file.string()));
        read.text = std::move(text);
    }
    return read.document;
}

SceneManager::Built SceneManager::build(const std::string& name) {
    const auto file = assets_ / "scenes" / (name + ".json");
    if (!std::filesystem::is_regular_file(file)) throw EngineError("no scene named \"" + name + "\"");
    const std::shared_ptr<const nlohmann::json> doc = scene_document(file);
    {
        // Most scenes build cleanly, and a clean build of a template's instance shows what building
        // the template by itself would: that check is left out wherever the build shows it sound.
        SceneBuilder builder(world_.registry(), *this, file.string());
        builder.take_templates_unchecked();
        Built built{name, builder.build_scene(*doc)};
        if (builder.errors().empty() && check_instanced(builder.instanced_templates())) return built;
    }
    // Built again as before, each template checked by itself first, so the faults read as they always
    // have: the template's own where it has them, then the scene's.
    SceneBuilder builder(world_.registry(), *this, file.string());
    Built built{name, builder.build_scene(*doc)};
    builder.throw_if_failed();
    return built;
}

bool SceneManager::check_instanced(const std::vector<std::pair<std::string, bool>>& instanced) {
    std::set<std::string> sound;
    for (const auto& [name, shown] : instanced)
        if (shown) sound.insert(name);
    checked_.insert(sound.begin(), sound.end());
    for (const auto& [name, shown] : instanced) {
        if (checked_.count(name)) continue;
        try {
            get(name);
        } catch (const EngineError&) {
            return false;
        }
    }
    return true;
}

void SceneManager::load(const std::string& name) {
    pending_ = std::make_unique<Built>(build(name));
    async_.reset();
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(const std::string& name) {
    // The whole read happens here; the frames that follow only pace the progress. With
    // async_frames_ at 0 the switch can come at the next end_frame().
    Built built = build(name);
    pending_.reset();
    async_ = std::make_shared<AsyncLoad>();
    async_->scene_ = name;
    pending_async_ = std::make_unique<Built>(std::move(built));
    if (async_frames_ == 0) async_->progress_ = 0.9f;
    return async_;
}

void SceneManager::load_now(const std::string& name) {
    // Built first, so a failure leaves waiting loads alone; on success they are dropped, or a
    // later end_frame() would replace this scene.
    Built built = build(name);
    pending_.reset();
    async_.reset();
    pending_async_.reset();
    switch_to(std::move(built));
}

void SceneManager::begin_frame() {
    if (!async_ || async_->progress_ >= 0.9f) return;
    ++async_->frames_;
    // The last frame lands on 0.9 exactly: 0.9f * n / n can round just below it (n = 3), which would
    // hold the switch back a frame.
    async_->progress_ = async_->frames_ >= async_frames_
                            ? 0.9f
                            : 0.9f * static_cast<float>(async_->frames_) / static_cast<float>(async_frames_);
}

void SceneManager::end_frame() {
    if (pending_) {
        // Moved out before switching, so a load requested from on_switch_ lands in an empty slot
        // and waits for the next end_frame().
        auto built = std::move(pending_);
        switch_to(std::move(*built));
        return;
    }
    if (async_ && async_->progress_ >= 0.9f && pending_async_) {
        auto built = std::move(pending_async_);
        auto op = std::move(async_);
        op->done_ = true;
        op->progress_ = 1.0f;
        switch_to(std::move(*built));
    }
}

// Time held running for the way out (Time::hold_running) belongs to the scene that is left.
void SceneManager::switch_to(Built built) {
    // The old scene is cleared before the new roots go in, and the callback comes last, when
    // active_ and the switch count are already up to date.
    world_.time().release();
    world_.clear_scene();
    active_ = built.name;
    world_.attach_roots(std::move(built.roots));
    ++switches_;
    if (on_switch_) on_switch_(active_);
}

} // namespace engine
