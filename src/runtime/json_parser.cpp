/*
 * Decodes JSON from resource files or strings into read-only documents, shared through one map.
 * `parse` gets a file's text from `getJsonStr` and hands it to `parseStr`, which looks up the MD5
 * digest before decoding, so two files with equal text share a document.
 */
#include "runtime/json_parser.h"

#include "base/error.h"
#include "base/json.h"
#include "base/md5.h"
#include "base/zlib.h"
#include "runtime/config.h"
#include "runtime/log.h"
#include "runtime/resources.h"

#include <map>

namespace JsonParser {
namespace {

/// By the digest of their text.
std::map<std::string, Ref<const Value>> documents;

// Turns a decoding error into a null reference, so callers test the result instead of catching.
Ref<const Value> decode(std::string_view text) {
    try {
        return make<const Value>(Json::decode(text));
    } catch (const Error& error) {
        if (DEV_MODE) Log::warn("JsonParser: {}", error.what());
        return {};
    }
}

}

std::string getJsonStr(std::string_view filePath, bool isZlib) {
    if (!isZlib) return Resources::getFileString(filePath).value_or("");
    const auto bytes = Resources::getFileData(filePath);
    try {
        return bytes ? Zlib::decompress(*bytes, Zlib::Framing::Wrapped) : "";
    } catch (const Error& error) {
        fail("cannot read {}: {}", filePath, error.what());
    }
}

Ref<const Value> parse(std::string_view filePath, bool isZlib) {
    const std::string text = getJsonStr(filePath, isZlib);
    return text.empty() ? nullptr : parseStr(text);
}

Ref<const Value> parseStr(std::string_view jsonStr, bool isNew) {
    if (isNew) return decode(jsonStr);
    const std::string digest = Md5::hex(jsonStr);
    if (const auto found = documents.find(digest); found != documents.end()) return found->second;
    auto document = decode(jsonStr);
    // A failure is not kept: the same bad text is decoded again at the next call.
    if (document) documents.emplace(digest, document);
    return document;
}

void clearOnScene() {
    documents.clear();
}

}
