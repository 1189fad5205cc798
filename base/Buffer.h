// Growable byte vector with separate bit-granular read and write positions.
// The byte layout is a file format (demo streams, saves, options): values are
// written least significant bit first; a short is 2 bytes and a long 4 bytes,
// little-endian; a string is a 16-bit count followed by its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumo {

class Buffer {
public:
    // Longest string WriteString stores whole: the reader takes the count as signed.
    static const int kMaxStringLength = 32767;
    // Most bytes a buffer holds: its positions count bits in 32 bits.
    static const int32_t kMaxBytes = 0x7FFFFFFF / 8;

    Buffer();
    virtual ~Buffer();

    void RewindRead();
    void Clear();

    void WriteByte(uint8_t value);
    void WriteNumBits(int32_t value, int32_t numBits);
    void WriteBoolean(bool value);
    void WriteShort(int16_t value);
    void WriteLong(int32_t value);
    // Texts longer than kMaxStringLength are cut to that length, so the stream
    // stays readable.
    void WriteString(const std::string& text);
    void WriteLine(const std::string& text);
    void WriteBytes(const uint8_t* data, int32_t length);

    // Replaces the bytes by a copy of data; reading starts again from the front
    // and later writes append after the data.
    void SetData(const uint8_t* data, int32_t length);

    // Reads never look outside the stored bytes: past the end they give zeros
    // and the read position stays where it is.
    uint8_t ReadByte();
    int32_t ReadNumBits(int32_t numBits, bool signExtend);
    bool ReadBoolean();
    int16_t ReadShort();
    int32_t ReadLong();
    std::string ReadString();
    std::string ReadLine();
    void ReadBytes(uint8_t* out, int32_t length);

    const uint8_t* GetDataPtr() const;
    int32_t GetDataLen() const;
    bool AtEnd() const;

    std::vector<uint8_t> mBytes;
    int32_t mBitCount;
    int32_t mReadBit;
    int32_t mWriteBit;

private:
    void NoteWrite();
};

} // namespace Lumo
