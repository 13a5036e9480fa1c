#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/shader_program.h"
#include "engine/texture.h"

namespace engine {

/// What the `Device` needs to make the texture, until it has, and then the texture's GL name.
struct Texture::Storage {
    struct Patch {
        int x;
        int y;
        Image image;
    };

    Callback<Image()> produce;
    Ref<const DrawList> drawing;
    std::vector<Patch> patches;
    unsigned name = 0;
    /// The sampling that GL has been told.
    std::optional<bool> smooth;
};

struct ShaderProgram::Storage {
    std::string vertexSource;
    std::string fragmentSource;
    std::map<std::string, Uniform> uniforms;
    unsigned name = 0;
    bool broken = false;
    int projectionLocation = -1;
    int texelSizeLocation = -1;
};

}
