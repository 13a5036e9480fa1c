#pragma once

#include "engine/node.h"

namespace engine {

/// The root of what is on the screen. It is as large as the view; the director runs one at a time.
class Scene : public Node {
public:
    Size getContentSize() const override;
};

}
