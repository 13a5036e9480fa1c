/*
 * Turns messages into length-prefixed frames and frames back into packages. On the way out, header
 * and message are encoded, joined, packed and given their length. On the way in, `FrameReader`
 * cuts the stream at those lengths, `open` unpacks the contents and takes off the header, and
 * `Package::read` decodes the message left in `body`.
 */
#include "base/wire/protocol.h"

#include "base/wire/codec.h"
#include "base/wire/table.h"

namespace wire {

namespace {

constexpr std::size_t kLengthBytes = 2;
constexpr std::size_t kMaxPackage = 65535;

constexpr FieldInfo kHeaderFields[] = {
    {"type", Kind::Integer, false, offsetof(Header, type), table::kSingle<std::int64_t>},
    {"session", Kind::Integer, false, offsetof(Header, session), table::kSingle<std::int64_t>},
};

}

constinit const RecordType Header::kType = table::describe<Header>("package", kHeaderFields);

void Package::read(const SchemaRecord* schema, RecordRef into) const {
    if (schema) decode(*schema, body, into);
}

// `header_` refers into `clientToServer_`, so the class must declare that schema first: members
// are built in declaration order.
Protocol::Protocol(const SchemaTexts& texts)
    : clientToServer_({{"proto_struct", texts.shared}, {"proto_c2s", texts.clientToServer}}),
      serverToClient_({{"proto_struct", texts.shared}, {"proto_s2c", texts.serverToClient}}),
      header_(clientToServer_.record(Header::kType.name)) {}

std::string Protocol::request(std::string_view name, std::int64_t session, RecordView message) const {
    const SchemaMessage& declared = clientToServer_.message(name);
    return frame({.type = declared.tag, .session = session}, declared.request, message);
}

std::string Protocol::response(std::string_view name, std::int64_t session, RecordView reply) const {
    return frame({.session = session}, clientToServer_.message(name).response, reply);
}

std::string Protocol::push(std::string_view name, RecordView message) const {
    const SchemaMessage& declared = serverToClient_.message(name);
    return frame({.type = declared.tag}, declared.request, message);
}

Package Protocol::open(std::string_view packed) const {
    Package package{.body = unpack(packed)};
    package.body.erase(0, decode(header_, package.body, package.header));
    return package;
}

std::string Protocol::frame(const Header& header, const SchemaRecord* schema, RecordView message) const {
    // Joined before packing, since `open` unpacks the whole and expects the message right behind
    // the header. Without a schema the frame carries the header alone.
    const std::string package = pack(encode(header_, header) + (schema ? encode(*schema, message) : ""));
    if (package.size() > kMaxPackage) {
        fail("{} takes {} bytes, and a package holds at most {}", message.type->name, package.size(), kMaxPackage);
    }
    // High byte first, as `FrameReader::next` reads it: 300 bytes give 1 and 44, and 1 * 256 + 44
    // is 300 again.
    return std::string{static_cast<char>(package.size() >> 8), static_cast<char>(package.size())} + package;
}

void FrameReader::append(std::string_view bytes) {
    // `next` only moves `taken_`, so the bytes of all frames taken since the last call are dropped
    // here in one go.
    buffer_.erase(0, taken_);
    taken_ = 0;
    buffer_ += bytes;
}

std::optional<std::string> FrameReader::next() {
    const std::string_view rest = std::string_view(buffer_).substr(taken_);
    if (rest.size() < kLengthBytes) return std::nullopt;
    // Through unsigned char, because a plain char may be signed and a byte such as 200 would then
    // count as negative.
    const std::size_t length = static_cast<unsigned char>(rest[0]) * 256U + static_cast<unsigned char>(rest[1]);
    if (rest.size() < kLengthBytes + length) return std::nullopt;
    taken_ += kLengthBytes + length;
    return std::string(rest.substr(kLengthBytes, length));
}

}
