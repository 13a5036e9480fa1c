/*
 * Loads the schema texts once and keeps the result for all callers until it is dropped.
 */
#include "net/protocol.h"

#include "runtime/resources.h"

#include <memory>

namespace net {

namespace {

std::string readText(std::string_view name) {
    const std::string path = fmt::format("res/proto/{}.txt", name);
    auto text = Resources::getFileData(path);
    if (!text) fail("cannot read {}", path);
    return std::move(*text);
}

}

wire::SchemaTexts readSchemaTexts() {
    return {readText("proto_struct"), readText("proto_c2s"), readText("proto_s2c")};
}

namespace {

std::unique_ptr<const wire::Protocol>& packaged() {
    static std::unique_ptr<const wire::Protocol> sets;
    return sets;
}

}

const wire::Protocol& protocol() {
    auto& sets = packaged();
    // A failed read throws before the assignment, so the next call tries again.
    if (!sets) sets = std::make_unique<const wire::Protocol>(readSchemaTexts());
    return *sets;
}

void forgetProtocol() {
    // Destroys the object behind every reference that protocol has returned, so none may still be
    // in use.
    packaged().reset();
}

}
