/*
 * Adds the media types to a registry, each under its class name as a string.
 */
#include "engine/media/register_media.h"

#include "engine/core/ClassBuilder.h"
#include "engine/core/Registry.h"
#include "engine/media/AudioSource.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Music.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"

namespace engine {

void register_media(Registry& registry) {
    // Renderer is abstract, since world_bounds() is pure virtual; MeshRenderer's describe() names
    // it as its base.
    registry.add<Renderer>("Renderer");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<LineRenderer>("LineRenderer");
    registry.add<AudioSource>("AudioSource");
    registry.add<ParticleSystem>("ParticleSystem");
    registry.add<Music>("Music");
}

} // namespace engine
