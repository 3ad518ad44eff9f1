/*
 * Appends the scale on the right, so `size` acts before the object's transform.
 */
#include "platform/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace engine {

Matrix4 MeshRenderer::ModelMatrix() const {
    return glm::scale(transform().localToWorldMatrix(), size);
}

}  // namespace engine
