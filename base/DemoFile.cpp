/*
 * Turns a demo into file bytes and back, names record commands for messages, and passes file
 * writes on to one process-wide observer. Encoding appends the fields in a fixed order that
 * decoding has to follow exactly, because no field carries a tag. Decoding runs on a
 * bounds-checked reader and stops at the first bad field with an error text; it fills the output
 * as it goes, so after a failure part of it may already be set. The record stream has no size
 * field: it is whatever follows the length.
 */
#include "base/DemoFile.h"

#include "base/Buffer.h"

#include <algorithm>

namespace Lumo {

namespace {

const char* const kInvalidDemoFile = "Invalid demo file.";

void PutLong(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first whatever the machine's byte order: 0x42BEEF78 goes out as 78 EF BE 42.
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(value >> (8 * i)));
}

// Reads little-endian fields from the file's bytes, never past their end.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    // Cannot wrap as long as pos stays at or below size, so code that moves pos itself must
    // compare with Left() first.
    size_t Left() const { return size - pos; }
    bool Long(uint32_t* value)
    {
        if (Left() < 4)
            return false;
        *value = (uint32_t)data[pos] | (uint32_t)data[pos + 1] << 8 | (uint32_t)data[pos + 2] << 16 |
                 (uint32_t)data[pos + 3] << 24;
        pos += 4;
        return true;
    }
    bool Short(uint16_t* value)
    {
        if (Left() < 2)
            return false;
        *value = (uint16_t)(data[pos] | data[pos + 1] << 8);
        pos += 2;
        return true;
    }
};

} // namespace

std::vector<uint8_t> EncodeDemoFile(int32_t randomSeed, const std::string& versionText,
                                    const std::vector<DemoMarker>& markers, int32_t length, const Buffer& stream)
{
    std::vector<uint8_t> out;
    PutLong(out, kDemoMagic);
    PutLong(out, (uint32_t)kDemoFormatVersion);
    PutLong(out, (uint32_t)randomSeed);
    // The count field has 16 bits; the reader compares the whole text.
    size_t textLength = std::min(versionText.size(), (size_t)0xFFFF);
    out.push_back((uint8_t)(textLength & 0xFF));
    out.push_back((uint8_t)(textLength >> 8));
    out.insert(out.end(), versionText.begin(), versionText.begin() + (std::ptrdiff_t)textLength);

    // The markers are built in a buffer of their own because their byte length has to stand in
    // front of them.
    Buffer block;
    block.WriteLong((int32_t)markers.size());
    for (const DemoMarker& marker : markers) {
        block.WriteString(marker.mName);
        block.WriteLong(marker.mUpdateCount);
    }
    PutLong(out, (uint32_t)block.GetDataLen());
    if (block.GetDataLen() > 0)
        out.insert(out.end(), block.GetDataPtr(), block.GetDataPtr() + block.GetDataLen());

    PutLong(out, (uint32_t)length);
    if (stream.GetDataLen() > 0)
        out.insert(out.end(), stream.GetDataPtr(), stream.GetDataPtr() + stream.GetDataLen());
    return out;
}

bool DecodeDemoFile(const uint8_t* data, size_t size, const std::string* expectedVersionText,
                    DemoFileContents* out, std::string* error)
{
    // Null data is read as zero bytes, so it fails at the magic number like any short file.
    Reader in{data, data ? size : 0};
    uint32_t magic = 0, version = 0, seed = 0;
    uint16_t textLength = 0;
    // The tests run left to right and stop at the first failure, so each field is read only after
    // those before it, and textLength is compared only once it has been read.
    if (!in.Long(&magic) || magic != kDemoMagic || !in.Long(&version) || !in.Long(&seed) ||
        !in.Short(&textLength) || in.Left() < textLength) {
        *error = kInvalidDemoFile;
        return false;
    }
    out->mFormatVersion = (int32_t)version;
    out->mRandomSeed = (int32_t)seed;

    // The whole text is read (the file holds all of it), so a long text cannot
    // shift the fields after it.
    out->mVersionText.assign((const char*)data + in.pos, textLength);
    in.pos += textLength;
    // On a mismatch the version, seed and text already stored in *out stay there.
    if (expectedVersionText && out->mVersionText != *expectedVersionText) {
        *error = "This demo file appears to be for '" + out->mVersionText + "'";
        return false;
    }

    out->mMarkers.clear();
    // Version 1 goes straight from the text to the length; the signed comparison treats a version
    // with the top bit set the same way.
    if ((int32_t)version >= 2) {
        uint32_t blockLength = 0;
        // The block must be smaller than what is left, not equal to it, since the length field
        // still has to follow: with 20 bytes left, a block of 20 is refused.
        if (!in.Long(&blockLength) || (int32_t)blockLength < 0 || blockLength >= in.Left()) {
            *error = kInvalidDemoFile;
            return false;
        }
        Buffer block;
        block.SetData(data + in.pos, (int32_t)blockLength);
        // Moves past the whole block at once, so bytes left over after its last marker cannot
        // shift the length field.
        in.pos += blockLength;
        int32_t count = block.ReadLong();
        int32_t read = 0;
        // Every marker takes bytes, so a count larger than the block stops at its end.
        while (read < count && !block.AtEnd()) {
            DemoMarker marker;
            marker.mName = block.ReadString();
            marker.mUpdateCount = block.ReadLong();
            out->mMarkers.push_back(marker);
            read++;
        }
        // A negative count skips the loop and is caught here; a count of 3 in a block that ends
        // after 2 markers leaves read at 2 and is refused too.
        if (count < 0 || read < count) {
            out->mMarkers.clear();
            *error = kInvalidDemoFile;
            return false;
        }
    }

    // A negative length (or one the update count could never reach) is damage.
    uint32_t length = 0;
    // At least one stream byte has to follow the length, so a file that ends right after it is
    // refused.
    if (!in.Long(&length) || (int32_t)length < 0 || in.Left() == 0) {
        out->mMarkers.clear();
        *error = kInvalidDemoFile;
        return false;
    }
    out->mLength = (int32_t)length;
    out->mStream.assign(data + in.pos, data + size);
    return true;
}

std::string DemoRecordName(bool isInput, int command)
{
    // Every input command other than a move is named as a button, which fits a one-bit command.
    if (isInput)
        return command == DEMO_INPUT_MOVE ? "pointer move" : "pointer button";
    switch (command) {
    case DEMO_MOUSE_POSITION: return "pointer position";
    case DEMO_ACTIVATE: return "activation";
    case DEMO_MINIMIZE: return "minimize";
    case DEMO_KEY_DOWN: return "key down";
    case DEMO_KEY_UP: return "key up";
    case DEMO_CHAR: return "character";
    case DEMO_CLOSE: return "close request";
    case DEMO_MOUSE_ENTER: return "pointer entered";
    case DEMO_MOUSE_LEAVE: return "pointer left";
    case DEMO_LOADING_DONE: return "loading finished";
    case DEMO_REGISTRY_READ: return "registry read";
    case DEMO_REGISTRY_WRITE: return "registry write";
    case DEMO_FILE_EXISTS: return "file-existence test";
    case DEMO_FILE_READ: return "file read";
    case DEMO_FILE_WRITE: return "file write";
    case DEMO_HTTP_RESULT: return "HTTP result";
    case DEMO_DATA: return "data block";
    case DEMO_MOUSE_WHEEL: return "mouse wheel";
    case DEMO_SCREEN_MODE: return "screen mode";
    case DEMO_PADDING: return "padding";
    }
    // Numbers without a case end here: 10 gives "unknown command 10".
    return "unknown command " + std::to_string(command);
}

namespace {
FileWriteObserver gFileWriteObserver = nullptr;
}

void SetFileWriteObserver(FileWriteObserver observer)
{
    gFileWriteObserver = observer;
}

void NotifyFileWrite(const std::string& path, const uint8_t* data, int32_t length)
{
    // Without an observer the report is dropped; path and data are passed on as they came, on the
    // caller's thread.
    if (gFileWriteObserver)
        gFileWriteObserver(path, data, length);
}

} // namespace Lumo
