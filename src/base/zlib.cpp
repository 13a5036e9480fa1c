#include "base/zlib.h"

#include "base/error.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <memory>

namespace Zlib {
namespace {

constexpr int kDetectHeader = 32;
constexpr int kMemoryLevel = 8;

void setInput(z_stream& stream, std::string_view bytes) {
    stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
}

/// Lets the stream write into what it has not yet used of `out`.
void setOutput(z_stream& stream, std::string& out) {
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
}

}

std::string compress(std::string_view bytes, Framing framing) {
    z_stream stream{};
    const int window = framing == Framing::Raw ? -MAX_WBITS : MAX_WBITS;
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        fail("cannot start compressing");
    }
    const std::unique_ptr<z_stream, decltype(&deflateEnd)> closer(&stream, deflateEnd);

    std::string out(deflateBound(&stream, bytes.size()), '\0');
    setInput(stream, bytes);
    setOutput(stream, out);
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) fail("cannot compress {} bytes", bytes.size());
    out.resize(stream.total_out);
    return out;
}

std::string decompress(std::string_view bytes, Framing framing, std::size_t limit) {
    z_stream stream{};
    const int window = framing == Framing::Raw ? -MAX_WBITS : MAX_WBITS + kDetectHeader;
    if (inflateInit2(&stream, window) != Z_OK) fail("cannot start decompressing");
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> closer(&stream, inflateEnd);

    std::string out;
    setInput(stream, bytes);
    for (int status = Z_OK; status != Z_STREAM_END;) {
        if (stream.avail_out == 0) {
            out.resize(std::min(limit + 1, std::max(2 * out.size(), 4 * bytes.size() + 64)));
            setOutput(stream, out);
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (stream.total_out > limit) fail("the compressed stream holds more than {} bytes", limit);
        if (status == Z_BUF_ERROR) fail("the compressed stream is cut short");
        if (status != Z_OK && status != Z_STREAM_END) {
            fail("the compressed stream is corrupt: {}", stream.msg ? stream.msg : zError(status));
        }
    }
    out.resize(stream.total_out);
    return out;
}

}
