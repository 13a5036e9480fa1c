#pragma once

#include <string>
#include <string_view>

namespace Zlib {

/// What stands around the compressed data.
enum class Framing {
    Raw,     ///< nothing
    Wrapped, ///< a zlib header and checksum; on reading, a gzip one too
};

constexpr std::size_t kDefaultLimit = std::size_t{256} << 20;

std::string compress(std::string_view bytes, Framing framing = Framing::Raw);

/// Throws `Error` when the stream is corrupt or cut short, or would grow beyond `limit` bytes.
std::string decompress(std::string_view stream, Framing framing = Framing::Raw, std::size_t limit = kDefaultLimit);

}
