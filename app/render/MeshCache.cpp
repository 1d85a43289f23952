#include "app/render/MeshCache.h"

#include <epoxy/gl.h>

#include <bit>
#include <cstddef>
#include <vector>

namespace app {

MeshCache::~MeshCache() {
    for (auto& [key, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vertex_array);
        glDeleteBuffers(1, &mesh.vertex_buffer);
        glDeleteBuffers(1, &mesh.index_buffer);
    }
}

MeshCache::Key MeshCache::key_of(const engine::Mesh& mesh) {
    // The mesh reads negative sizes as their magnitude, so -1 and 1 share buffers; +0 and -0 too.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f < 0.0f ? -f : f + 0.0f); };
    return {static_cast<std::uint32_t>(mesh.kind), bits(mesh.size.x), bits(mesh.size.y), bits(mesh.size.z)};
}

const GpuMesh& MeshCache::get(const engine::Mesh& mesh) {
    const Key key = key_of(mesh);
    if (auto it = meshes_.find(key); it != meshes_.end()) return it->second;
    return meshes_.emplace(key, upload(mesh.generate())).first->second;
}

GpuMesh MeshCache::upload(const engine::MeshData& data) {
    struct Vertex {
        float position[3];
        float normal[3];
        float uv[2];
    };
    std::vector<Vertex> vertices(data.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const engine::Vec3 p = data.positions[i];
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
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const auto attribute = [](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 3, offsetof(Vertex, normal));
    attribute(2, 2, offsetof(Vertex, uv));
    glBindVertexArray(0);
    return gpu;
}

} // namespace app
