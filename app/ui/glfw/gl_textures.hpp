#pragma once

// Response pictures as OpenGL textures, for the window shell and the screenshot tool: RGBA,
// linear filtering, clamped at the edges. The texture id is the one the toolkit's OpenGL 3
// renderer draws.
//
// Threading: the UI thread, with the window's OpenGL context current.

#include "app/ui/images/texture_cache.hpp"

namespace tavelin::app::ui::glfw {

class GlTextures final : public images::TextureProvider {
  public:
    // Reads the context's largest texture side.
    GlTextures();

    std::optional<images::Texture> upload(const images::DecodedImage& image) override;
    void release(const images::Texture& texture) override;
    int max_texture_size() const override { return max_side_; }

  private:
    int max_side_ = 2048;
};

}  // namespace tavelin::app::ui::glfw
