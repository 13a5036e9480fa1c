#pragma once

#include <memory>
#include <string>

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"

namespace engine {

struct DrawList;
class Image;

/// A picture for the graphics card. Its size is known at once; its pixels are only produced and uploaded when it is
/// first really drawn. Pixel positions count from the upper-left corner.
class Texture {
public:
    static constexpr int kMaxSide = 8192;

    /// `produce` must return a picture of this size. Without it the texture is transparent, to be filled by `update`.
    Texture(int width, int height, Callback<Image()> produce = {});
    explicit Texture(Image image);
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }

    /// Smooth sampling, as at first, or nearest-neighbour for pixel art.
    bool isSmooth() const { return smooth_; }
    void setSmooth(bool smooth) { smooth_ = smooth; }

    /// Overwrites the part whose upper-left corner is (x, y). A patch that does not fit is an `Error`.
    void update(int x, int y, Image patch);

private:
    friend class Device;
    friend class RenderTexture;
    struct Storage;

    int width_;
    int height_;
    bool smooth_ = true;
    std::unique_ptr<Storage> storage_;
};

/// Textures by name: a picture file's path, or any key. Removing one does not disturb the sprites that show it.
namespace TextureCache {

/// The texture under that name, or else the picture file's. A missing or broken file is reported to the error hook
/// and gives one transparent pixel, so that the screen around it still opens.
Ref<Texture> load(const std::string& path);

/// Absent if there is none.
Ref<Texture> find(const std::string& key);
void add(const std::string& key, Ref<Texture> texture);
void remove(const std::string& key);
void clear();
/// How many textures it holds, and how much memory they take.
std::string summary();

}

}
