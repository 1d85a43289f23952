/*
 * Packs a model matrix together with its normal matrix, and describes that layout to the vertex
 * array so that an instanced draw reads one record per copy.
 */
#include "app/render/InstanceData.h"

#include "app/render/VertexAttributes.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <cstring>

namespace app {

InstanceData InstanceData::of(const glm::mat4& model) {
    InstanceData d{};
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling; it needs
    // an invertible matrix.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(d.model, glm::value_ptr(model), sizeof(d.model));
    std::memcpy(d.normal, glm::value_ptr(normal), sizeof(d.normal));
    return d;
}

void bind_instance_attributes(unsigned int first) {
    for (unsigned int c = 0; c < 4; ++c)
        float_attribute(first + c, 4, sizeof(InstanceData),
                        offsetof(InstanceData, model) + c * 4 * sizeof(float), 1);
    for (unsigned int c = 0; c < 3; ++c)
        float_attribute(first + 4 + c, 3, sizeof(InstanceData),
                        offsetof(InstanceData, normal) + c * 3 * sizeof(float), 1);
}

} // namespace app
