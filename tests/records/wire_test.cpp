/*
 * Holds the wire format to exact bytes at each layer: records laid out by a schema, zero-packing,
 * and whole frames of the game's protocol. The encode and decode helpers build a schema from text
 * and use its record R, so a test can pick any layout for the same C++ type. The later tests feed
 * damaged, mistyped or too deeply nested input and expect an Error rather than a crash.
 */
#include "base/wire/codec.h"
#include "base/wire/protocol.h"
#include "driver/paths.h"
#include "proto/bench.h"
#include "proto/sample.h"
#include "tools/records/join.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using testing::HasSubstr;
using testing::ThrowsMessage;

namespace {

std::string bytes(const std::string& hex) {
    std::istringstream in(hex);
    std::string out;
    // Reads hex numbers separated by blanks until one can't be read, so "09 0a" gives two bytes.
    for (int byte = 0; in >> std::hex >> byte;) out += static_cast<char>(byte);
    return out;
}

// The jump from tag 7 to 30000 makes the encoder write a skip, and children refers back to R,
// which the nesting test needs.
constexpr std::string_view kEveryKind = R"(
    .R { number 0 : integer  text 1 : string  flag 2 : boolean  gear 3 : G  numbers 4 : *integer  # a comment
         texts 5 : *string  flags 6 : *boolean  children 7 : *R  gem2 30000 : integer }
    .G { id 0 : integer })";

std::string encode(std::string_view schema, const proto::sampleAll& record) {
    return wire::encode(wire::Schema({{"test", schema}}).record("R"), record);
}

proto::sampleAll decode(std::string_view schema, std::string_view encoded) {
    proto::sampleAll record;
    wire::decode(wire::Schema({{"test", schema}}).record("R"), encoded, record);
    return record;
}

}

// Small integers sit in the header as (n + 1) * 2, so 7 is written as 10 hex and true as 04. An
// odd entry skips tags: 03 passes over two, from 2 to 4 in the first case. 40000 would double past
// 16 bits, so its entry is 0 and the value follows as a block with its length in front.
TEST(Wire, RecordsMatchTheDocumentedBytes) {
    const struct {
        const char* schema;
        proto::sampleAll record;
        const char* hex;
    } cases[] = {
        {".R { text 0 : string  number 1 : integer  flag 4 : boolean }",
         {.number = 7, .text = "ok", .flag = true},
         "04 00 00 00 10 00 03 00 04 00 02 00 00 00 6f 6b"},
        {".R { number 0 : integer  score 1 : integer }",
         {.number = 40000, .score = -1},
         "02 00 00 00 00 00 04 00 00 00 40 9c 00 00 04 00 00 00 ff ff ff ff"},
        {".R { numbers 2 : *integer }",
         {.numbers = std::vector<std::int64_t>{1, 2}},
         "02 00 03 00 00 00 09 00 00 00 04 01 00 00 00 02 00 00 00"},
        {".R { children 0 : *C }  .C { number 0 : integer }",
         {.children = std::vector{proto::sampleAll{.number = 5}}},
         "01 00 00 00 08 00 00 00 04 00 00 00 01 00 0c 00"},
    };
    for (const auto& [schema, record, hex] : cases) {
        EXPECT_EQ(encode(schema, record), bytes(hex)) << schema;
        EXPECT_EQ(proto::toJson(decode(schema, bytes(hex))), proto::toJson(record));
    }
}

// Each group of 8 bytes becomes a bitmap of its nonzero bytes followed by those bytes: 09 00 00 02
// has bits 0 and 3 set, hence 09 and then 09 02. Full groups are copied after ff and a count less
// one, so a run ends at 256 groups and the 257th starts another.
TEST(Wire, PackingMatchesTheDocumentedBytes) {
    const std::pair<std::string, std::string> cases[] = {
        {bytes("09 00 00 02 00 00 00 00 00 07"), bytes("09 09 02 02 07")},
        {"abcdefghijklmn", bytes("ff 01 61 62 63 64 65 66 67 68 69 6a 6b 6c 6d 6e 00 00")},
        {std::string(257 * 8, 'x'), "\xff\xff" + std::string(256 * 8, 'x') + bytes("ff 00") + "xxxxxxxx"},
    };
    for (auto [plain, packed] : cases) {
        EXPECT_EQ(wire::pack(plain), packed);
        // Unpacking yields whole groups, so the plain text is padded with zeros first: 10 bytes
        // become 16.
        plain.resize((plain.size() + 7) / 8 * 8);
        EXPECT_EQ(wire::unpack(packed), plain);
    }
    // The bitmap 03 promises two bytes and one follows.
    EXPECT_THROW(wire::unpack(bytes("03 01")), Error);
    // A count of 01 promises two groups, 16 bytes, and eight follow.
    EXPECT_THROW(wire::unpack(bytes("ff 01 61 62 63 64 65 66 67 68")), Error);
}

TEST(Wire, AFrameOfTheGamesSchemasMatchesTheDocumentedBytes) {
    const wire::Protocol protocol(records::joinSchemas(paths::project() + "/content"));
    // The first two bytes are the length, 9, high byte first; the rest is packed. Near the end, 08
    // is beat 3, stored as (3 + 1) * 2.
    const std::string frame = bytes("00 09 5d 02 24 4e 04 02 05 c7 08");
    EXPECT_EQ(protocol.request("bench_init", 1, proto::bench_init{.beat = 3}), frame);

    wire::FrameReader frames;
    // Ten of the eleven bytes are no frame yet, so the reader has to keep them until the last one
    // arrives.
    frames.append(frame.substr(0, 10));
    EXPECT_FALSE(frames.next());
    frames.append(frame.substr(10));
    const wire::Package package = protocol.open(frames.next().value());
    proto::bench_init request;
    package.read(protocol.clientToServer().messageOfTag(package.header.type).request, request);
    EXPECT_EQ(package.header.session, 1);
    EXPECT_EQ(request.beat, 3);
}

TEST(Wire, EveryKindSurvivesAndNoCutOrFlippedByteCrashes) {
    // The figures sit on the limits: 32766 is the largest integer that fits the header, as 65534,
    // while 32767 needs a block of its own. -5000000000 doesn't fit 32 bits.
    const auto record = proto::fromJson<proto::sampleAll>(R"({"number":-9223372036854775807,"text":"","flag":false,
        "gear":{"id":32767},"numbers":[1,-5000000000],"texts":["a",""],"flags":[true,false],
        "children":[{"numbers":[]},{}],"gem2":32766})");
    const std::string encoded = encode(kEveryKind, record);
    EXPECT_EQ(proto::toJson(decode(kEveryKind, encoded)), proto::toJson(record));
    // A reader whose schema knows only gem2 passes over the other fields.
    EXPECT_EQ(proto::toJson(decode(".R { gem2 30000 : integer }", encoded)), R"({"gem2":32766})");

    int refused = 0;
    for (std::size_t at = 0; at < encoded.size(); ++at) {
        EXPECT_THROW(decode(kEveryKind, encoded.substr(0, at)), Error) << at;
        std::string damaged = encoded;
        damaged[at] = static_cast<char>(~damaged[at]);
        try {
            // A flipped byte may still decode, to another record, so a single refusal is enough.
            // An exception other than Error would fail the test.
            decode(kEveryKind, damaged);
        } catch (const Error&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(Wire, ValuesOfTheWrongKindAndDeepNestingAreRefused) {
    // In turn: a string given as a header integer, a boolean given as a block, an integer block of
    // 2 bytes, and a list whose elements are 2 bytes wide.
    for (const char* hex : {"02 00 01 00 04 00", "02 00 03 00 00 00 01 00 00 00 01", "01 00 00 00 02 00 00 00 01 00",
                            "02 00 07 00 00 00 03 00 00 00 02 01 00"}) {
        EXPECT_THROW(decode(kEveryKind, bytes(hex)), Error) << hex;
    }

    const auto block = [](const std::string& inner) {
        // The length is written low byte first in four bytes, of which two are filled, so inner
        // must stay below 65536 bytes.
        return std::string{static_cast<char>(inner.size()), static_cast<char>(inner.size() >> 8), 0, 0} + inner;
    };
    // 0d skips the seven tags 0 to 6 and lands on children. The outer block is the list, the inner
    // one its single element.
    const auto nest = [&](const std::string& inner) { return bytes("02 00 0d 00 00 00") + block(block(inner)); };
    std::string nested = bytes("00 00");
    // The empty record counts as the first level, so 63 rounds make 64, the deepest that is
    // accepted. One more is refused.
    for (int depth = 1; depth < 64; ++depth) nested = nest(nested);
    EXPECT_NO_THROW(decode(kEveryKind, nested));
    EXPECT_THAT([&] { decode(kEveryKind, nest(nested)); }, ThrowsMessage<Error>(HasSubstr("nested")));
}

TEST(Wire, BadSchemaTextsNameTheLine) {
    for (const char* text : {"\n.R { a 0 : integer", "\n.R { a 0 : Missing }", "\n.R { a 0 : string b 0 : string }",
                             "a 1 {}\nb 1 {}", "\n.R { a 99999999999 : integer }", ".R {}\n.R {}", "\n\xff"}) {
        EXPECT_THAT([&] { wire::Schema({{"bad", text}}); }, ThrowsMessage<Error>(HasSubstr("bad:2"))) << text;
    }
}
