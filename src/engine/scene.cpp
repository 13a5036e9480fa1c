/*
 * Gives a scene the director's view size, asked for afresh on every call.
 */
#include "engine/scene.h"

#include "engine/director.h"

namespace engine {

Size Scene::getContentSize() const {
    return Director::viewSize();
}

}
