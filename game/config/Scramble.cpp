/*
 * Turns scrambled data files into plain scratch copies and removes those copies again.
 * UnscrambleToFile reads the source into a buffer, ScrambleBuffer transforms it in place, and
 * WriteScratchFile stores it; a ScratchCopy deletes the file it names when it is destroyed.
 */
#include "game/config/Scramble.h"

#include "base/Buffer.h"
#include "app/LumoAppBase.h"
#include "base/Paths.h"
#include "platform/system/files.h"

namespace Lumo {

const char kScrambleKey[5] = "Lq7%";

void ScrambleBytes(uint8_t* data, size_t length, const std::string& key)
{
    uint8_t keyBytes[4] = {};
    for (size_t i = 0; i < 4 && i < key.size(); i++)
        keyBytes[i] = (uint8_t)key[i];
    uint8_t counter = kScrambleCounterStart;
    int keyPos = kScrambleKeyStart;
    for (size_t k = 0; k < length; k++) {
        // Byte 0 is xored with 0xA7 and key character 2, byte 1 with 0xE2 and character 3, byte 2
        // with 0x1D (0xE2 + 0x3B, cut to 8 bits) and character 0.
        data[k] ^= counter ^ keyBytes[keyPos];
        counter = (uint8_t)(counter + kScrambleCounterStep);
        keyPos = (keyPos + 1) & 3;
    }
}

void ScrambleBuffer(Buffer& buffer, const std::string& key)
{
    // If the reported length exceeds the stored bytes, the cut keeps the loop inside the vector.
    size_t length = (size_t)buffer.GetDataLen();
    if (length > buffer.mBytes.size())
        length = buffer.mBytes.size();
    ScrambleBytes(buffer.mBytes.data(), length, key);
}

// A scratch copy needs no atomic replace: it is made, read and deleted by one caller.
static bool WriteScratchFile(const std::string& path, const Buffer& data)
{
    MkDir(GetFileDir(path, false));
    FILE* file = crt_fopen(path.c_str(), "wb");
    if (!file)
        return false;
    size_t length = (size_t)data.GetDataLen();
    bool written = length == 0 || fwrite(data.GetDataPtr(), 1, length, file) == length;
    // fclose comes first so that the file is closed even after a short write, and a failed final
    // flush counts as failure.
    written = fclose(file) == 0 && written;
    if (!written)
        crt_unlink(path.c_str());
    return written;
}

bool UnscrambleToFile(LumoAppBase& app, const std::string& source, const std::string& target,
                      const std::string& key)
{
    Buffer data;
    if (!app.FileExists(source) || !app.ReadBufferFromFile(source, &data, false)) {
        app.ShowFatalError("Can't read file \"" + source + "\"");
        data.Clear();
    }
    ScrambleBuffer(data, key);
    return WriteScratchFile(target, data);
}

void EraseScratchFile(const std::string& path)
{
    crt_unlink(path.c_str());
}

ScratchCopy::~ScratchCopy()
{
    if (!mPath.empty())
        EraseScratchFile(mPath);
}

} // namespace Lumo
