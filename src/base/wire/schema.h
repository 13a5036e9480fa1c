#pragma once

#include "base/wire/record_type.h"

#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wire {

struct SchemaRecord;

struct SchemaField {
    std::string name;
    int tag = 0;
    Kind kind = Kind::Integer;
    bool isArray = false;
    const SchemaRecord* record = nullptr;
};

struct SchemaRecord {
    /// In ascending tag order.
    std::vector<SchemaField> fields;
};

struct SchemaMessage {
    std::string name;
    int tag = 0;
    /// Null when the message declares none.
    const SchemaRecord* request = nullptr;
    const SchemaRecord* response = nullptr;
};

/// The record types and messages of one direction, read from schema texts. Tags live only here: the generated structs
/// meet a schema by their fields' names.
class Schema {
public:
    struct Text {
        std::string source;
        std::string_view text;
    };

    /// Reads the texts as one. Anything wrong in them is an `Error` that names the source and the line.
    explicit Schema(const std::vector<Text>& texts);
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    // One that is not declared is an `Error`.
    const SchemaRecord& record(std::string_view name) const;
    const SchemaMessage& message(std::string_view name) const;
    const SchemaMessage& messageOfTag(std::int64_t tag) const;
    /// Every message, in the order of their names.
    std::vector<const SchemaMessage*> messages() const;

private:
    class Parser;

    std::map<std::string, SchemaRecord, std::less<>> records_;
    std::list<SchemaRecord> messageRecords_;
    std::map<std::string, SchemaMessage, std::less<>> messages_;
    std::unordered_map<std::int64_t, const SchemaMessage*> messagesByTag_;
};

}
