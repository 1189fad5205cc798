// The transform of the scrambled data files (".xmx" beside ".xml", ".scx"
// beside ".scr"): every byte is xored with a running one-byte counter and a
// character of a 4-character key. Applying it twice gives the data back, so
// one routine both makes the scrambled files (tools/scramble) and reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Lumo {

class Buffer;
class LumoAppBase;

// The key the game's data files are made with (GameApp::mScrambleKey). It only
// keeps casual readers out of the texts; it protects nothing.
extern const char kScrambleKey[5];
// The counter's start value and its step (odd, so it runs through all 256
// values), and the key character the first byte takes.
constexpr uint8_t kScrambleCounterStart = 0xA7;
constexpr uint8_t kScrambleCounterStep = 0x3B;
constexpr int kScrambleKeyStart = 2;

// Transforms the bytes in place. Only the first 4 characters of the key count;
// missing ones count as 0.
void ScrambleBytes(uint8_t* data, size_t length, const std::string& key);
// Transforms every byte the buffer holds.
void ScrambleBuffer(Buffer& buffer, const std::string& key);

// Reads the scrambled source through the application's recorded file services
// and writes the plain bytes to the target. A source that is missing or cannot
// be read shows the fatal-error box "Can't read file "<source>"" and gives an
// empty target. The target is a scratch copy that the caller reads back from
// disk, so it is written for real (folders made as needed) even while a demo
// plays; false when it could not be written.
bool UnscrambleToFile(LumoAppBase& app, const std::string& source, const std::string& target,
                      const std::string& key);

// Deletes a scratch copy made by UnscrambleToFile, also while a demo plays
// (the framework's EraseFile then deletes nothing).
void EraseScratchFile(const std::string& path);

// The path of a scratch copy, deleted when this goes out of scope (empty: none).
struct ScratchCopy {
    std::string mPath;
    ScratchCopy() = default;
    ~ScratchCopy();
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
};

} // namespace Lumo
