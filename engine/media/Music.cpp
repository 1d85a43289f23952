/*
 * Describes the fields of Music under the names piece, volume and fade.
 */
#include "engine/media/Music.h"

#include "engine/core/ClassBuilder.h"

namespace engine {

void Music::describe(ClassBuilder<Music>& c) {
    c.field("piece", &Music::piece).field("volume", &Music::volume).field("fade", &Music::fade);
}

} // namespace engine
