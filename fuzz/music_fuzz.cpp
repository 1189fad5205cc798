// The music libraries' decoders over arbitrary bytes: the streams (WAV, Ogg
// Vorbis, MP3, told apart by content) and the tracker modules, each opened,
// read, moved to a start position and read again.
#include "platform/sound/music_channel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Enough to reach every decoder's inner loops without spending seconds on one
// long song.
const int kMaxFrames = 1 << 16;

void Play(MusicSource* source)
{
    if (!source)
        return;
    std::vector<int16_t> out(4096 * 2);
    for (int pass = 0; pass < 2; pass++) {
        for (int frames = 0; frames < kMaxFrames;) {
            int got = source->Read(out.data(), 4096);
            if (got <= 0)
                break;
            frames += got;
        }
        source->SetStart(pass == 0 ? 100 : 0);
        source->Rewind();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    Play(MusicOpenStream(bytes).get());
    Play(MusicOpenModule(bytes).get());
    return 0;
}
