/*
 * Uploads a mesh to GL the first time its cache key is seen and returns the stored handles for
 * equal keys after that. Each vertex array also records the shared instance buffer, so a draw only
 * has to bind that one object.
 */
#include "app/render/MeshCache.h"

#include "app/render/InstanceData.h"
#include "app/render/VertexAttributes.h"

#include "app/render/Gl.h"

#include <cstddef>
#include <vector>

namespace app {

// Needs the GL context still current. The shared instance buffer is not deleted here.
MeshCache::~MeshCache() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vertex_array);
        glDeleteBuffers(1, &mesh.vertex_buffer);
        glDeleteBuffers(1, &mesh.index_buffer);
    }
}

const GpuMesh& MeshCache::get(const engine::Mesh& mesh) {
    std::vector<std::uint32_t> key = mesh.cache_key();
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    return meshes_.emplace(std::move(key), upload(mesh.generate())).first->second;
}

GpuMesh MeshCache::upload(const engine::MeshData& data) const {
    struct Vertex {
        float position[3];
        float normal[3];
        float uv[2];
    };
    std::vector<Vertex> vertices(data.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const engine::Vec3 p = data.positions[i];
        // Missing normals or texture coordinates are filled with zeros, so positions alone set the
        // vertex count.
        const engine::Vec3 n = i < data.normals.size() ? data.normals[i] : engine::Vec3(0.0f);
        const engine::Vec2 uv = i < data.uvs.size() ? data.uvs[i] : engine::Vec2(0.0f);
        vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }

    GpuMesh gpu;
    gpu.index_count = static_cast<int>(data.indices.size());
    glGenVertexArrays(1, &gpu.vertex_array);
    glBindVertexArray(gpu.vertex_array);
    glGenBuffers(1, &gpu.vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.index_buffer);
    // The vertex array records this binding, so it must be bound first and stay bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    float_attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    float_attribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    float_attribute(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
    // Attributes keep the array buffer bound when they were set, so switching now leaves the three
    // above on the vertex buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    bind_instance_attributes(kFirstInstanceAttribute);
    // Unbound so that later index buffer bindings cannot alter this mesh.
    glBindVertexArray(0);
    return gpu;
}

} // namespace app
