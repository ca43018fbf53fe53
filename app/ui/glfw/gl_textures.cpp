/*
 * Turns decoded RGBA pictures into OpenGL textures and deletes them again. The constructor asks
 * the context once for its largest side, and upload refuses an empty or larger picture before it
 * calls OpenGL. A texture that upload returns lives until release gets it back.
 */
#include "app/ui/glfw/gl_textures.hpp"

#include <GL/gl.h>

namespace tavelin::app::ui::glfw {

GlTextures::GlTextures() {
    // Stays 0 when the query fails, which leaves the default limit in place.
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // OpenGL 3.3 promises 1024 at least; a context that answers less is not believed.
    if (side >= 1024) max_side_ = side;
}

std::optional<images::Texture> GlTextures::upload(const images::DecodedImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > max_side_ || image.height > max_side_)
        return std::nullopt;
    // Drops errors left by earlier calls; otherwise the check after glTexImage2D would blame this
    // picture for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The rows are packed at width × 4 bytes, so a row length set by other code must not apply
    // here.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    // Read before the old binding is put back, so the answer covers the upload alone.
    const bool failed = glGetError() != GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (failed) {
        glDeleteTextures(1, &id);
        return std::nullopt;
    }
    return images::Texture{static_cast<std::uintptr_t>(id), image.width, image.height};
}

void GlTextures::release(const images::Texture& texture) {
    const auto id = static_cast<GLuint>(texture.id);
    glDeleteTextures(1, &id);
}

}  // namespace tavelin::app::ui::glfw
