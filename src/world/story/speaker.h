#pragma once

#include "base/ref.h"
#include "engine/geometry.h"
#include "runtime/row.h"

#include <string>

class Clip;
namespace engine {
class Node;
}

/// Who says a line of a dialogue, written "type:id" or "type:id:expression".
class Speaker {
public:
    explicit Speaker(std::string_view person);

    /// A member of the party whom the party lacks. Such a line is left out.
    bool isMissing() const;
    /// Empty for an unknown type.
    std::string getPersonName() const;
    /// The portrait that its row names; empty when there is none.
    std::string headPicture() const;
    /// A portrait drawn from its unit or its model; absent when it has neither.
    Ref<engine::Node> mugshot(engine::Size size) const;

private:
    Row row() const;
    int partyIndex() const;
    Ref<Clip> getPersonUnit() const;

    std::string type_;
    Cell id_;
    int emoji_ = 0;
};
