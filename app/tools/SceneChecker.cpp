#include "app/tools/SceneChecker.h"

#include "app/tools/SceneDemands.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/io/Json.h"
#include "engine/io/SceneBuilder.h"
#include "engine/io/SceneManager.h"
#include "engine/io/TemplateAsset.h"
#include "engine/services/BuildSettings.h"

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <ostream>
#include <set>

namespace app {

namespace fs = std::filesystem;

namespace {

// The .json files under `dir` (into subfolders too when `recursive`), in name order.
std::vector<fs::path> json_files(const fs::path& dir, bool recursive) {
    std::vector<fs::path> files;
    std::error_code ec;
    auto add = [&files](const fs::directory_entry& e) {
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    };
    if (recursive)
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            add(e);
    else
        for (const auto& e : fs::directory_iterator(dir, ec))
            add(e);
    std::sort(files.begin(), files.end());
    return files;
}

// The document, or nullptr after recording why it cannot be read.
std::unique_ptr<nlohmann::json> read_json(const fs::path& file, std::vector<std::string>& faults) {
    try {
        return std::make_unique<nlohmann::json>(engine::read_json_file(file));
    } catch (const engine::EngineError& e) {
        faults.push_back(e.what());
        return nullptr;
    }
}

// Optional event calls across every build: a call is kept only where its target exists, so one
// whose target no scene has is wiring that never runs. A template's call is the same entry in every
// scene that instances it.
class OptionalCalls {
public:
    void add(const engine::SceneBuilder& builder) {
        for (const auto& call : builder.optional_calls()) {
            auto [it, added] = index_.emplace(call.call, calls_.size());
            if (added)
                calls_.push_back(call);
            else
                calls_[it->second].found = calls_[it->second].found || call.found;
        }
    }
    void report(std::vector<std::string>& faults) const {
        for (const auto& call : calls_)
            if (!call.found)
                faults.push_back(call.where + ": no scene has the target " + (*call.call)["target"].dump() +
                                 " of an optional call, so it never runs");
    }

private:
    std::vector<engine::SceneBuilder::OptionalCall> calls_;
    std::map<const nlohmann::json*, std::size_t> index_;
};

// Each template a field names for spawning at run time, with the first object naming it.
void collect_spawned(const std::vector<std::shared_ptr<engine::GameObject>>& roots,
                     std::map<std::string, std::string>& spawned) {
    std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& o) {
        for (const auto& c : o.components()) {
            const engine::ClassInfo* info = c->class_info();
            if (!info) continue;
            for (const auto& field : info->fields) {
                if (!field.value || (field.type != "template" && field.type != "array")) continue;
                const std::any value = field.value(*c);
                std::vector<engine::Template> named;
                if (const auto* one = std::any_cast<engine::Template>(&value))
                    named.push_back(*one);
                else if (const auto* many = std::any_cast<std::vector<engine::Template>>(&value))
                    named = *many;
                for (const auto& t : named)
                    if (t) spawned.emplace(t->name, o.path() + " " + info->name + "." + field.name);
            }
        }
        for (const auto& child : o.children())
            visit(*child);
    };
    for (const auto& root : roots)
        visit(*root);
}

// Templates as the checker reads them: each file is checked once and its faults are recorded once,
// however many scenes use it. A scene that uses a broken template gets one short fault of its own,
// since loading it would be refused too.
class CheckedTemplates : public engine::TemplateSource {
public:
    CheckedTemplates(const engine::Registry& registry, fs::path dir, std::vector<std::string>& faults,
                     OptionalCalls& optional)
        : registry_(registry), dir_(std::move(dir)), faults_(faults), optional_(optional) {}

    void check(const std::string& name) {
        if (entries_.count(name)) return;
        Entry& entry = entries_[name];
        auto asset = std::make_shared<engine::TemplateAsset>();
        asset->name = name;
        asset->file = dir_ / (name + ".json");
        std::vector<std::string> faults;
        auto doc = read_json(asset->file, faults);
        if (doc) {
            asset->document = std::move(doc);
            // Known before it is built, so a template that contains itself does not recurse forever.
            entry.asset = asset;
            engine::SceneBuilder builder(registry_, *this, asset->file.string());
            builder.check_template(asset->object(), name);
            faults.insert(faults.end(), builder.errors().begin(), builder.errors().end());
            optional_.add(builder);
        }
        entry.broken = !faults.empty();
        faults_.insert(faults_.end(), faults.begin(), faults.end());
    }

    std::shared_ptr<const engine::TemplateAsset> get(const std::string& name) override {
        if (!fs::is_regular_file(dir_ / (name + ".json")))
            throw engine::EngineError("no template named \"" + name + "\"");
        check(name);
        const Entry& entry = entries_.at(name);
        if (entry.broken) throw engine::EngineError("the template has faults of its own");
        return entry.asset;
    }

    // Builds a template that is good by itself as a spawn makes it: on its own, so a "/" path that
    // leaves it finds nothing. Templates it spawns in turn are added to `spawned`.
    void check_spawned(const std::string& name, const std::string& by,
                       std::map<std::string, std::string>& spawned) {
        const auto it = entries_.find(name);
        if (it == entries_.end() || it->second.broken || !it->second.asset) return;
        const engine::TemplateAsset& asset = *it->second.asset;
        engine::SceneBuilder builder(registry_, *this, asset.file.string());
        auto root = builder.build_object(asset.object(), name);
        for (const auto& e : builder.errors())
            faults_.push_back(e + " (as spawned by " + by + ", on its own)");
        optional_.add(builder);
        if (root) collect_spawned({root}, spawned);
    }

private:
    struct Entry {
        std::shared_ptr<const engine::TemplateAsset> asset;
        bool broken = false;
    };
    const engine::Registry& registry_;
    fs::path dir_;
    std::vector<std::string>& faults_;
    OptionalCalls& optional_;
    std::map<std::string, Entry> entries_;
};

} // namespace

SceneCheckReport SceneChecker::check(const fs::path& assets) const {
    SceneCheckReport report;
    const fs::path scenes_dir = assets / "scenes";
    if (!fs::is_directory(scenes_dir)) {
        // Not an assets folder at all: one fault says so, rather than one for each file it lacks.
        report.faults.push_back(scenes_dir.string() + ": no such folder");
        return report;
    }

    OptionalCalls optional;
    CheckedTemplates templates(registry_, assets / "templates", report.faults, optional);
    const fs::path templates_dir = assets / "templates";
    for (const auto& file : json_files(templates_dir, true)) {
        // Named as instances name it: "levels/Archery" for templates/levels/Archery.json.
        templates.check(file.lexically_relative(templates_dir).replace_extension().generic_string());
        ++report.templates;
    }
    std::map<std::string, std::string> spawned; // template name: who spawns it
    // Kept to the end: the optional calls are told apart by where they sit in their document.
    std::vector<std::unique_ptr<nlohmann::json>> docs;
    for (const auto& file : json_files(scenes_dir, false)) {
        ++report.scenes;
        auto doc = read_json(file, report.faults);
        if (!doc) continue;
        docs.push_back(std::move(doc));
        engine::SceneBuilder builder(registry_, templates, file.string());
        const auto roots = builder.build_scene(*docs.back());
        // What the classes ask for by name is held to a scene that builds; one that does not has
        // its faults already.
        if (builder.errors().empty()) {
            check_demands(roots, builder);
            collect_spawned(roots, spawned);
        }
        report.faults.insert(report.faults.end(), builder.errors().begin(), builder.errors().end());
        optional.add(builder);
    }
    for (std::set<std::string> done; done.size() < spawned.size();)
        for (const auto& [name, by] : std::map<std::string, std::string>(spawned))
            if (done.insert(name).second) templates.check_spawned(name, by, spawned);
    optional.report(report.faults);
    // The game refuses to start on a broken settings file, so it is checked with the scenes.
    try {
        engine::BuildSettings::load(assets / "settings.json");
    } catch (const engine::EngineError& e) {
        report.faults.push_back(e.what());
    }
    return report;
}

int SceneChecker::run(const fs::path& assets, std::ostream& out) const {
    const SceneCheckReport report = check(assets);
    for (const auto& fault : report.faults)
        out << fault << '\n';
    out << "check-scenes: " << report.scenes << " scenes, " << report.templates << " templates, "
        << report.faults.size() << " faults\n";
    return report.faults.empty() ? 0 : 1;
}

} // namespace app
