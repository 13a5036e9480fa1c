/*
 * Checks the JSON, zlib, MD5, UTF-8 and LZW helpers on small fixed inputs. Good input must give an
 * exact result; broken input must end in a thrown Error, an empty result or a replacement
 * character, depending on the helper. The tests share no state and can run in any order.
 */
#include "base/error.h"
#include "base/json.h"
#include "base/lzw.h"
#include "base/md5.h"
#include "base/utf8.h"
#include "base/zlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(Json, KeepsKeyOrderAndExactNumbers) {
    const std::string text = R"({"z":[1,2.5,null,true],"a":"火\n\"\u0001","id":9007199254740993,"none":{}})";
    const Value value = Json::decode(text);
    // This is 2^53 + 1, which a double cannot hold: read as one, it would come out as
    // 9007199254740992.
    EXPECT_EQ(value["id"].integer(), 9007199254740993);
    EXPECT_EQ(value["z"][1].number(), 2.5);
    // Looking further into something missing yields null at each step instead of throwing.
    EXPECT_TRUE(value["missing"][3]["deeper"].isNull());
    EXPECT_EQ(Json::encode(value), text);
}

TEST(Json, AlwaysWritesWhatItCanReadBack) {
    // NaN has no form in JSON and becomes null, the stray byte becomes U+FFFD, and of two equal
    // keys the later value wins.
    const Value awkward = Value::array({std::nan(""), "\xff", Json::decode(R"({"a":1,"a":2})")});
    EXPECT_EQ(Json::encode(awkward), "[null,\"\uFFFD\",{\"a\":2}]");
}

TEST(Json, RefusesHostileText) {
    // Correctly paired brackets, refused for their depth alone; a parser that recursed without a
    // limit could exhaust the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& text : {""s, "{"s, "[1,]"s, "<html>"s, "\"\xff\""s, "1 2"s, deep}) {
        EXPECT_FALSE(Json::tryDecode(text)) << text.substr(0, 20);
        EXPECT_THROW(Json::decode(text), Error);
    }
}

TEST(Json, SplitsAnObjectIntoItsMembersLeftUndecoded) {
    const std::string text =
        R"( {"list":[1,{"a":[]}], "name":"x\"y" ,"n":-2.5e3,"yes":true,"none":null,"k\"ey":{"z":{}}} )";
    const Value whole = Json::decode(text);
    std::vector<std::string> keys;
    for (const auto& [key, raw] : Json::members(text, "sample")) {
        keys.push_back(key);
        // The raw text must point into the input and not to a copy, so members are usable only as
        // long as the input lives.
        EXPECT_TRUE(raw.data() >= text.data() && raw.data() + raw.size() <= text.data() + text.size()) << key;
        // Compares the encoded forms, which are the same whatever spaces the raw text contains.
        EXPECT_EQ(Json::encode(Json::decode(raw)), Json::encode(whole[key])) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"list", "name", "n", "yes", "none", "k\"ey"}));
    EXPECT_TRUE(Json::members("{}").empty());
}

TEST(Json, RefusesToSplitWhatIsNotAnObject) {
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const std::string& text : {""s, "[1]"s, "1"s, "{"s, R"({"a" 1})"s, R"({"a":1} 2)"s, R"({"a":[})"s}) {
        EXPECT_THROW(Json::members(text), Error) << text;
    }
    // A member's own text is checked once it is decoded.
    EXPECT_THROW(Json::decode(Json::members(deep).at(0).second), Error);
}

TEST(Zlib, RoundTripsAndRefusesBrokenOrOversizedStreams) {
    const std::string text(100000, 'a');
    for (const auto framing : {Zlib::Framing::Raw, Zlib::Framing::Wrapped}) {
        const std::string stream = Zlib::compress(text, framing);
        EXPECT_EQ(Zlib::decompress(stream, framing, text.size()), text);
        // The limit is inclusive: 100000 bytes fit a limit of 100000, while 99999 makes the same
        // stream fail.
        EXPECT_THROW(Zlib::decompress(stream, framing, text.size() - 1), Error);
        // A stream cut in half must throw and not return the part that could be unpacked.
        EXPECT_THROW(Zlib::decompress(stream.substr(0, stream.size() / 2), framing), Error);
        EXPECT_THROW(Zlib::decompress("\xff\xff\xff\xff", framing), Error);
    }
}

TEST(Md5, MatchesThePublishedDigest) {
    EXPECT_EQ(Md5::hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Utf8, CountsAStrayByteAsOneCharacter) {
    // The last byte opens a three-byte character that never continues. Five bytes thus give three
    // characters: the letter, the sign and one replacement.
    EXPECT_EQ(Utf8::decode("a火\xe7"), U"a火\uFFFD");
    EXPECT_EQ(Utf8::length("a火\xe7"), 3u);
    // The prefix is counted in characters: two of them are six bytes here.
    EXPECT_EQ(Utf8::prefix("火把路", 2), "火把");
}

TEST(Lzw, UnpacksBothForms) {
    // After "c" come codes of two bytes, low byte first: 97, 98, 256 and 258 give "a", "b", "ab"
    // and "aba". After "u" the text follows as it is; an unknown mark, no codes or half a code
    // give no result.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"uplain", "plain"},      {"ca\0b\0\0\1\2\1"s, "abababa"}, // the last code is not in the dictionary yet
        {"c", std::nullopt},      {"ca", std::nullopt},
        {"c\0\1"s, std::nullopt}, {"xabc", std::nullopt},
    };
    for (const auto& [packed, text] : cases) EXPECT_EQ(Lzw::decompress(packed), text) << packed;
    // The text has seven characters, one more than this limit allows.
    EXPECT_FALSE(Lzw::decompress("ca\0b\0\0\1\2\1"s, 6));
}

}
