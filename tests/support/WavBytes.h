// A small PCM WAV file in memory, for tests, fuzz targets and benchmarks that
// need a sound to load: 16-bit mono at 22050 Hz, every sample the same value.
#pragma once

#include <cstdint>
#include <string>

namespace TestSound {

inline std::string MonoWav(uint32_t frames, int16_t value = 1000)
{
    std::string b = "RIFF";
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; i++)
            b += char(v >> (8 * i));
    };
    auto u16 = [&b](uint32_t v) {
        b += char(v);
        b += char(v >> 8);
    };
    u32(36 + frames * 2);
    b += "WAVEfmt ";
    u32(16);
    u16(1);     // PCM
    u16(1);     // mono
    u32(22050);
    u32(44100); // bytes a second
    u16(2);
    u16(16);
    b += "data";
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; i++)
        u16(uint16_t(value));
    return b;
}

} // namespace TestSound
