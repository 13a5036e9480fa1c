/*
 * Reserves a rectangle for a video and passes the path, the node's current size and both options
 * to the host in one request.
 */
#include "engine/video_node.h"

#include "engine/host.h"

namespace engine {

VideoNode::VideoNode(Size size, Options options) : options_(options) {
    setAnchor({0.5, 0.5});
    Node::setContentSize(size);
}

void VideoNode::play(const std::string& path, Callback<void()> onCompleted) {
    const Value request = Value::object({{"path", path},
                                         {"width", getContentSize().width},
                                         {"height", getContentSize().height},
                                         {"keepAspectRatio", options_.keepAspectRatio},
                                         {"fullScreen", options_.fullScreen}});
    // The host may answer after the node is gone, so the callback holds it weakly.
    host::callController("playVideo", request, [node = weakOf(this), onCompleted] {
        if (node && !node->isCleanedUp()) onCompleted();
    });
}

}
