#pragma once

#include <array>
#include <memory>
#include <string>
#include <variant>

#include "base/ref.h"

namespace engine {

class Texture;

using Uniform =
    std::variant<int, float, std::array<float, 2>, std::array<float, 3>, std::array<float, 4>, Ref<Texture>>;

/// A GLSL ES 1.00 program with the values of its uniforms. It is compiled when it is first really drawn; if that
/// fails, the error hook hears why and the standard program stands in.
///
/// The vertex program is given
///
///     attribute vec4 a_position; attribute vec2 a_texCoord; attribute vec4 a_color; uniform mat4 u_projection;
///
/// and the standard one hands on `varying vec2 v_texCoord; varying vec4 v_color;`. The fragment program is given
/// `uniform sampler2D u_texture;` and, if it declares it, `uniform vec2 u_texelSize;`. Its default precision is set.
/// Colours, the texture's and the result included, have their alpha multiplied in.
class ShaderProgram {
public:
    /// An empty vertex source is the standard one.
    ShaderProgram(std::string vertexSource, std::string fragmentSource);
    ~ShaderProgram();

    /// A uniform that the program lacks is ignored.
    void setUniform(const std::string& name, Uniform value);

private:
    friend class Device;
    struct Storage;

    std::unique_ptr<Storage> storage_;
};

/// Programs by key, for the whole run.
namespace ProgramCache {

/// Absent if there is none.
Ref<ShaderProgram> find(const std::string& key);
void add(const std::string& key, Ref<ShaderProgram> program);
void clear();

}

}
