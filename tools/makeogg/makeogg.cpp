// makeogg: encodes a 16-bit PCM WAV file as Ogg Vorbis with a given stream
// serial, so the same input always gives the same bytes.
//
// This program links libvorbisenc and nothing of the game: the game's audio
// library brings the integer decoder, whose symbols carry the same names as
// libvorbis' with other structure layouts.
//
// usage: makeogg <in.wav> <out.ogg> <serial>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Carries the sound from file bytes to samples to Vorbis packets to Ogg pages. ReadFile loads the
// whole input, ParseWav fills a Pcm from it, and Encode feeds that to libvorbis in pieces while
// WritePages moves finished pages to the output. Encode relies on ParseWav's checks, as it divides
// by the channel count. Failures travel back as false, and main alone prints messages and removes
// the unfinished output.
struct Pcm {
    int channels = 0;
    long rate = 0;
    // With two channels: left, right, left, right; sample c of frame i is at i * channels + c.
    std::vector<int16_t> samples; // interleaved
};

// Builds the value byte by byte, so neither the machine's byte order nor the pointer's alignment
// matters. Each byte is widened first, because a top byte of 128 or more shifted by 24 wouldn't
// fit a signed int.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Appends to bytes. fread returns 0 both at the end and on an error, so ferror decides which it
// was; an empty file counts as read.
bool ReadFile(const char* path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Reads the "fmt " and "data" chunks of a RIFF/WAVE file; only 16-bit PCM, one or two channels.
bool ParseWav(const std::vector<uint8_t>& b, Pcm& pcm, std::string& error)
{
    // The size test comes first, so the comparisons never look past a short file.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        uint32_t size = Le32(&b[pos + 4]);
        size_t body = pos + 8;
        // Subtracting is sound because the loop condition puts body within the file; adding size
        // to body instead could wrap where size_t has 32 bits.
        if (size > b.size() - body) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        // The fields read below reach up to byte 15, so a shorter format chunk is passed over like
        // an unknown one.
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            if (Le16(&b[body]) != 1 || Le16(&b[body + 14]) != 16) {
                error = "only 16-bit PCM is encoded";
                return false;
            }
            pcm.channels = Le16(&b[body + 2]);
            pcm.rate = long(Le32(&b[body + 4]));
            haveFormat = true;
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            // An odd last byte is dropped. Several data chunks would be joined in file order.
            for (size_t i = 0; i + 1 < size; i += 2)
                pcm.samples.push_back(int16_t(Le16(&b[body + i])));
            haveData = true;
        }
        // RIFF pads chunks to even lengths, and the size doesn't count the pad byte: after a body
        // of 5 bytes the next chunk starts 6 further on.
        pos = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        error = "no format or no data chunk";
        return false;
    }
    // Checked after the loop, as the format and data chunks are accepted in either order.
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate < 8000 || pcm.rate > 192000) {
        error = "unsupported channel count or rate";
        return false;
    }
    return true;
}

// Without flush, libogg hands out a page once it has gathered enough data; with flush, whatever is
// waiting goes out, however little. Returns false at the first short write.
bool WritePages(ogg_stream_state& stream, FILE* out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        if (std::fwrite(page.header, 1, size_t(page.header_len), out) != size_t(page.header_len) ||
            std::fwrite(page.body, 1, size_t(page.body_len), out) != size_t(page.body_len))
            return false;
    }
    return true;
}

bool Encode(const Pcm& pcm, FILE* out, int serial)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Variable bitrate at quality 0.3, on libvorbis' scale that ends at 1.0.
    if (vorbis_encode_init_vbr(&info, pcm.channels, pcm.rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "Lumo sample loop");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushed so that the first audio packet starts on a fresh page, as Vorbis in Ogg requires.
    bool ok = WritePages(stream, out, true);

    const long chunk = 4096;
    // Whole frames only: 5 samples in two channels make 2 frames and the last sample is left out.
    size_t frames = pcm.samples.size() / size_t(pcm.channels);
    size_t done = 0;
    bool ended = false;
    while (ok && !ended) {
        long n = long(std::min<size_t>(size_t(chunk), frames - done));
        // Writing 0 frames tells libvorbis that the input has ended. The loop below still runs
        // once more after this, to draw out the remaining blocks.
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            // Splits the interleaved samples into one array per channel, scaled to -1.0 up to just
            // under 1.0: -32768 gives -1.0, 16384 gives 0.5.
            for (long i = 0; i < n; i++)
                for (int c = 0; c < pcm.channels; c++)
                    buffer[c][i] = pcm.samples[(done + size_t(i)) * size_t(pcm.channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(n));
            done += size_t(n);
        }
        // One chunk may complete no block or several, so blocks, and the packets of each, are
        // drained before more input goes in.
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ok = WritePages(stream, out, false);
            }
        }
    }
    if (ok)
        ok = WritePages(stream, out, true);

    // Reached after a failed write too. The block goes before the dsp state it belongs to, and
    // info last, since the dsp state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <in.wav> <out.ogg> <serial>\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> bytes;
    Pcm pcm;
    // Stands for a failed ReadFile; ParseWav replaces it when it is the one to fail.
    std::string error = "cannot read the file";
    if (!ReadFile(argv[1], bytes) || !ParseWav(bytes, pcm, error)) {
        std::fprintf(stderr, "makeogg: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Written beside the target and renamed, so a failed run leaves no half file.
    std::string temp = std::string(argv[2]) + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    bool ok = out && Encode(pcm, out, std::atoi(argv[3]));
    // Closing writes out buffered bytes, so a full disk may show up just here; it must also come
    // before the rename.
    if (out && std::fclose(out) != 0)
        ok = false;
    if (!ok || std::rename(temp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "makeogg: cannot write %s\n", argv[2]);
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
