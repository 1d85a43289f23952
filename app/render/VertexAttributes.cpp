/*
 * Describes one float input of a vertex shader to GL, which remembers it in the bound vertex array
 * together with the bound array buffer.
 */
#include "app/render/VertexAttributes.h"

#include "app/render/Gl.h"

namespace app {

void float_attribute(unsigned int index, int count, std::size_t stride, std::size_t offset,
                     unsigned int divisor) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, divisor);
}

} // namespace app
