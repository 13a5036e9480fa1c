#include "base/wire/codec.h"
#include "base/wire/protocol.h"
#include "fuzz.h"
#include "net/protocol.h"
#include "proto/records/sample.h"

namespace {

/// A record of every kind of field, so that damage reaches each way of decoding one.
constexpr std::string_view kEveryKind = R"(
    .R { number 0 : integer  text 1 : string  flag 2 : boolean  gear 3 : G  numbers 4 : *integer
         texts 5 : *string  flags 6 : *boolean  children 7 : *R  gem2 30000 : integer }
    .G { id 0 : integer })";

const wire::SchemaRecord& everyKind() {
    static const wire::Schema schema({{"fuzz", kEveryKind}});
    return schema.record("R");
}

const std::string& soundRecord() {
    static const std::string encoded = [] {
        const auto record = proto::fromJson<proto::sampleAll>(R"({"number":-9223372036854775807,"text":"火把",
            "flag":true,"gear":{"id":32767},"numbers":[1,-5000000000,0,0,0,7],"texts":["a","","bc"],
            "flags":[true,false],"children":[{"numbers":[]},{"text":"x"}],"gem2":32766})");
        return wire::encode(everyKind(), record);
    }();
    return encoded;
}

/// Each pair of bytes is a change: the first picks a place, the second is the new byte. The last odd byte cuts it.
std::string damaged(std::string_view edits) {
    std::string bytes = soundRecord();
    for (std::size_t at = 0; at + 1 < edits.size(); at += 2) {
        bytes[static_cast<unsigned char>(edits[at]) % bytes.size()] = edits[at + 1];
    }
    if (edits.size() % 2 == 1) bytes.resize(static_cast<unsigned char>(edits.back()) % (bytes.size() + 1));
    return bytes;
}

void readFrames(std::string_view bytes) {
    wire::FrameReader frames;
    frames.append(bytes);
    while (const auto packed = frames.next()) {
        try {
            const wire::Package package = net::protocol().open(*packed);
            if (package.header.type.has()) net::protocol().serverToClient().messageOfTag(package.header.type);
            proto::sampleAll body;
            package.read(&everyKind(), body);
        } catch (const Error&) {
            // the next frame is read all the same, as the connection does
        }
    }
}

}

namespace fuzz {

void readSchemas() {
    net::protocol();
}

void packages(std::string_view bytes) {
    readFrames(bytes);
    proto::sampleAll record;
    wire::decode(everyKind(), damaged(bytes), record);
}

}
