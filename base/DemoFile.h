// The demo file: a header (magic, format version, random seed, product version
// text, markers, length in updates) followed by the bytes of the record stream.
// All integers little-endian; strings are a 16-bit count and the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class Buffer;

// A named position in a demo: the update count it marks.
struct DemoMarker {
    std::string mName;
    int32_t mUpdateCount = 0;
};

constexpr uint32_t kDemoMagic = 0x42BEEF78;
// Written by this program; files of version 1 (no marker block) are read too.
constexpr int32_t kDemoFormatVersion = 2;

// Record commands of the demo stream. Kind 1 (pointer input) has two commands
// in one bit; kind 0 has the others in five bits.
enum DemoInputCommand {
    DEMO_INPUT_MOVE = 0,   // dx, dy: 6 bits signed each
    DEMO_INPUT_BUTTON = 1, // down: 1 bit; click code: 3 bits signed
};
enum DemoCommand {
    DEMO_MOUSE_POSITION = 0, // x, y: 12 bits each
    DEMO_ACTIVATE = 1,       // active: 1 bit
    DEMO_MINIMIZE = 2,       // minimized: boolean
    DEMO_KEY_DOWN = 3,       // key: 8 bits
    DEMO_KEY_UP = 4,         // key: 8 bits
    DEMO_CHAR = 5,           // wide: 1 bit; character: 8 or 16 bits
    DEMO_CLOSE = 6,
    DEMO_MOUSE_ENTER = 7,
    DEMO_MOUSE_LEAVE = 8,
    DEMO_LOADING_DONE = 9,
    DEMO_REGISTRY_READ = 11,  // found: 1 bit; then long type, long count, bytes
    DEMO_REGISTRY_WRITE = 12, // written: 1 bit
    DEMO_FILE_EXISTS = 14,    // exists: 1 bit
    DEMO_FILE_READ = 15,      // read: 1 bit; then long count, bytes
    DEMO_FILE_WRITE = 16,     // written: 1 bit
    DEMO_HTTP_RESULT = 17,    // long id, byte result, string content
    DEMO_DATA = 18,           // long count, bytes
    DEMO_MOUSE_WHEEL = 21,    // 8 bits signed
    DEMO_SCREEN_MODE = 23,    // windowed: boolean; refresh rate: byte
    DEMO_PADDING = 31,
};

// What a demo file holds.
struct DemoFileContents {
    int32_t mFormatVersion = kDemoFormatVersion;
    int32_t mRandomSeed = 0;
    std::string mVersionText;
    std::vector<DemoMarker> mMarkers;
    int32_t mLength = 0; // updates
    std::vector<uint8_t> mStream;
};

// The bytes of a demo file of the current format version.
std::vector<uint8_t> EncodeDemoFile(int32_t randomSeed, const std::string& versionText,
                                    const std::vector<DemoMarker>& markers, int32_t length, const Buffer& stream);

// Reads the bytes of a demo file. Fails with "Invalid demo file." for a damaged
// header, or with "This demo file appears to be for '<text>'" when the stored
// version text differs from expectedVersionText (not compared when null).
// Every count is checked against the bytes present before it is used.
bool DecodeDemoFile(const uint8_t* data, size_t size, const std::string* expectedVersionText,
                    DemoFileContents* out, std::string* error);

// A short name of a record kind and command, for messages ("key down").
std::string DemoRecordName(bool isInput, int command);

// Test seam: the file writers report each write here, also the writes that a
// played demo skips, so a replay can be checked for the files it would write.
typedef void (*FileWriteObserver)(const std::string& path, const uint8_t* data, int32_t length);
void SetFileWriteObserver(FileWriteObserver observer);
void NotifyFileWrite(const std::string& path, const uint8_t* data, int32_t length);

} // namespace Lumo
