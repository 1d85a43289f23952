#pragma once

#include "engine/media/Mesh.h"

#include <array>
#include <cstdint>
#include <map>

namespace app {

// One primitive's triangles on the GPU.
struct GpuMesh {
    unsigned int vertex_array = 0;
    unsigned int vertex_buffer = 0;
    unsigned int index_buffer = 0;
    int index_count = 0;
};

// The GPU buffers of every primitive drawn so far, by kind and exact size: a scene reuses a handful of
// shapes many times, and a shape's triangles depend on its size (an ellipsoid's normals, a torus tube).
// Needs the GL context current from construction to destruction.
class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    const GpuMesh& get(const engine::Mesh& mesh);
    std::size_t size() const { return meshes_.size(); }

private:
    using Key = std::array<std::uint32_t, 4>;
    static Key key_of(const engine::Mesh& mesh);
    static GpuMesh upload(const engine::MeshData& data);

    std::map<Key, GpuMesh> meshes_;
};

} // namespace app
