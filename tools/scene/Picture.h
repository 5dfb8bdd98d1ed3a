#pragma once
// A picture of the show's document on a part's meshes. The image names the document's file (a
// `picture` line of show.txt, imported before the scenes), and the texture modulates the lit
// colour by it.

#include "engine/core/Image.h"
#include "engine/core/Spatial.h"
#include "engine/core/Texture.h"
#include "engine/render/TextureState.h"

#include <string>

namespace show {

// The picture as a texture: modulating, filtered, repeating.
inline Vesk::Texture* PictureTexture(const char* name, const char* file)
{
    auto* texture = new Vesk::Texture;
    texture->SetName(name);
    texture->SetImage(new Vesk::Image(file));
    texture->apply = Vesk::Texture::AM_MODULATE;
    texture->filter = Vesk::Texture::FM_LINEAR;
    texture->uvMode = Vesk::Texture::WRAP_S_WRAP_T;
    return texture;
}

// The picture's texture in a texture state of its own, for a part's meshes to take.
inline Vesk::TextureState* Picture(const char* name, const char* file)
{
    auto* state = new Vesk::TextureState;
    state->SetName((std::string(name) + ".Textures").c_str());
    state->SetTexture(0, PictureTexture(name, file));
    return state;
}

}  // namespace show
