#pragma once

// A quick answer to "are these two shapes inside each other by more than `depth`?" for the trigger
// pass, which asks it of every pair that moved. Bullet's own test measures how deep two convex shapes
// overlap, which for a deep overlap (a cursor ring over a character, a bat held in a character's
// zone) costs a full penetration search; the pass only needs to know that it is deep.

class btCollisionObject;

namespace engine::physics_detail {

// True only when the two objects' shapes (spheres, capsules, boxes or cylinders, unscaled) certainly
// overlap by more than `depth`; false means "not known", and the caller asks Bullet.
bool surely_overlapping(const btCollisionObject& a, const btCollisionObject& b, float depth);

} // namespace engine::physics_detail
