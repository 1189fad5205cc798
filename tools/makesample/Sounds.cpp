// The sample's sounds, synthesised: 17 short effects as 16-bit mono WAV at
// 22050 Hz, the greenhouse's drip and chime, and the three music loops (as
// WAV, for the Ogg encoder).
#include "Sample.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Sample {

namespace {

// Every conversion from seconds to a sample index multiplies by this rate, and the WAV header
// states it too, so pitch and length stay right only while both use the same constant.
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

using Signal = std::vector<double>;

// Encodes the signal as 16-bit PCM behind a 44-byte header. The size of s counts samples over all
// channels, so a signal with two channels would have to arrive interleaved.
std::vector<uint8_t> Wav(const Signal& s, int channels = 1)
{
    std::vector<uint8_t> b;
    // WAV numbers are little-endian; shifting the low byte out first gives that order on any host.
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&b](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    uint32_t dataSize = uint32_t(s.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header make 36, then the samples.
    u32(36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(uint32_t(channels));
    u32(kRate);
    // Bytes per second, then bytes per frame: 44100 and 2 for mono.
    u32(uint32_t(kRate * channels * 2));
    u16(uint32_t(channels * 2));
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(dataSize);
    // Tones and noises are summed without a limit, so the clamp must come before the conversion,
    // or loud peaks would wrap round to the opposite sign. The factor 32000 stays below the 16-bit
    // limit of 32767; -1.0 becomes -32000, stored as the bytes 00 83 in hex.
    for (double v : s)
        u16(uint32_t(uint16_t(int16_t(std::lround(std::max(-1.0, std::min(1.0, v)) * 32000)))));
    return b;
}

Signal Silence(double seconds)
{
    return Signal(size_t(seconds * kRate), 0.0);
}

// Adds a tone into s from `start` seconds: frequency f, length, loudness, an
// attack of a few milliseconds and an exponential decay; a few harmonics for colour.
void Tone(Signal& s, double start, double f, double length, double loud, double decay = 6.0, double bright = 0.3)
{
    // The start must not be negative, since it becomes an unsigned index. Whatever runs past the
    // end of s is dropped; the buffer never grows.
    size_t from = size_t(start * kRate), n = size_t(length * kRate);
    for (size_t i = 0; i < n && from + i < s.size(); i++) {
        double t = double(i) / kRate;
        // Three factors shape the loudness: a 4 ms rise, the decay, and a straight fall to zero
        // over the last 10 ms. Without the rise and the fall the wave would start or stop abruptly
        // and click.
        double env = std::min(1.0, t / 0.004) * std::exp(-decay * t) * std::min(1.0, (length - t) / 0.01);
        double v = std::sin(kTau * f * t) + bright * std::sin(kTau * 2 * f * t) + bright * 0.4 * std::sin(kTau * 3 * f * t);
        // The three partials can add up to at most 1 + bright + 0.4 * bright, so this division
        // keeps a single tone within loud whatever its brightness. Adding instead of assigning
        // lets tones overlap.
        s[from + i] += loud * env * v / (1 + 1.4 * bright);
    }
}

// Filtered noise from `start`: its brightness moves from b0 to b1 (0 dull to 1 hiss).
void Noise(Signal& s, double start, double length, double loud, double b0, double b1, uint32_t seed,
           double decay = 0.0)
{
    Random random(seed);
    size_t from = size_t(start * kRate), n = size_t(length * kRate);
    // The filter's memory: it has to live across samples, because each one moves it only part of
    // the way to the next random value.
    double low = 0;
    for (size_t i = 0; i < n && from + i < s.size(); i++) {
        double t = double(i) / kRate, u = double(i) / n;
        double k = b0 + (b1 - b0) * u;
        // A one-pole low-pass. With k at 0 the step is 0.02 and fast changes are smoothed away;
        // with k at 1 it is 0.92 and nearly all the hiss passes.
        low += (random.Signed() - low) * (0.02 + 0.9 * k);
        // Half a sine wave over the length, so the noise swells from silence and returns to it;
        // decay pulls the weight towards the start.
        double env = std::sin(3.14159265 * u) * std::exp(-decay * t);
        s[from + i] += loud * env * low;
    }
}

// The length is fixed before make runs, so make mixes into a silent buffer and anything later than
// `seconds` is cut off.
std::vector<uint8_t> Effect(double seconds, const std::function<void(Signal&)>& make)
{
    Signal s = Silence(seconds);
    make(s);
    return Wav(s);
}

// A loop of `bars` bars of four beats at `bpm`: a soft pad on the chords and a
// plucked melody of scale steps (-1 rests), the loop's length exactly whole beats.
Signal Loop(int bpm, const std::vector<std::vector<double>>& chords, const std::vector<int>& melody, double root)
{
    double beat = 60.0 / bpm;
    size_t beats = chords.size() * 4;
    // Four chords at 90 bpm are 16 beats or 10.667 s, which gives 235200 samples. Rounding keeps a
    // tiny floating-point error from losing one.
    Signal s(size_t(std::lround(beats * beat * kRate)), 0.0);
    // Semitones above the root for the major scale's steps. Melody entries index this table, while
    // chord entries are semitones already: entry 4 gives 7 semitones, about 392 Hz over a root of
    // 261.63.
    const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
    auto freq = [root](double semitones) { return root * std::pow(2.0, semitones / 12.0); };
    // The pad sounds an octave below the written chord, and each chord fades out just as the next
    // bar begins.
    for (size_t bar = 0; bar < chords.size(); bar++)
        for (double note : chords[bar])
            Tone(s, bar * 4 * beat, freq(note - 12), 4 * beat, 0.12, 0.4, 0.15);
    // Melody entries are half beats, eight to a bar, and those beyond the last bar are ignored. A
    // note lasts a whole beat and so rings into the next entry; one in the very last entry would
    // be cut at the loop point, which is why the melodies end in rests.
    for (size_t i = 0; i < melody.size() && i < beats * 2; i++)
        if (melody[i] >= 0)
            Tone(s, i * beat / 2, freq(scale[melody[i] % 10]), beat, 0.22, 3.5, 0.25);
    return s;
}

} // namespace

void WriteSounds(Output& out)
{
    std::string f = "sounds/";
    out.Bytes(f + "click.wav", Effect(0.05, [](Signal& s) {
                  Noise(s, 0, 0.03, 0.5, 0.9, 0.6, 1, 60);
                  Tone(s, 0, 1800, 0.04, 0.3, 80);
              }));
    out.Bytes(f + "click_dummy.wav", Effect(0.04, [](Signal& s) { Tone(s, 0, 1200, 0.03, 0.08, 90); }));
    out.Bytes(f + "tip.wav", Effect(0.2, [](Signal& s) {
                  Tone(s, 0, 880, 0.09, 0.4, 20);
                  Tone(s, 0.08, 1320, 0.12, 0.4, 20);
              }));
    out.Bytes(f + "warning.wav", Effect(0.45, [](Signal& s) {
                  Tone(s, 0, 440, 0.18, 0.5, 4, 0.8);
                  Tone(s, 0.22, 440, 0.2, 0.5, 4, 0.8);
              }));
    out.Bytes(f + "page_turn.wav", Effect(0.35, [](Signal& s) { Noise(s, 0, 0.34, 0.8, 0.2, 0.8, 2); }));
    // The turns start at 0, 0.17 and 0.34 s and overlap a little; the last ends at 0.59 s. A seed
    // for each keeps them from being copies of one noise.
    out.Bytes(f + "pages_turn.wav", Effect(0.6, [](Signal& s) {
                  for (int i = 0; i < 3; i++)
                      Noise(s, i * 0.17, 0.25, 0.7, 0.2, 0.8, 3 + i);
              }));
    out.Bytes(f + "camera_move.wav", Effect(0.5, [](Signal& s) { Noise(s, 0, 0.5, 0.6, 0.02, 0.3, 6); }));
    // Each note is shorter by its own delay, so all four end together at 0.6 s as a chord.
    out.Bytes(f + "win.wav", Effect(0.6, [](Signal& s) {
                  const double notes[] = {523.3, 659.3, 784.0, 1046.5};
                  for (int i = 0; i < 4; i++)
                      Tone(s, i * 0.1, notes[i], 0.6 - i * 0.1, 0.35, 5);
              }));
    out.Bytes(f + "lose.wav", Effect(0.6, [](Signal& s) {
                  const double notes[] = {392.0, 329.6, 261.6};
                  for (int i = 0; i < 3; i++)
                      Tone(s, i * 0.15, notes[i], 0.6 - i * 0.15, 0.4, 5, 0.6);
              }));
    out.Bytes(f + "lose_small.wav", Effect(0.25, [](Signal& s) {
                  Tone(s, 0, 330, 0.12, 0.35, 10, 0.5);
                  Tone(s, 0.1, 262, 0.15, 0.35, 10, 0.5);
              }));
    out.Bytes(f + "new_task.wav", Effect(0.45, [](Signal& s) {
                  Tone(s, 0, 660, 0.45, 0.35, 6);
                  Tone(s, 0.05, 990, 0.4, 0.25, 6);
              }));
    // Six rising blips from 1000 to 1900 Hz; the last starts at 0.25 s and just fits into 0.4 s.
    out.Bytes(f + "hint.wav", Effect(0.4, [](Signal& s) {
                  for (int i = 0; i < 6; i++)
                      Tone(s, i * 0.05, 1000 + i * 180, 0.15, 0.25, 25);
              }));
    out.Bytes(f + "hint_screen.wav", Effect(0.5, [](Signal& s) {
                  for (int i = 0; i < 8; i++)
                      Tone(s, i * 0.05, 1600 - i * 90, 0.2, 0.2, 20);
              }));
    out.Bytes(f + "hint_add.wav", Effect(0.2, [](Signal& s) {
                  Tone(s, 0, 700, 0.08, 0.35, 20);
                  Tone(s, 0.06, 1050, 0.12, 0.35, 20);
              }));
    out.Bytes(f + "hint_switch.wav", Effect(0.08, [](Signal& s) { Tone(s, 0, 1500, 0.07, 0.3, 50); }));
    out.Bytes(f + "find.wav", Effect(0.3, [](Signal& s) {
                  Tone(s, 0, 1318.5, 0.3, 0.4, 9, 0.5);
                  Tone(s, 0, 1975.5, 0.25, 0.2, 12);
              }));
    out.Bytes(f + "say.wav", Effect(0.12, [](Signal& s) {
                  Tone(s, 0, 600, 0.05, 0.3, 30);
                  Tone(s, 0.06, 720, 0.05, 0.3, 30);
              }));
}

void WriteGreenhouseSounds(Output& out)
{
    // A water drop: a short rising plink with a faint echo of itself.
    out.Bytes("ambients/drip.wav", Effect(0.25, [](Signal& s) {
                  for (int echo = 0; echo < 2; echo++) {
                      double start = echo * 0.09, loud = echo ? 0.12 : 0.45, phase = 0;
                      for (size_t i = 0; i < size_t(0.06 * kRate); i++) {
                          double t = double(i) / kRate;
                          // The pitch glides from 700 to 2100 Hz, so the phase is summed step by
                          // step. Putting the changing frequency straight into sin(kTau * f * t)
                          // would make the pitch climb twice as far.
                          phase += kTau * (700 + 1400 * t / 0.06) / kRate;
                          size_t at = size_t(start * kRate) + i;
                          if (at < s.size())
                              s[at] += loud * std::min(1.0, t / 0.002) * std::exp(-55 * t) * std::sin(phase);
                      }
                  }
              }));
    // The chime of a find: two bell partials ringing out.
    out.Bytes("quests/room1/chime.wav", Effect(0.7, [](Signal& s) {
                  Tone(s, 0, 1568.0, 0.7, 0.35, 5, 0.2);
                  Tone(s, 0.03, 2093.0, 0.65, 0.25, 6, 0.1);
                  Tone(s, 0, 3951.1, 0.3, 0.06, 14, 0.0);
              }));
}

void WriteMusicSources(Output& out)
{
    // The menu: a calm four-bar loop in C; the comic: a lighter one in A minor.
    out.Bytes("menu.wav", Wav(Loop(90,
                                   {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}},
                                   {0, -1, 2, 4, 4, -1, 2, 0, 5, -1, 4, 2, 2, -1, 0, -1,
                                    3, -1, 2, 0, 0, -1, 2, 4, 4, -1, 2, 1, 0, -1, -1, -1},
                                   261.63)));
    out.Bytes("comix.wav", Wav(Loop(112,
                                    {{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}},
                                    {5, 4, 2, 4, 5, -1, 7, -1, 4, 2, 0, 2, 4, -1, 2, -1,
                                     3, 2, 0, 2, 3, -1, 6, -1, 4, 3, 2, 1, 2, -1, -1, -1},
                                    220.0)));
    // The greenhouse: a slow, quiet loop in G.
    out.Bytes("greenhouse.wav", Wav(Loop(76,
                                         {{0, 4, 7}, {-3, 0, 4}, {-5, -1, 2}, {0, 4, 7}},
                                         {4, -1, -1, 2, 4, -1, 5, -1, 4, -1, 2, -1, 0, -1, -1, -1,
                                          2, -1, -1, 1, 2, -1, 4, -1, 2, -1, 0, -1, 0, -1, -1, -1},
                                         196.0)));
}

} // namespace Sample
