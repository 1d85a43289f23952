#pragma once

#include "engine/math/Math.h"

namespace app {

// What each drawn copy of a mesh carries in a batch: where it stands and how its normals turn.
struct InstanceData {
    float model[16];
    float normal[9];

    static InstanceData of(const glm::mat4& model);
};

// Points the four columns of the model matrix and the three of the normal matrix at the bound array
// buffer, from attribute `first` on, stepping once per instance.
void bind_instance_attributes(unsigned int first);

} // namespace app
