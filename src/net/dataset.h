#pragma once

#include "base/value.h"

#include <string>
#include <string_view>
#include <vector>

/// A second, self-contained message format: a code and then the fields of its layout, big-endian. No server of the game
/// speaks it, so whoever uses it brings the layouts.
class Dataset {
public:
    static constexpr int ERROR_CMD_CODE = 10001;
    static constexpr std::string_view ERROR_CMD = "ERROR_CMD";

    struct Column {
        std::string name;
        /// "utf", "u32", "32", "u16", "16", "u8", "8", "f" or "d"; empty for a repeated group.
        std::string type;
        std::vector<Column> group;
    };

    struct Layout {
        std::string cmd;
        int code = 0;
        std::vector<Column> fields;
    };

    struct Message {
        std::string cmd;
        Value data;
    };

    explicit Dataset(std::vector<Layout> layouts) : layouts_(std::move(layouts)) {}

    /// Encodes a message, for `getPack`. A field without a value is logged and skipped.
    void forSend(std::string_view cmd, const Value& data);
    /// The message encoded last, behind its length.
    std::string getPack() const;

    /// Decodes the bytes that follow a code. An error answer comes back under the name of the message that failed, with
    /// `cmdCode`, `cmdName` and `error`. An unknown code, or too few bytes, is an `Error`.
    Message forReceive(int code, std::string_view bytes) const;

private:
    const Layout& layoutOf(int code) const;

    std::vector<Layout> layouts_;
    std::string bytes_;
};
