/*
 * Encodes samples as an Ogg Vorbis file in memory. Samples pass through the library's analysis
 * into blocks, packets and then pages, whose bytes gather in one string. The headers go in at
 * construction, then come any number of writes and a single finish.
 */
#include "base/error.h"
#include "tools/pack/sounds/synthesiser.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <span>

namespace pack {
namespace {

class Encoder {
public:
    Encoder() {
        constexpr float kQuality = 0.4F;
        constexpr int kSerialNumber = 1; // fixed, so that the same sound gives the same file
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, 1, kSampleRate, kQuality) != 0) fail("cannot set up the Vorbis encoder");
        vorbis_analysis_init(&state_, &info_);
        vorbis_block_init(&state_, &block_);
        ogg_stream_init(&stream_, kSerialNumber);

        vorbis_comment comment{};
        std::array<ogg_packet, 3> headers{};
        vorbis_analysis_headerout(&state_, &comment, &headers[0], &headers[1], &headers[2]);
        for (ogg_packet& header : headers) ogg_stream_packetin(&stream_, &header);
        // Flushing ends the page here, because Vorbis audio must begin on a fresh one.
        takePages(ogg_stream_flush);
    }
    // A copy would share the library's buffers and free them twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&state_);
        vorbis_info_clear(&info_);
    }

    // `samples` must not be empty, as a count of 0 tells the library that the sound is over.
    void write(std::span<const float> samples) {
        const int count = static_cast<int>(samples.size());
        std::ranges::copy(samples, vorbis_analysis_buffer(&state_, count)[0]);
        encode(count);
    }

    // Call it once and last: it marks the end, takes the page that is still partly filled, and
    // gives the bytes away.
    std::string finish() {
        encode(0);
        takePages(ogg_stream_flush);
        return std::move(bytes_);
    }

private:
    /// No samples mean the end.
    void encode(int sampleCount) {
        vorbis_analysis_wrote(&state_, sampleCount);
        while (vorbis_analysis_blockout(&state_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            for (ogg_packet packet; vorbis_bitrate_flushpacket(&state_, &packet) == 1;) {
                ogg_stream_packetin(&stream_, &packet);
            }
            // Takes only full pages; the rest waits for more packets or for finish.
            takePages(ogg_stream_pageout);
        }
    }

    // `nextPage` is ogg_stream_flush or ogg_stream_pageout. A page points into the stream's own
    // memory, so its bytes are copied before the next call.
    void takePages(int (*nextPage)(ogg_stream_state*, ogg_page*)) {
        for (ogg_page page; nextPage(&stream_, &page) != 0;) {
            bytes_.append(page.header, page.header + page.header_len).append(page.body, page.body + page.body_len);
        }
    }

    vorbis_info info_{};
    vorbis_dsp_state state_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    std::string bytes_;
};

}

std::string encodeVorbis(const Samples& samples) {
    constexpr std::size_t kChunk = 4096;
    Encoder encoder;
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        encoder.write(std::span(samples).subspan(at, std::min(kChunk, samples.size() - at)));
    }
    return encoder.finish();
}

}
