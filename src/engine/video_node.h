#pragma once

#include "engine/node.h"

#include <string>

namespace engine {

/// The place of a video in the scene, anchored at its middle. The host does the playing.
class VideoNode : public Node {
public:
    struct Options {
        bool keepAspectRatio = false;
        bool fullScreen = false;
    };

    VideoNode(Size size, Options options);

    /// `onCompleted` is not called once the node has been removed.
    void play(const std::string& path, Callback<void()> onCompleted);

private:
    Options options_;
};

}
