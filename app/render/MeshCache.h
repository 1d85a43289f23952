#pragma once

#include "engine/media/Mesh.h"

#include <cstdint>
#include <map>
#include <vector>

namespace app {

// One mesh's triangles on the GPU.
struct GpuMesh {
    unsigned int vertex_array = 0;
    unsigned int vertex_buffer = 0;
    unsigned int index_buffer = 0;
    int index_count = 0;
};

// The GPU buffers of every mesh drawn so far, by its shape's parameters and exact size: a scene reuses
// a handful of shapes many times, and a shape's triangles depend on its size (an ellipsoid's normals,
// a torus tube). Needs the GL context current from construction to destruction.
class MeshCache {
public:
    // Where the per-instance attributes of a batch start: the vertex array of every mesh reads them
    // from `instance_buffer`, which the renderer fills before each instanced draw.
    static constexpr unsigned int kFirstInstanceAttribute = 3;

    explicit MeshCache(unsigned int instance_buffer) : instance_buffer_(instance_buffer) {}
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    const GpuMesh& get(const engine::Mesh& mesh);
    std::size_t size() const { return meshes_.size(); }

private:
    GpuMesh upload(const engine::MeshData& data) const;

    unsigned int instance_buffer_ = 0;
    std::map<std::vector<std::uint32_t>, GpuMesh> meshes_;
};

} // namespace app
