/*
 * Adds the media classes to the given registry, each under its class name.
 */
#include "engine/media/register_media.h"

#include "engine/media/AudioSource.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"

namespace engine {

void register_media(Registry& registry) {
    // Abstract, as world_bounds is pure virtual: this entry names a type that cannot itself be
    // constructed.
    registry.add<Renderer>("Renderer");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<LineRenderer>("LineRenderer");
    registry.add<AudioSource>("AudioSource");
    registry.add<ParticleSystem>("ParticleSystem");
}

} // namespace engine
