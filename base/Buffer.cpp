/*
 * Appends bytes or single bits at a write position and takes them back at an independent read
 * position, both counted in bits, so a whole-byte value may start in the middle of a stored byte.
 * The wider byte-based calls are loops over WriteByte and ReadByte and inherit their shifting and
 * end handling. Nothing in the stream marks a value's type, so reads must repeat the order and
 * widths of the writes. The highest write position, kept in mBitCount, decides GetDataLen and
 * AtEnd.
 */
#include "base/Buffer.h"

#include "base/Debug.h"

#include <algorithm>

namespace Lumo {

Buffer::Buffer() : mBitCount(0), mReadBit(0), mWriteBit(0) {}

Buffer::~Buffer() {}

void Buffer::RewindRead()
{
    mReadBit = 0;
}

void Buffer::Clear()
{
    mBytes.clear();
    mReadBit = 0;
    mWriteBit = 0;
    mBitCount = 0;
}

void Buffer::NoteWrite()
{
    mBitCount = std::max(mBitCount, mWriteBit);
}

void Buffer::WriteByte(uint8_t value)
{
    int shift = mWriteBit % 8;
    if (shift == 0 || mBytes.empty()) {
        mBytes.push_back(value);
    } else {
        // The unused high bits of the last byte are still zero, so OR is enough. At bit 3, writing
        // 0xFF adds 0xF8 here and 0x07 goes into the new byte.
        mBytes.back() = (uint8_t)(mBytes.back() | (uint8_t)(value << shift));
        mBytes.push_back((uint8_t)(value >> (8 - shift)));
    }
    mWriteBit += 8;
    NoteWrite();
}

void Buffer::WriteNumBits(int32_t value, int32_t numBits)
{
    uint32_t bits = (uint32_t)value;
    // Widths above 32 are cut to 32, and zero or a negative width writes no bits.
    numBits = std::min(numBits, 32);
    for (int32_t i = 0; i < numBits; i++) {
        if (mWriteBit % 8 == 0 || mBytes.empty())
            mBytes.push_back(0);
        if (bits & (1u << i))
            mBytes.back() = (uint8_t)(mBytes.back() | (1u << (mWriteBit % 8)));
        mWriteBit++;
    }
    NoteWrite();
}

void Buffer::WriteBoolean(bool value)
{
    WriteByte(value ? 1 : 0);
}

void Buffer::WriteShort(int16_t value)
{
    uint16_t v = (uint16_t)value;
    WriteByte((uint8_t)(v & 0xFF));
    WriteByte((uint8_t)(v >> 8));
}

void Buffer::WriteLong(int32_t value)
{
    uint32_t v = (uint32_t)value;
    for (int i = 0; i < 4; i++)
        WriteByte((uint8_t)(v >> (8 * i)));
}

void Buffer::WriteString(const std::string& text)
{
    // A count of 32768 or more reads back as empty and leaves the bytes to be
    // misread as the following fields, so longer texts are cut.
    size_t length = std::min(text.size(), (size_t)kMaxStringLength);
    if (length < text.size())
        OutputDebug("Buffer::WriteString: %zu bytes cut to %zu\r\n", text.size(), length);
    WriteShort((int16_t)length);
    for (size_t i = 0; i < length; i++)
        WriteByte((uint8_t)text[i]);
}

void Buffer::WriteLine(const std::string& text)
{
    for (char c : text)
        WriteByte((uint8_t)c);
    WriteByte(13);
    WriteByte(10);
}

void Buffer::WriteBytes(const uint8_t* data, int32_t length)
{
    if (data == nullptr)
        return;
    for (int32_t i = 0; i < length; i++)
        WriteByte(data[i]);
}

void Buffer::SetData(const uint8_t* data, int32_t length)
{
    if (data == nullptr || length < 0)
        length = 0;
    mBytes.assign(data, data + length);
    mBitCount = 8 * length;
    mReadBit = 0;
    // Writing resumes on a byte boundary, so the next write starts a new byte.
    mWriteBit = mBitCount;
}

uint8_t Buffer::ReadByte()
{
    size_t size = mBytes.size();
    // This is the index of the last byte the read touches: at bit 8 it is 1, at bit 9 it is 2. A
    // read that would need a byte beyond the end gives 0.
    if ((size_t)((mReadBit + 7) / 8) >= size)
        return 0;
    size_t index = (size_t)(mReadBit / 8);
    int shift = mReadBit % 8;
    uint8_t value;
    if (shift == 0)
        value = mBytes[index];
    else
        value = (uint8_t)((mBytes[index] >> shift) | (mBytes[index + 1] << (8 - shift)));
    mReadBit += 8;
    return value;
}

int32_t Buffer::ReadNumBits(int32_t numBits, bool signExtend)
{
    numBits = std::min(numBits, 32);
    uint32_t result = 0;
    bool lastBit = false;
    for (int32_t i = 0; i < numBits; i++) {
        // Unlike ReadByte, this takes whatever bits are left before it stops.
        if ((size_t)(mReadBit / 8) >= mBytes.size())
            break;
        lastBit = (mBytes[mReadBit / 8] >> (mReadBit % 8)) & 1;
        if (lastBit)
            result |= 1u << i;
        mReadBit++;
    }
    // The last bit read is the sign: the 3 bits 101 give 5, or -3 when extended. Width 32 is
    // excluded because it has nothing to extend and shifting by 32 is undefined.
    if (signExtend && lastBit && numBits > 0 && numBits < 32)
        result |= ~0u << numBits;
    return (int32_t)result;
}

bool Buffer::ReadBoolean()
{
    return ReadByte() != 0;
}

int16_t Buffer::ReadShort()
{
    // Two statements fix the order, since operands of a single expression could be evaluated high
    // byte first.
    uint16_t low = ReadByte();
    uint16_t high = ReadByte();
    return (int16_t)(uint16_t)(low | (high << 8));
}

int32_t Buffer::ReadLong()
{
    uint32_t value = 0;
    for (int i = 0; i < 4; i++)
        value |= (uint32_t)ReadByte() << (8 * i);
    return (int32_t)value;
}

std::string Buffer::ReadString()
{
    int count = ReadShort();
    std::string text;
    if (count > 0) {
        text.reserve((size_t)count);
        for (int i = 0; i < count; i++)
            text += (char)ReadByte();
    }
    return text;
}

std::string Buffer::ReadLine()
{
    std::string text;
    for (;;) {
        uint8_t c = ReadByte();
        // ReadByte gives 0 past the end, so the zero test also ends the loop when the data has no
        // final line feed.
        if (c == 10 || c == 0)
            break;
        if (c != 13)
            text += (char)c;
    }
    return text;
}

void Buffer::ReadBytes(uint8_t* out, int32_t length)
{
    if (out == nullptr)
        return;
    for (int32_t i = 0; i < length; i++)
        out[i] = ReadByte();
}

const uint8_t* Buffer::GetDataPtr() const
{
    return mBytes.empty() ? nullptr : mBytes.data();
}

int32_t Buffer::GetDataLen() const
{
    // Rounds up so that a partly filled last byte counts: 11 bits need 2 bytes.
    return (mBitCount + 7) / 8;
}

bool Buffer::AtEnd() const
{
    return mReadBit >= mBitCount;
}

} // namespace Lumo
