#pragma once

#include <memory>

#include "base/ref.h"
#include "engine/color.h"
#include "engine/image.h"

namespace engine {

struct DrawCall;
struct DrawList;
class ShaderProgram;
class Texture;

/// Plays draw lists on the graphics card. All GL calls are here.
class Device {
public:
    /// Starts graphics if need be.
    static Device& get();

    /// Frees the GL object before the next drawing. These need no graphics, so a texture may outlive the window.
    static void releaseTexture(unsigned name);
    static void releaseProgram(unsigned name);

    /// Where a list is played: the screen's box in the window, counted from its upper left, and the colour around it.
    struct Viewport {
        ImageSize window;
        PixelBox screen;
        Color bars = kBlack;
    };

    void drawToWindow(const DrawList& list, const Viewport& viewport);
    /// A picture of the whole window.
    Image drawToImage(const DrawList& list, const Viewport& viewport);

private:
    /// Off screen the rows are drawn top first, as pictures and textures have them. `screen` counts GL's rows, from
    /// the bottom of the target.
    struct Target {
        ImageSize pixels;
        bool topFirst;
        PixelBox screen;
        Color bars;
    };

    static Target windowTarget(const Viewport& viewport, bool topFirst);
    /// A texture's: all screen.
    static Target wholeTarget(ImageSize pixels);

    Device();

    /// Uploads and compiles what the list uses. That may draw other lists, so it comes before any state is set.
    void prepare(const DrawList& list);
    void prepare(Texture& texture);
    void prepare(ShaderProgram& program);
    void fill(Texture& texture);

    void play(const DrawList& list, Target target);
    void useProgram(const DrawCall& call, const DrawList& list, Target target);
    static void bind(Texture& texture, int unit);

    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    Ref<Texture> white_;
    Ref<ShaderProgram> standardProgram_;
    Ref<ShaderProgram> stencilProgram_;
};

}
