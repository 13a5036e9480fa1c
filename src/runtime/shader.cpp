/*
 * Puts GPU programs on nodes. An effect walks the tree with `visit` and gets its program from
 * `programFor`, which builds it from shader files and keeps it in the engine's cache under its
 * name and uniform values. Nodes with the same effect and values therefore share one program.
 */
#include "runtime/shader.h"

#include "base/error.h"
#include "engine/label.h"
#include "engine/shader_program.h"
#include "engine/sprite.h"
#include "runtime/resources.h"

#include <variant>

namespace Shader {
namespace {

using Vec2 = std::array<float, 2>;
using Vec4 = std::array<float, 4>;
using Uniforms = std::vector<std::pair<std::string, engine::Uniform>>;

constexpr Vec4 kGradientStart{1, 1, 1, 1};
constexpr Vec4 kMiddleGrey{0.5, 0.5, 0.5, 1};

// ---- Programs

std::string keyPart(auto number) {
    return fmt::format("_{}", number);
}

template <std::size_t kSize>
std::string keyPart(const std::array<float, kSize>& vector) {
    std::string text;
    for (std::size_t i = 0; i < kSize; ++i) text += fmt::format("_{}_{}", "xyzw"[i], vector[i]);
    return text;
}

/// The program holds its texture, so no other can come to have that address.
std::string keyPart(const Ref<engine::Texture>& texture) {
    return keyPart(reinterpret_cast<std::uintptr_t>(texture.get()));
}

/// Uniforms belong to the program, so each set of values needs a program of its own. A kind's code is its place among
/// the alternatives of `engine::Uniform`: int 1, float 2, vec2 3, vec3 4, vec4 5, texture 6.
std::string cacheKey(const std::string& name, const Uniforms& uniforms) {
    // Highlight with a lightness of 0.5 gives "custom_highlight_lightness_2_0.5". The order of the
    // uniforms is part of the key, so the same values in another order would build a second
    // program.
    std::string key = "custom_" + name;
    for (const auto& [uniform, value] : uniforms) {
        key += fmt::format("_{}_{}", uniform, value.index() + 1);
        key += std::visit([](const auto& each) { return keyPart(each); }, value);
    }
    return key;
}

std::string source(const std::string& file) {
    auto text = Resources::getFileString("shader/" + file);
    // A missing file fails here, and the error passes through the effect to its caller.
    if (!text) fail("cannot read shader/{}", file);
    return std::move(*text);
}

// Uniforms are set once, before the program is shared; setting one later would change every node
// that uses it. Each new combination of values builds and caches another program.
Ref<engine::ShaderProgram> programFor(const std::string& name, const Uniforms& uniforms) {
    const std::string key = cacheKey(name, uniforms);
    if (auto cached = engine::ProgramCache::find(key)) return cached;
    const auto program = make<engine::ShaderProgram>(source("default.vsh"), source(name + ".fsh"));
    for (const auto& [uniform, value] : uniforms) program->setUniform(uniform, value);
    engine::ProgramCache::add(key, program);
    return program;
}

// ---- Nodes

void visit(const Target& node, bool isRecursive, const Callback<void(const Target&)>& change) {
    // The node is changed before its children. Only children are tested for being labels, so a
    // label given as the starting node is changed itself.
    if (!node || node->isCleanedUp()) return;
    change(node);
    if (!isRecursive) return;
    for (const Target& child : node->getChildren()) {
        if (!child.as<engine::Label>()) visit(child, true, change);
    }
}

void applyToAll(const Target& node, bool isRecursive, const std::string& name, const Uniforms& uniforms = {}) {
    Ref<engine::ShaderProgram> program;
    visit(node, isRecursive, [&](const Target& each) {
        // Fetched at the first node reached, so an absent or removed target reads no shader files.
        // The rest of the tree reuses it without building the key again.
        if (!program) program = programFor(name, uniforms);
        each->setShader(program);
    });
}

// Nodes that are not sprites keep their shader, but the walk still goes on below them. The program
// is looked up for each sprite, and a tree without sprites loads nothing.
void applyToSprites(const Target& node, bool isRecursive, const std::string& name, const Uniforms& uniforms) {
    visit(node, isRecursive, [&](const Target& each) {
        if (each.as<engine::Sprite>()) each->setShader(programFor(name, uniforms));
    });
}

// The casts pick the float alternative, as `engine::Uniform` has none for double.
Uniforms glowUniforms(double ctime, double threshold, double radius, Vec4 color) {
    return {{"u_ctime", static_cast<float>(ctime)},
            {"u_threshold", static_cast<float>(threshold)},
            {"u_radius", static_cast<float>(radius)},
            {"u_outlineColor", color}};
}

}

void custom(const Target& node, const std::string& name, bool isRecursive) {
    applyToAll(node, isRecursive, name);
}

void gray(const Target& node, bool isRecursive) {
    applyToAll(node, isRecursive, "gray");
}

void highlight(const Target& node, double lightness, bool isRecursive) {
    applyToAll(node, isRecursive, "highlight", {{"lightness", static_cast<float>(lightness)}});
}

void subtract(const Target& node, double lightness, bool isRecursive) {
    applyToAll(node, isRecursive, "subtract", {{"lightness", static_cast<float>(lightness)}});
}

// Clears the shader of every node reached, also one that was not set here. Labels below the node
// are skipped as they are when an effect is applied.
void recover(const Target& node, bool isRecursive) {
    visit(node, isRecursive, [](const Target& each) { each->setShader({}); });
}

void linearGradient(const Target& node, bool isRecursive) {
    applyToSprites(node, isRecursive, "gradient_linear",
                   {{"u_startColor", kGradientStart}, {"u_endColor", kMiddleGrey}});
}

void gradient(const Target& node, bool isRecursive) {
    applyToSprites(node, isRecursive, "gradient",
                   {{"u_startColor", kGradientStart},
                    {"u_endColor", kMiddleGrey},
                    {"u_center", Vec2{0.5, 0.5}},
                    {"u_radius", 0.5F},
                    {"u_expand", 0.1F}});
}

// One number serves for both sides, so the sampling grid is square.
void blur(const Target& node, bool isRecursive, double resolution, double blurRadius, double sampleNum) {
    const auto side = static_cast<float>(resolution);
    applyToSprites(node, isRecursive, "blur",
                   {{"resolution", Vec2{side, side}},
                    {"blurRadius", static_cast<float>(blurRadius)},
                    {"sampleNum", static_cast<float>(sampleNum)}});
}

void glow(const Target& node, bool isRecursive, std::optional<engine::Color> c4b, double radius, double ctime,
          double threshold) {
    constexpr float kFull = 255;
    // Channels go from 0–255 to 0–1: 255 becomes 1 and 51 becomes 0.2.
    const Vec4 color = c4b ? Vec4{c4b->r / kFull, c4b->g / kFull, c4b->b / kFull, c4b->a / kFull} : kMiddleGrey;
    applyToSprites(node, isRecursive, "glow", glowUniforms(ctime, threshold, radius, color));
}

void innerGlow(const Target& node, bool isRecursive) {
    visit(node, isRecursive, [](const Target& each) {
        const auto sprite = each.as<engine::Sprite>();
        // Without a texture there is nothing to bind to `u_sampler`. The return leaves only this
        // node; its children are still visited.
        if (!sprite || !sprite->getTexture()) return;
        Uniforms uniforms = glowUniforms(1, 1, 1, {0, 0, 0, 1});
        // The texture is a uniform and so part of the key: sprites with the same texture share a
        // program, others get their own.
        uniforms.emplace(uniforms.begin(), "u_sampler", sprite->getTexture());
        sprite->setShader(programFor("inner_glow", uniforms));
    });
}

}
