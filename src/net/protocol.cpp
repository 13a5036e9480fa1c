#include "net/protocol.h"

#include "runtime/resources.h"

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

const wire::Protocol& protocol() {
    static const wire::Protocol packaged(readSchemaTexts());
    return packaged;
}

}
