/*
 * Turns recorded draw lists into GL calls, with the window, a picture to read back or a texture as
 * the target. Each drawing first prepares, which deletes released names, uploads textures and
 * links programs, and then plays, which clears the target and draws call by call. Preparing a
 * texture may itself play another list through the same two buffers, so it has to be over before
 * the outer list is played. Textures, clear colours and vertex colours are premultiplied
 * throughout; only a picture that is read back is converted again.
 */
#include "engine/internal/device.h"

#include <GLES2/gl2.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "base/error.h"
#include "engine/internal/draw_list.h"
#include "engine/internal/gpu_storage.h"
#include "engine/internal/window.h"

namespace engine {
namespace {

// The values are the attribute locations themselves. `link` binds them by name, so one set of
// vertex pointers fits every program.
enum Attribute : GLuint { Position, TexCoord, VertexColor };

// Goes before every fragment source, since GLSL ES gives floats no default precision there.
// `#line` restarts the numbering, so that errors do not count these lines.
constexpr const char* kPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#line 1
)";

constexpr const char* kStandardVertexSource = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = u_projection * a_position;
    v_texCoord = a_texCoord;
    v_color = a_color;
})";

constexpr const char* kStandardFragmentSource = R"(
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
})";

// A discarded pixel leaves the stencil alone too, so only the parts above the threshold shape the
// clip. At the default threshold of -1 nothing is discarded.
constexpr const char* kStencilFragmentSource = R"(
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    if (texture2D(u_texture, v_texCoord).a * v_color.a <= u_alphaThreshold) discard;
    gl_FragColor = v_color;
})";

/// In the order of `BlendFactor`.
constexpr GLenum kBlendFactors[] = {
    GL_ZERO,      GL_ONE,
    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
};

// GL names whose owners are gone, waiting for a moment when GL can be called.
struct Released {
    std::vector<GLuint> textures;
    std::vector<GLuint> programs;
};

/// Never destroyed: the caches release into it while the process ends.
Released& released() {
    static auto* const names = new Released;
    return *names;
}

void deleteReleased() {
    for (const GLuint name : std::exchange(released().textures, {})) glDeleteTextures(1, &name);
    for (const GLuint name : std::exchange(released().programs, {})) glDeleteProgram(name);
}

// ---- Programs

std::string infoLog(GLuint object, decltype(glGetShaderInfoLog)* read) {
    // GL cuts a longer log to fit and reports the length without the terminator, to which the
    // string is then shrunk.
    std::string log(1024, '\0');
    GLsizei length = 0;
    read(object, static_cast<GLsizei>(log.size()), &length, log.data());
    log.resize(length);
    return log;
}

void attachShader(GLuint program, GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader); // it lasts as long as the program

    GLint compiled = GL_FALSE;
    // The shader can still be queried although it is marked for deletion, because the program it
    // is attached to keeps it.
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) fail("a shader does not compile: {}", infoLog(shader, glGetShaderInfoLog));
}

void link(GLuint program, const std::string& vertexSource, const std::string& fragmentSource) {
    attachShader(program, GL_VERTEX_SHADER, vertexSource.empty() ? kStandardVertexSource : vertexSource);
    attachShader(program, GL_FRAGMENT_SHADER, kPrecision + fragmentSource);
    // Bound locations take effect only at the next link, so this must come before `glLinkProgram`.
    glBindAttribLocation(program, Position, "a_position");
    glBindAttribLocation(program, TexCoord, "a_texCoord");
    glBindAttribLocation(program, VertexColor, "a_color");
    glLinkProgram(program);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) fail("a shader does not link: {}", infoLog(program, glGetProgramInfoLog));
}

// At most one of these matches. A texture matches none and is bound to a unit by `useProgram`. GL
// ignores the location -1, so a uniform that the shader does not use does no harm.
void setNumbers(GLint location, const Uniform& value) {
    if (const auto* number = std::get_if<int>(&value)) glUniform1i(location, *number);
    if (const auto* number = std::get_if<float>(&value)) glUniform1f(location, *number);
    if (const auto* vector = std::get_if<std::array<float, 2>>(&value)) glUniform2fv(location, 1, vector->data());
    if (const auto* vector = std::get_if<std::array<float, 3>>(&value)) glUniform3fv(location, 1, vector->data());
    if (const auto* vector = std::get_if<std::array<float, 4>>(&value)) glUniform4fv(location, 1, vector->data());
}

Texture* textureOf(const Uniform& value) {
    const auto* texture = std::get_if<Ref<Texture>>(&value);
    return texture ? texture->get() : nullptr;
}

// Without a camera, x from 0 to the width maps to -1 to 1, and y likewise. With one, the eye
// stands over the middle of the area at the camera's distance, looking straight down at it.
glm::mat4 projection(Size size, const std::optional<Camera>& camera, bool topFirst) {
    constexpr double kDepthRange = 100'000;
    glm::dmat4 matrix = glm::ortho(0.0, size.width, 0.0, size.height, -kDepthRange, kDepthRange);
    if (camera) {
        const glm::dvec3 eye(size.width / 2, size.height / 2, camera->distance);
        const double aspect = size.width / size.height;
        matrix = glm::perspective(toRadians(camera->fieldOfView), aspect, camera->nearPlane, camera->farPlane) *
                 glm::translate(glm::dmat4(1), -eye);
    }
    // The flip comes after the projection, so it works alike with a camera: the top edge moves
    // from 1 to -1, which is GL's first row.
    return glm::scale(glm::dmat4(1), glm::dvec3(1, topFirst ? -1 : 1, 1)) * matrix;
}

// ---- State

void clearColor(Color background) {
    const Color color = premultiplied(background);
    glClearColor(color.r / 255.0F, color.g / 255.0F, color.b / 255.0F, color.a / 255.0F);
}

/// The bars around the screen, if any, and then the screen, each in its colour.
void clear(ImageSize pixels, const PixelBox& screen, Color bars, Color background) {
    glViewport(0, 0, pixels.width, pixels.height);
    // `glClear` obeys the scissor and the colour mask, and the last drawing may have left both
    // narrowed.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const bool hasBars = screen != PixelBox{0, 0, pixels.width, pixels.height};
    clearColor(hasBars ? bars : background);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(screen.x, screen.y, screen.width, screen.height);
    if (!hasBars) return;
    glEnable(GL_SCISSOR_TEST);
    // The viewport does not limit `glClear`, so the scissor has to keep the background off the
    // bars. The stencil is already zero everywhere.
    glScissor(screen.x, screen.y, screen.width, screen.height);
    clearColor(background);
    glClear(GL_COLOR_BUFFER_BIT);
}

/// Drawing never reaches the bars.
void setScissor(const std::optional<Rect>& scissor, Size size, const PixelBox& screen, bool topFirst) {
    // Edges are rounded, not widths, so that neighbouring cuts meet without gap or overlap. With
    // 1000 pixels for a width of 800, a cut from 1 to 3 takes columns 1 to 4 and one from 3 to 5
    // takes columns 4 to 6.
    const Rect cut = scissor ? scissor->intersection(Rect({}, size)) : Rect({}, size);
    const auto column = [&](double x) { return static_cast<GLint>(std::lround(x * screen.width / size.width)); };
    const auto row = [&](double y) { return static_cast<GLint>(std::lround(y * screen.height / size.height)); };
    // Flipped rows count from the top edge: on a screen 600 high at scale 1, a cut from 100 to 200
    // starts at row 400 instead of 100.
    const GLint firstRow = topFirst ? screen.height - row(cut.top()) : row(cut.y);
    glEnable(GL_SCISSOR_TEST);
    glScissor(screen.x + column(cut.x), screen.y + firstRow, column(cut.right()) - column(cut.x),
              row(cut.top()) - row(cut.y));
}

void setStencil(const DrawScope& scope) {
    const bool painting = scope.stencilUse == StencilUse::Test;
    // Shapes that raise or lower the stencil must not show, so they write no colour.
    glColorMask(painting, painting, painting, painting);
    if (painting && scope.stencilLevel == 0) return glDisable(GL_STENCIL_TEST);
    glEnable(GL_STENCIL_TEST);
    // Matching the exact level lets a shape that overlaps itself count once: raising at level 1
    // makes a pixel 2, and the shape's next triangle no longer matches it.
    glStencilFunc(GL_EQUAL, scope.stencilLevel, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, painting ? GL_KEEP : scope.stencilUse == StencilUse::Raise ? GL_INCR : GL_DECR);
}

/// GL takes offsets into its buffers as pointers.
const void* bufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// `glDrawElements` in GLES 2 has no base vertex, so the pointers move to the call's first vertex
// and its 16-bit indices count from there. They refer to the array buffer bound at this moment.
void pointAtVertices(std::size_t first) {
    constexpr GLsizei kStride = sizeof(PackedVertex);
    const auto member = [first](std::size_t offset) { return bufferOffset(first * kStride + offset); };
    glVertexAttribPointer(Position, 3, GL_FLOAT, GL_FALSE, kStride, member(offsetof(PackedVertex, x)));
    glVertexAttribPointer(TexCoord, 2, GL_FLOAT, GL_FALSE, kStride, member(offsetof(PackedVertex, u)));
    glVertexAttribPointer(VertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, member(offsetof(PackedVertex, color)));
}

// Replaces the buffer's whole content and leaves it bound, which the vertex pointers and
// `glDrawElements` rely on.
template <class T>
void upload(GLenum kind, GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(kind, buffer);
    glBufferData(kind, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

/// Leaves the new texture bound. Without pixels its content is undefined.
GLuint createTexture(ImageSize size, const Pixel* pixels) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GLES 2 samples sizes that are not powers of two only with clamped edges and a filter without
    // mipmaps. GL's defaults are neither.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return name;
}

/// While it lives, drawing goes into the texture.
class Framebuffer {
public:
    Framebuffer(GLuint texture, ImageSize size) {
        glGenRenderbuffers(1, &stencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, stencil_);
        // The target needs a stencil of its own, as the list may contain stencil clips.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, size.width, size.height);
        glGenFramebuffers(1, &name_);
        glBindFramebuffer(GL_FRAMEBUFFER, name_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            reportError(Error(fmt::format("cannot draw into a picture of {} by {}", size.width, size.height)));
        }
    }

    Framebuffer(const Framebuffer&) = delete;

    ~Framebuffer() {
        // Deleting the bound framebuffer brings back the default one, which `drawToWindow` draws
        // into without binding it. The texture is not owned and stays.
        glDeleteFramebuffers(1, &name_);
        glDeleteRenderbuffers(1, &stencil_);
    }

private:
    GLuint name_ = 0;
    GLuint stencil_ = 0;
};

/// What `produce` makes or, if it is absent or fails, a transparent picture.
Image producePixels(const Callback<Image()>& produce, ImageSize size) {
    Image image;
    const bool produced = produce && protect([&] {
                              image = produce();
                              // The upload reads as many pixels as the texture's size says, so a
                              // smaller picture would be read past its end.
                              if (image.size() != size) {
                                  fail("a picture is {} by {} instead of {} by {}", image.width(), image.height(),
                                       size.width, size.height);
                              }
                          });
    return produced ? std::move(image) : Image(size.width, size.height);
}

}

Device& Device::get() {
    // Comes first because the constructor already makes GL calls.
    Window::startGraphics();
    static Device device;
    return device;
}

void Device::releaseTexture(unsigned name) {
    // Zero means that the texture was never uploaded, so there is nothing to delete.
    if (name) released().textures.push_back(name);
}

void Device::releaseProgram(unsigned name) {
    if (name) released().programs.push_back(name);
}

Device::Device()
    : white_(make<Texture>(Image(1, 1, {255, 255, 255, 255}))),
      standardProgram_(make<ShaderProgram>("", kStandardFragmentSource)),
      stencilProgram_(make<ShaderProgram>("", kStencilFragmentSource)) {
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glDisable(GL_DITHER);
    // `play` falls back on these three without any call naming them, so preparing a list would not
    // reach them.
    prepare(*white_);
    prepare(*standardProgram_);
    prepare(*stencilProgram_);
}

Device::Target Device::windowTarget(const Viewport& viewport, bool topFirst) {
    const PixelBox& box = viewport.screen;
    // The viewport counts from the top and GL from the bottom: a box at 20, 500 high in a window
    // of 600, starts at row 600 - 20 - 500 = 80. With flipped rows, 20 is right as it is.
    const int row = topFirst ? box.y : viewport.window.height - box.y - box.height;
    return {viewport.window, topFirst, {box.x, row, box.width, box.height}, viewport.bars};
}

Device::Target Device::wholeTarget(ImageSize pixels) {
    // Top first, so that a drawn texture has its rows in the same order as an uploaded picture.
    // The screen fills the target, so the bar colour is never seen.
    return {pixels, true, {0, 0, pixels.width, pixels.height}, kBlack};
}

void Device::drawToWindow(const DrawList& list, const Viewport& viewport) {
    prepare(list);
    play(list, windowTarget(viewport, false));
}

Image Device::drawToImage(const DrawList& list, const Viewport& viewport) {
    const ImageSize pixels = viewport.window;
    Image image(pixels.width, pixels.height);
    // Must precede the framebuffer: preparing may draw into a texture, and the end of that inner
    // framebuffer would unbind this one.
    prepare(list);
    const GLuint texture = createTexture(pixels, nullptr);
    const Framebuffer framebuffer(texture, pixels);
    play(list, windowTarget(viewport, true));
    glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    // This only queues the name. The framebuffer still uses the texture until the function
    // returns.
    releaseTexture(texture);

    if (list.background.a == kBlack.a) {
        for (Pixel& pixel : image.pixels()) pixel.a = kBlack.a; // as in a window, whatever the blends made of it
    } else {
        image.unpremultiply();
    }
    return image;
}

// ---- Preparing

void Device::prepare(const DrawList& list) {
    deleteReleased();
    for (const DrawCall& call : list.calls) {
        if (call.texture) prepare(*call.texture);
        if (call.shader) prepare(*call.shader);
    }
}

void Device::prepare(Texture& texture) {
    Texture::Storage& storage = *texture.storage_;
    // The content comes first, as patches are laid over it, in the order they were added. Each is
    // uploaded once, since the exchange empties the list.
    if (!storage.name) fill(texture);
    for (auto& [x, y, image] : std::exchange(storage.patches, {})) {
        image.premultiply();
        glBindTexture(GL_TEXTURE_2D, storage.name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        image.pixels().data());
    }
}

void Device::fill(Texture& texture) {
    Texture::Storage& storage = *texture.storage_;
    const ImageSize size{texture.width(), texture.height()};
    // A recorded drawing takes precedence over `produce`. Either is moved out, so it runs once and
    // is freed afterwards.
    if (const auto drawing = std::exchange(storage.drawing, {})) {
        // May recurse into textures that the drawing uses, and so has to end before this texture's
        // framebuffer is bound.
        prepare(*drawing);
        storage.name = createTexture(size, nullptr);
        const Framebuffer framebuffer(storage.name, size);
        play(*drawing, wholeTarget(size));
    } else {
        Image image = producePixels(std::exchange(storage.produce, {}), size);
        image.premultiply();
        storage.name = createTexture(size, image.pixels().data());
    }
}

void Device::prepare(ShaderProgram& program) {
    ShaderProgram::Storage& storage = *program.storage_;
    if (!storage.name) {
        // A program that fails keeps its name and is marked broken, so it is not compiled again
        // for every list; `useProgram` puts the standard one in its place.
        storage.name = glCreateProgram();
        storage.broken = !protect([&] {
            link(storage.name, storage.vertexSource, storage.fragmentSource);
            storage.projectionLocation = glGetUniformLocation(storage.name, "u_projection");
            storage.texelSizeLocation = glGetUniformLocation(storage.name, "u_texelSize");
        });
    }
    // Done every time, not just after linking, because uniforms can be given other textures later.
    for (const auto& [name, value] : storage.uniforms) {
        if (Texture* texture = textureOf(value)) prepare(*texture);
    }
}

// ---- Playing

void Device::play(const DrawList& list, Target target) {
    clear(target.pixels, target.screen, target.bars, list.background);
    upload(GL_ARRAY_BUFFER, vertexBuffer_, list.vertices);
    upload(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, list.indices);
    for (const Attribute attribute : {Position, TexCoord, VertexColor}) glEnableVertexAttribArray(attribute);
    glEnable(GL_BLEND);

    for (const DrawCall& call : list.calls) {
        useProgram(call, list, target);
        setScissor(call.scope.scissor, list.size, target.screen, target.topFirst);
        setStencil(call.scope);
        // The factors' enum values serve as indices, so the table must keep their order.
        glBlendFunc(kBlendFactors[static_cast<int>(call.blend.source)],
                    kBlendFactors[static_cast<int>(call.blend.destination)]);
        pointAtVertices(call.firstVertex);
        // The offset is in bytes: a first index of 6 lies at byte 12.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(call.indexCount), GL_UNSIGNED_SHORT,
                       bufferOffset(call.firstIndex * sizeof(std::uint16_t)));
    }
}

void Device::useProgram(const DrawCall& call, const DrawList& list, Target target) {
    Ref<ShaderProgram> program = call.shader && !call.shader->storage_->broken ? call.shader : standardProgram_;
    // Stencil shapes ignore the call's own shader. The threshold is stored as a uniform here and
    // reaches GL in the loop below.
    if (call.scope.stencilUse != StencilUse::Test) {
        program = stencilProgram_;
        program->setUniform("u_alphaThreshold", call.scope.alphaThreshold);
    }
    const ShaderProgram::Storage& storage = *program->storage_;
    Texture& texture = call.texture ? *call.texture : *white_;

    // `glUniform` calls act on the program in use, so this comes before them.
    glUseProgram(storage.name);
    const glm::mat4 matrix = projection(list.size, call.scope.camera, target.topFirst);
    glUniformMatrix4fv(storage.projectionLocation, 1, GL_FALSE, glm::value_ptr(matrix));
    glUniform2f(storage.texelSizeLocation, 1.0F / texture.width(), 1.0F / texture.height());

    // Unit 0 is kept for the call's own texture, so two extra ones get units 1 and 2. Samplers
    // start at 0 after linking, which is why `u_texture` is not set here.
    int unit = 0;
    for (const auto& [name, value] : storage.uniforms) {
        const GLint location = glGetUniformLocation(storage.name, name.c_str());
        if (Texture* extra = textureOf(value)) {
            bind(*extra, ++unit);
            glUniform1i(location, unit);
        } else {
            setNumbers(location, value);
        }
    }
    bind(texture, 0);
}

void Device::bind(Texture& texture, int unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture.storage_->name);
    // Filters belong to the texture, not to the unit, so they are sent only when the setting has
    // changed since the last bind.
    if (std::exchange(texture.storage_->smooth, texture.isSmooth()) == texture.isSmooth()) return;
    const GLint filter = texture.isSmooth() ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}
