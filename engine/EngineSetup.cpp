// The top of the engine: the one place that knows every part a world is assembled from, so that
// engine/core needs to include nothing above itself.

#include "engine/camera/CameraSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/SceneManager.h"
#include "engine/io/TemplateAsset.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/register_engine.h"
#include "engine/services/AdEventPump.h"
#include "engine/services/Services.h"
#include "engine/ui/TweenPlayer.h"

namespace engine {

World::World() : scheduler_(*this) {
    register_engine_types(registry_);
    services_ = std::make_shared<Services>(log_);
    tweens_ = std::make_shared<TweenPlayer>(*this);
    // The scene manager takes its turn first in a frame: an asynchronous load advances before
    // anything else runs.
    auto scenes = std::make_unique<SceneManager>(*this);
    scenes_ = scenes.get();
    add_system(std::move(scenes));
    add_system(std::make_unique<PhysicsWorld>(*this));
    add_system(std::make_unique<CameraSystem>(*this));
    add_system(std::make_unique<AdEventPump>(*this));
}

Store& World::store() {
    return services_->store();
}

void World::set_store(Store* store) {
    services_->set_store(store);
}

GameObject& World::instantiate(const TemplateAsset& asset, Vec3 position, Quat rotation, GameObject* parent) {
    std::shared_ptr<GameObject> object = asset.build(registry_, scenes_->templates());
    GameObject& ref = *object;
    // Instances keep the template's active flag but carry no "(Clone)" mark: names are identities.
    link(std::move(object), parent);
    ref.transform().set_position(position);
    ref.transform().set_rotation(rotation);
    object_activation_changed(ref);
    return ref;
}

} // namespace engine
