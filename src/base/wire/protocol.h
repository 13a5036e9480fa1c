#pragma once

#include "base/wire/schema.h"

#include <optional>

namespace wire {

/// The three packaged schema texts.
struct SchemaTexts {
    std::string shared;
    std::string clientToServer;
    std::string serverToClient;
};

/// What precedes every message. A request has both fields, a response only `session`, a push only `type`.
struct Header {
    Field<std::int64_t> type;
    Field<std::int64_t> session;

    static const RecordType kType;
};

/// A package whose header has been read.
struct Package {
    Header header;
    std::string body;

    /// Reads the message. With no `schema`, because the message declares no such record, `into` stays as it is.
    void read(const SchemaRecord* schema, RecordRef into) const;
};

/// The schemas of both directions, and the frames that carry their messages.
class Protocol {
public:
    explicit Protocol(const SchemaTexts& texts);

    const Schema& clientToServer() const { return clientToServer_; }
    const Schema& serverToClient() const { return serverToClient_; }

    // Whole frames. A message that is not declared, or too long for a frame, is an `Error`.
    std::string request(std::string_view name, std::int64_t session, RecordView message) const;
    std::string response(std::string_view name, std::int64_t session, RecordView reply) const;
    std::string push(std::string_view name, RecordView message) const;

    /// Unpacks the contents of one frame. Bytes that do not decode are an `Error`.
    Package open(std::string_view packed) const;

private:
    std::string frame(const Header& header, const SchemaRecord* schema, RecordView message) const;

    Schema clientToServer_;
    Schema serverToClient_;
    const SchemaRecord& header_;
};

/// Cuts a stream of bytes into frames.
class FrameReader {
public:
    void append(std::string_view bytes);
    /// The contents of the next frame; absent until its last byte has come.
    std::optional<std::string> next();
    /// The bytes that have come and are not yet taken as frames.
    std::size_t waiting() const { return buffer_.size() - taken_; }

private:
    std::string buffer_;
    std::size_t taken_ = 0;
};

}
