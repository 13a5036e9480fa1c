#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The packing of arena team copies: "u" and the text itself, or "c" and little-endian two-byte codes.
namespace Lzw {

/// Absent when `packed` is not a packed text, or would grow beyond `limit` bytes.
std::optional<std::string> decompress(std::string_view packed, std::size_t limit = std::size_t{16} << 20);

}
