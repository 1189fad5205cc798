// Music files built by the music tests: constant and ramp WAVs and a tiny tracker module.
#pragma once

#include "SoundTestSupport.h"
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace MusicTest {

using SoundTest::Bytes;

// 16-bit mono WAV at `rate` of the given samples.
inline Bytes MonoWav(const std::vector<int16_t>& samples, uint32_t rate = 44100)
{
    return SoundTest::SimpleWav(1, rate, 16, SoundTest::Samples16(samples));
}

// Sample i = i (a ramp), so the output value tells the playing position.
inline Bytes RampWav(int frames)
{
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[size_t(i)] = int16_t(i);
    return MonoWav(s);
}

inline void PutBe16(Bytes& b, int v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// A 4-channel "M.K." module of our own: order 0 plays pattern 0, 9 silent rows at speed 1;
// order 1 plays pattern 1, a square-wave note held for 17 rows; then the song ends.
inline Bytes TinyMod()
{
    Bytes b(20, 0);   // title
    for (int i = 0; i < 31; ++i) {
        Bytes header(30, 0);
        if (i == 0) {
            header[0] = 's';
            header[22] = 0;
            header[23] = 16;   // length in words: 32 bytes
            header[25] = 64;   // volume
            header[26] = 0;
            header[27] = 0;    // repeat start
            header[28] = 0;
            header[29] = 16;   // repeat length: the whole sample
        }
        b.insert(b.end(), header.begin(), header.end());
    }
    b.push_back(2);     // song length
    b.push_back(127);
    Bytes orders(128, 0);
    orders[1] = 1;
    b.insert(b.end(), orders.begin(), orders.end());
    b.push_back('M');
    b.push_back('.');
    b.push_back('K');
    b.push_back('.');
    auto pattern = [&](int breakRow, bool note) {
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < 4; ++ch) {
                uint8_t cell[4] = {0, 0, 0, 0};
                if (ch == 0 && row == 0) {
                    if (note) {
                        cell[0] = 0x00 | (214 >> 8);
                        cell[1] = 214 & 0xFF;
                        cell[2] = 0x10 | 0x0F;   // sample 1, effect F: speed
                    } else {
                        cell[2] = 0x0F;
                    }
                    cell[3] = 1;
                }
                if (ch == 1 && row == breakRow)
                    cell[2] = 0x0D;   // pattern break to row 0 of the next order
                b.insert(b.end(), cell, cell + 4);
            }
        }
    };
    pattern(8, false);
    pattern(16, true);
    for (int i = 0; i < 32; ++i)
        b.push_back(i < 16 ? 0x60 : 0xA0);
    return b;
}

// Largest absolute left-channel sample in frames [from, to) of captured stereo output.
inline int Peak(const std::vector<int16_t>& out, size_t from = 0, size_t to = SIZE_MAX)
{
    int peak = 0;
    to = std::min(to, out.size() / 2);
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(int(out[2 * i])));
    return peak;
}

// First frame whose left sample is not 0; -1 when none.
inline long FirstSound(const std::vector<int16_t>& out)
{
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (out[2 * i] != 0)
            return long(i);
    }
    return -1;
}

} // namespace MusicTest
