// The same moving quads through the scene graph, through bare GL, and through SDL's renderer.

#include <GLES2/gl2.h>
#include <SDL.h>

#include "base/utf8.h"
#include "benchmarks/harness/target.h"
#include "benchmarks/harness/window.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kSide = 32;
constexpr int kFrames = 8;
constexpr int kSheetWidth = kSide * kFrames;
constexpr int kLabels = 200;
// The shared window is opened with nothing but a title, so these defaults give its size; placeOf,
// the GL viewport and SDL's own window all go by them.
const WindowOptions kWindow;

Image makeSheet() {
    Image sheet(kSheetWidth, kSide);
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto shade = static_cast<std::uint8_t>(frame * 30);
        // Each picture is 28 pixels square in a cell of 32: frame 3 starts at x = 98 with shade
        // 90. The margin keeps linear filtering, which the quarter-pixel places bring into play,
        // from mixing in the neighbouring frame.
        sheet.paste(Image(kSide - 4, kSide - 4, {shade, 200, 90, 255}), frame * kSide + 2, 2);
    }
    return sheet;
}

/// The lower-left corner of a sprite at a tick.
Vec2 placeOf(int sprite, int tick) {
    // Each tick moves a sprite by one unit on both axes, and the remainder wraps it before it
    // would leave the window. Sprite 3 at tick 5 stands at x = 3 * 37 + 5 + 0.25 = 116.25, if the
    // window is wide enough. The place depends on index and tick alone, so all three ways of
    // drawing get the same numbers.
    return {(sprite * 37 + tick) % (kWindow.width - kSide) + 0.25,
            (sprite * 53 + tick) % (kWindow.height - kSide) + 0.25};
}

void stepAndDraw() {
    Director::step(1.0 / 60);
    Director::drawFrame();
    // GL may queue work and return at once. Waiting here puts the drawing itself into the measured
    // time; the bare and SDL frames end the same way.
    glFinish();
}

/// The first frame, which uploads and compiles, is not timed.
void runScene(const Ref<Scene>& scene) {
    bench::openWindow();
    Director::replaceScene(scene);
    stepAndDraw();
}

void sceneGraph(benchmark::State& state) {
    const auto texture = make<Texture>(makeSheet());
    const auto scene = make<Scene>();
    std::vector<Ref<Sprite>> sprites;
    for (int index = 0; index < kSprites; ++index) {
        // Sprite 10 shows frame 2, whose cell starts at x = 64. All sprites share one texture,
        // which is what lets the target ask for a single draw call.
        sprites.push_back(
            scene->add<Sprite>(make<const SpriteFrame>(texture, Rect(index % kFrames * kSide, 0, kSide, kSide))));
        sprites.back()->setAnchor({});
    }
    runScene(scene);

    int tick = 0;
    for (auto _ : state) {
        // Moving the sprites is timed too, as BareQuads::draw also works out its corners within
        // the timed loop.
        for (int index = 0; index < kSprites; ++index) sprites[index]->setPosition(placeOf(index, tick));
        stepAndDraw();
        ++tick;
    }
    state.counters["calls"] = Director::countDrawCalls();
    Director::shutDown();
}

/// The least that GL needs for textured quads that can be tinted.
class BareQuads {
public:
    BareQuads() {
        attach(GL_VERTEX_SHADER, R"(
            attribute vec4 corner; attribute vec4 tint; uniform vec2 scale; varying vec2 uv; varying vec4 color;
            void main() { gl_Position = vec4(corner.xy * scale - 1.0, 0.0, 1.0); uv = corner.zw; color = tint; })");
        attach(GL_FRAGMENT_SHADER, R"(
            precision highp float; uniform sampler2D sheet; varying vec2 uv; varying vec4 color;
            void main() { gl_FragColor = texture2D(sheet, uv) * color; })");
        // Locations take effect at the next link, so they are bound before it. makeBuffers relies
        // on these two numbers.
        glBindAttribLocation(program_, 0, "corner");
        glBindAttribLocation(program_, 1, "tint");
        glLinkProgram(program_);
        glUseProgram(program_);
        // A uniform goes to the program in use, hence glUseProgram first. The shader maps x to x *
        // 2 / width - 1, so 0 becomes -1 and the full width becomes 1.
        glUniform2f(glGetUniformLocation(program_, "scale"), 2.0F / kWindow.width, 2.0F / kWindow.height);
        uploadSheet();
        makeBuffers();
        glViewport(0, 0, kWindow.width, kWindow.height);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // The context that was current in the constructor must be current here too, as these names
    // mean nothing in another.
    ~BareQuads() {
        glDeleteBuffers(2, buffers_);
        glDeleteTextures(1, &texture_);
        glDeleteProgram(program_);
    }

    void draw(int tick) {
        Corner* corner = corners_.data();
        for (int index = 0; index < kSprites; ++index) {
            const Vec2 place = placeOf(index, tick);
            // The corners run counterclockwise from the lower left, the order that the indices of
            // makeBuffers expect. For sprite 10, u goes from 2/8 to 3/8. v is turned over, because
            // the first row uploaded lies at v = 0 and belongs at the top.
            for (const Vec2 unit : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
                *corner++ = {float(place.x + unit.x * kSide), float(place.y + unit.y * kSide),
                             float((index % kFrames + unit.x) / kFrames), float(1 - unit.y)};
            }
        }
        glClear(GL_COLOR_BUFFER_BIT);
        // This refills the buffer that makeBuffers left bound. Nothing is bound again from frame
        // to frame, so no other GL code may change the bindings between construction and the last
        // draw.
        glBufferData(GL_ARRAY_BUFFER, corners_.size() * sizeof(Corner), corners_.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, nullptr);
        glFinish();
    }

private:
    struct Corner {
        float x, y, u, v;
        Color tint;
    };

    void attach(GLenum kind, const char* source) const {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program_, shader);
        // The shader is only marked for deletion: GL keeps it while it is attached, and it goes
        // with the program.
        glDeleteShader(shader);
    }

    void uploadSheet() {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // The default filter reads mipmaps, and there are none: without this line the texture
        // would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The temporary image lives until the end of this statement, and GL has copied the pixels
        // by then.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSheetWidth, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     makeSheet().pixels().data());
    }

    void makeBuffers() {
        std::vector<GLushort> indices;
        for (int index = 0; index < kSprites; ++index) {
            // Two triangles share the diagonal from corner 0 to corner 2: sprite 1 gives 4, 5, 6,
            // 4, 6, 7. The highest index is 7999; sixteen bits would do for 16,384 sprites.
            for (const int corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<GLushort>(index * 4 + corner));
        }
        glGenBuffers(2, buffers_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
        // Each pointer remembers the array buffer bound at this moment, so buffers_[1] has to be
        // bound first. Position and texture coordinates travel together as one vec4.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Corner), nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Corner),
                              reinterpret_cast<void*>(offsetof(Corner, tint)));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        // Enabled arrays belong to the context and not to the program, so one that other drawing
        // left on would still be in force here.
        glDisableVertexAttribArray(2);
    }

    // Created before the constructor's body runs, so a GL context must already be current when a
    // BareQuads is made.
    GLuint program_ = glCreateProgram();
    GLuint texture_ = 0;
    // The first holds the indices, the second the corners.
    GLuint buffers_[2]{};
    std::vector<Corner> corners_ = std::vector<Corner>(kSprites * 4);
};

void bareGl(benchmark::State& state) {
    bench::openWindow();
    BareQuads quads;
    int tick = 0;
    for (auto _ : state) quads.draw(tick++);
    // GL keeps an error until it is asked for, so one query after the loop also covers the set-up
    // and costs the timed frames nothing.
    if (glGetError() != GL_NO_ERROR) state.SkipWithError("GL refused the bare drawing");
}

void drawWithSdl(benchmark::State& state, SDL_Renderer* renderer) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSheetWidth, kSide);
    // The format means the bytes red, green, blue, alpha in memory order on any machine, the same
    // layout that BareQuads hands to GL.
    SDL_UpdateTexture(texture, nullptr, makeSheet().pixels().data(), kSheetWidth * sizeof(Pixel));
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);

    int tick = 0;
    for (auto _ : state) {
        SDL_RenderClear(renderer);
        for (int index = 0; index < kSprites; ++index) {
            const Vec2 place = placeOf(index, tick);
            const SDL_Rect source{index % kFrames * kSide, 0, kSide, kSide};
            const SDL_FRect box{float(place.x), float(place.y), kSide, kSide};
            SDL_RenderCopyF(renderer, texture, &source, &box);
        }
        // SDL batches its copies. They must be handed to GL before glFinish, which would otherwise
        // have nothing of this frame to wait for.
        SDL_RenderFlush(renderer);
        glFinish();
        ++tick;
    }
}

/// It needs a window and a context of its own.
void sdlRenderer(benchmark::State& state) {
    bench::openWindow();
    SDL_Window* ourWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext ourContext = SDL_GL_GetCurrentContext();
    // SDL reads both hints when it creates the renderer. Batching is asked for by name because SDL
    // turns it off by default once a particular driver is requested.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");

    SDL_Window* window = SDL_CreateWindow("SDL", 0, 0, kWindow.width, kWindow.height, SDL_WINDOW_OPENGL);
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
        drawWithSdl(state, renderer);
        // This also frees the texture that drawWithSdl made.
        SDL_DestroyRenderer(renderer);
    } else {
        state.SkipWithError(SDL_GetError());
    }
    SDL_DestroyWindow(window);
    // Creating the renderer made its own context current. The shared one has to come back, or
    // later benchmarks would draw without it.
    SDL_GL_MakeCurrent(ourWindow, ourContext);
}

void outlinedLabels(benchmark::State& state) {
    constexpr char32_t kFirstIdeograph = U'一';
    const auto scene = make<Scene>();
    for (int index = 0; index < kLabels; ++index) {
        // Each label has its own character and its own colour, so neither glyphs nor styles
        // repeat. The index stays below 200 and fits a colour channel.
        const TextStyle style{.color = {255, index, 0}, .outline = 2};
        scene->add<Label>(Utf8::encode(kFirstIdeograph + index), style)->setPosition(placeOf(index, 0));
    }
    runScene(scene);
    for (auto _ : state) stepAndDraw();
    state.counters["calls"] = Director::countDrawCalls();
    Director::shutDown();
}

// The renderer's threads do most of the work, so the processor time of the whole process is what is judged.
BENCHMARK(sceneGraph)->Name("draw/scene")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(bareGl)->Name("draw/bare_gl")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sdlRenderer)->Name("draw/sdl_renderer")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(outlinedLabels)->Name("draw/labels")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

const bench::Target spriteCalls{.what = "draw calls for 2,000 moving sprites of one sheet",
                                .measured = "draw/scene",
                                .counter = "calls",
                                .atMost = 1};
// With 8 ms of processor time for bare GL, the scene graph may take up to 10 ms.
const bench::Target spriteTime{.what = "2,000 sprites through the scene graph against bare GL",
                               .measured = "draw/scene",
                               .against = "draw/bare_gl",
                               .atMost = 1.25,
                               .inCpuTime = true};
const bench::Target labelCalls{.what = "draw calls for 200 outlined one-character labels",
                               .measured = "draw/labels",
                               .counter = "calls",
                               .atMost = 4};

}
