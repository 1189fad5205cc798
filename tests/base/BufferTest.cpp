/*
 * Checks a bit-addressed stream in which writes append at one bit position and reads advance
 * another. The tests fill a buffer through its write calls or from raw bytes, then compare the
 * stored bytes, the values read back and the positions left behind. The stream carries no type
 * marks, so reads must repeat the order and widths of the writes. Much of the checking concerns
 * the edges: partly used last bytes, reads beyond the data, string counts that do not fit, and
 * replaced contents.
 */
#include "base/Buffer.h"

#include "platform/system/debug_output.h"

#include <gtest/gtest.h>

#include <random>
#include <variant>
#include <vector>

using Lumo::Buffer;

namespace {

// Copies whole bytes, so a partly filled last byte appears with its unused high bits included.
std::vector<uint8_t> Bytes(const Buffer& b)
{
    return std::vector<uint8_t>(b.GetDataPtr(), b.GetDataPtr() + b.GetDataLen());
}

// The vector is destroyed on return, so the callers rely on the buffer holding its own copy of the
// bytes.
Buffer FromBytes(std::vector<uint8_t> bytes)
{
    Buffer b;
    b.SetData(bytes.data(), (int32_t)bytes.size());
    return b;
}

} // namespace

TEST(Buffer, NewBufferIsEmpty)
{
    Buffer b;
    EXPECT_EQ(b.GetDataPtr(), nullptr);
    EXPECT_EQ(b.GetDataLen(), 0);
    EXPECT_TRUE(b.AtEnd());
    // Reading an empty buffer yields zero and leaves the read position at 0, rather than failing.
    EXPECT_EQ(b.ReadLong(), 0);
    EXPECT_EQ(b.mReadBit, 0);
    EXPECT_EQ(b.ReadString(), "");
    EXPECT_EQ(b.ReadNumBits(7, true), 0);
}

TEST(Buffer, BitsAreStoredLeastSignificantFirst)
{
    Buffer b;
    b.WriteNumBits(5, 3);
    b.WriteByte(255);
    // 5 is binary 101 in bits 0 to 2, and the ones of 255 fill bits 3 to 10. The first byte is 5 +
    // 31 * 8 = 253 and the remaining three ones make 7.
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{253, 7}));
    EXPECT_EQ(b.mBitCount, 11);
    // The byte length rounds up: 11 bits occupy 2 bytes.
    EXPECT_EQ(b.GetDataLen(), 2);

    // The top bit of 101 is set, so asking for sign extension here would give -3 instead of 5.
    EXPECT_EQ(b.ReadNumBits(3, false), 5);
    EXPECT_EQ(b.mReadBit, 3);
    EXPECT_EQ(b.ReadByte(), 255);
    EXPECT_EQ(b.mReadBit, 11);
    EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, FixedLayoutsAreLittleEndian)
{
    Buffer b;
    b.WriteShort(0x1234);
    b.WriteLong((int32_t)0xA1B2C3D4);
    b.WriteBoolean(true);
    b.WriteBoolean(false);
    // A string is stored as a 2-byte count and its characters, whereas a line has no count and
    // ends in 13, 10. Each boolean takes a full byte.
    b.WriteString("ab");
    b.WriteLine("x");
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 1, 0, 2, 0, 'a', 'b', 'x',
                                             13, 10}));
}

TEST(Buffer, SignExtension)
{
    // Extension copies the top bit of the field upwards. -3 in 4 bits is 1101, which reads as 13
    // without extension and -3 with it. At 32 bits there is nothing left to fill, so the flag has
    // no effect.
    struct Case {
        int32_t value;
        int32_t numBits;
        bool signExtend;
        int32_t expected;
    } cases[] = {
        {-3, 4, true, -3},
        {-3, 4, false, 13},
        {5, 4, true, 5},           // top bit clear: no extension
        {-1, 1, true, -1},
        {-1, 32, true, -1},
        {INT32_MIN, 32, false, INT32_MIN},
        {0x7FFFFFFF, 31, true, -1},
    };
    for (const Case& c : cases) {
        Buffer b;
        b.WriteNumBits(c.value, c.numBits);
        EXPECT_EQ(b.ReadNumBits(c.numBits, c.signExtend), c.expected)
            << c.value << " in " << c.numBits << " bits";
    }
}

TEST(Buffer, ReadsPastTheEnd)
{
    {
        // Two bytes left: they are the low half, the read stops at the end.
        Buffer b = FromBytes({0x11, 0x22});
        // The first byte is the lowest: 0x11 + (0x22 << 8) = 0x2211, with the missing upper half
        // left at zero.
        EXPECT_EQ(b.ReadLong(), 0x2211);
        EXPECT_EQ(b.mReadBit, 16);
        EXPECT_TRUE(b.AtEnd());
    }
    {
        // A bit field returns only the bits that were there.
        Buffer b = FromBytes({0xFF});
        b.ReadNumBits(4, false);
        // Four of the eight bits are already consumed, so a request for ten finds four ones,
        // giving 0xF.
        EXPECT_EQ(b.ReadNumBits(10, false), 0xF);
        EXPECT_EQ(b.mReadBit, 8);
        // Sign extension looks at the last bit actually read.
        b.mReadBit = 4;
        // The last bit read is 1, so the result is extended, but filling starts at bit 10, the
        // requested width. Bits 4 to 9, which were never read, stay zero.
        EXPECT_EQ(b.ReadNumBits(10, true), (int32_t)(0xFu | (~0u << 10)));
        // A byte that would straddle past the last stored byte reads as 0 and does not move.
        b.mReadBit = 3;
        // Starting at bit 3, a byte needs bits up to 10 while only 0 to 7 exist. Unlike
        // ReadNumBits, ReadByte gives no partial value.
        EXPECT_EQ(b.ReadByte(), 0);
        EXPECT_EQ(b.mReadBit, 3);
    }
    {
        // Three valid bits: at the end after reading them, yet the padding still reads as zeros.
        Buffer b;
        b.WriteNumBits(7, 3);
        EXPECT_FALSE(b.AtEnd());
        EXPECT_EQ(b.ReadNumBits(3, false), 7);
        EXPECT_TRUE(b.AtEnd());
        // AtEnd goes by the 3 bits written, while ReadNumBits can go on to the end of the stored
        // byte. That is why the position reaches 8 here and then stays there.
        EXPECT_EQ(b.ReadNumBits(5, false), 0);
        EXPECT_EQ(b.mReadBit, 8);
        EXPECT_EQ(b.ReadNumBits(1, false), 0);
        EXPECT_EQ(b.mReadBit, 8);
    }
    {
        // A string count larger than the data: the missing bytes read as zeros.
        Buffer b = FromBytes({3, 0, 'a'});
        // The explicit length keeps the two trailing zeros, which a plain literal would lose. The
        // position stops at 24, the end of the real data.
        EXPECT_EQ(b.ReadString(), std::string("a\0\0", 3));
        EXPECT_EQ(b.mReadBit, 24);
    }
    {
        Buffer b = FromBytes({9, 8, 7});
        // Starting from ones shows that ReadBytes writes zeros into the part it cannot supply
        // instead of leaving it untouched.
        uint8_t out[5] = {1, 1, 1, 1, 1};
        b.ReadBytes(out, 5);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{9, 8, 7, 0, 0}));
    }
}

TEST(Buffer, Strings)
{
    {
        Buffer b;
        b.WriteString("");
        EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 0}));
        EXPECT_EQ(b.ReadString(), "");
        EXPECT_TRUE(b.AtEnd());
    }
    {
        // A stored count of 40000 is taken as negative: empty, only the count consumed.
        Buffer b = FromBytes({0x40, 0x9C, 'z', 'y'});
        // The bytes form 0x9C40, which is -25536 as a signed 16-bit number. The characters after
        // the count stay available to the next read.
        EXPECT_EQ(b.ReadString(), "");
        EXPECT_EQ(b.mReadBit, 16);
        EXPECT_EQ(b.ReadByte(), 'z');
    }
    {
        // Strings keep every byte value, 0 included.
        std::string text("a\0\xff\r\n", 5);
        Buffer b;
        b.WriteString(text);
        EXPECT_EQ(b.ReadString(), text);
    }
}

TEST(Buffer, OverlongStringIsCutSoTheStreamStaysReadable)
{
    // 32767 is the largest count a signed 16-bit field can hold. Uncut, 65536 would be stored as 0
    // and 70000 as 4464, leaving the reader in the middle of the text.
    for (size_t length : {32767u, 32768u, 40000u, 65536u, 70000u}) {
        std::string text(length, 'q');
        std::string logged;
        SetDebugOutputHandler([](const char* t, void* context) { *(std::string*)context += t; }, &logged);
        Buffer b;
        b.WriteString(text);
        // Removed before the next pass, since the handler points at a string local to this one.
        SetDebugOutputHandler(nullptr, nullptr);
        EXPECT_EQ(logged.empty(), length <= 32767u) << logged;
        // This value acts as a marker: it reads back correctly only if the stored count matches
        // the characters actually written.
        b.WriteLong(1234);
        size_t kept = std::min(length, (size_t)Buffer::kMaxStringLength);
        EXPECT_EQ(b.GetDataLen(), (int32_t)(2 + kept + 4));
        EXPECT_EQ(b.ReadString(), text.substr(0, kept)) << length;
        EXPECT_EQ(b.ReadLong(), 1234) << length;
        EXPECT_TRUE(b.AtEnd());
    }
}

TEST(Buffer, Lines)
{
    // Byte 10 or 0 ends a line, as does the end of the data, and byte 13 is dropped wherever it
    // stands. The empty case reads twice to show that further reads keep giving an empty line
    // without moving.
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<std::string> lines;
        int32_t endBit;
    } cases[] = {
        {{'a', 'b', 13, 10, 'c'}, {"ab", "c"}, 40},
        {{'a', 13, 'b', 10}, {"ab"}, 32},
        {{'a', 0, 'b'}, {"a", "b"}, 24},
        {{}, {"", ""}, 0},
    };
    for (const Case& c : cases) {
        Buffer b = FromBytes(c.bytes);
        for (const std::string& line : c.lines)
            EXPECT_EQ(b.ReadLine(), line);
        EXPECT_EQ(b.mReadBit, c.endBit);
    }

    Buffer b;
    b.WriteLine("ab");
    b.WriteByte('z');
    EXPECT_EQ(b.ReadLine(), "ab");
    // Two letters and the two ending bytes make 32 bits, so the next read starts cleanly at 'z'.
    EXPECT_EQ(b.mReadBit, 32);
    EXPECT_EQ(b.ReadByte(), 'z');
}

TEST(Buffer, ClearAndSetData)
{
    Buffer b;
    // Leaves the write position inside a byte. If Clear did not reset it, the later 0xAB would be
    // stored shifted by three bits.
    b.WriteNumBits(1, 3);
    b.Clear();
    EXPECT_EQ(b.GetDataLen(), 0);
    EXPECT_EQ(b.mBitCount, 0);
    EXPECT_EQ(b.mWriteBit, 0);
    EXPECT_EQ(b.GetDataPtr(), nullptr);
    b.WriteByte(0xAB);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xAB}));

    // Replacing a longer stream: reading starts at the front, writes append after the data,
    // and the length never claims more bytes than are held.
    Buffer c;
    for (int i = 0; i < 10; i++)
        c.WriteLong(i);
    // Moves the read position off zero, so the check after SetData proves that it is reset.
    c.ReadLong();
    const uint8_t data[] = {1, 2};
    c.SetData(data, 2);
    EXPECT_EQ(c.GetDataLen(), 2);
    EXPECT_EQ(c.mBitCount, 16);
    EXPECT_EQ(c.ReadByte(), 1);
    c.WriteNumBits(1, 1);
    c.WriteByte(0xFF);
    // The single 1 goes into bit 16 and the eight ones into bits 17 to 24, giving 0xFF and 0x01.
    // The count is 16 + 1 + 8 = 25.
    EXPECT_EQ(Bytes(c), (std::vector<uint8_t>{1, 2, 0xFF, 0x01}));
    EXPECT_EQ(c.mBitCount, 25);

    // A null pointer empties the buffer whatever length is passed with it.
    c.SetData(nullptr, 5);
    EXPECT_EQ(c.GetDataLen(), 0);
    EXPECT_TRUE(c.AtEnd());
}

TEST(Buffer, MixedWritesRoundTrip)
{
    using Item = std::variant<uint8_t, bool, int16_t, int32_t, std::string, std::pair<int32_t, int32_t>>;
    // The fixed seed makes a failing round repeatable.
    std::mt19937 gen(12345);
    for (int round = 0; round < 50; round++) {
        std::vector<Item> items;
        Buffer b;
        int count = (int)(gen() % 40);
        for (int i = 0; i < count; i++) {
            switch (gen() % 6) {
            case 0: items.push_back((uint8_t)gen()); b.WriteByte(std::get<uint8_t>(items.back())); break;
            case 1: items.push_back((bool)(gen() & 1)); b.WriteBoolean(std::get<bool>(items.back())); break;
            case 2: items.push_back((int16_t)gen()); b.WriteShort(std::get<int16_t>(items.back())); break;
            case 3: items.push_back((int32_t)gen()); b.WriteLong(std::get<int32_t>(items.back())); break;
            case 4: {
                std::string s(gen() % 20, ' ');
                for (char& ch : s)
                    ch = (char)gen();
                items.push_back(s);
                b.WriteString(s);
                break;
            }
            default: {
                int32_t bits = (int32_t)(gen() % 32) + 1;
                int32_t value = (int32_t)gen();
                // Shifting a 32-bit 1 by 32 is undefined, so the full width skips the mask.
                // Narrower values lose their upper bits because they are read back without sign
                // extension.
                if (bits < 32)
                    value &= (int32_t)((1u << bits) - 1);
                items.push_back(std::make_pair(value, bits));
                b.WriteNumBits(value, bits);
                break;
            }
            }
        }
        // Read back from a copy of the bytes, as a file load would.
        Buffer r;
        r.SetData(b.GetDataPtr(), b.GetDataLen());
        for (const Item& item : items) {
            if (auto v = std::get_if<uint8_t>(&item)) EXPECT_EQ(r.ReadByte(), *v);
            else if (auto v = std::get_if<bool>(&item)) EXPECT_EQ(r.ReadBoolean(), *v);
            else if (auto v = std::get_if<int16_t>(&item)) EXPECT_EQ(r.ReadShort(), *v);
            else if (auto v = std::get_if<int32_t>(&item)) EXPECT_EQ(r.ReadLong(), *v);
            else if (auto v = std::get_if<std::string>(&item)) EXPECT_EQ(r.ReadString(), *v);
            else {
                auto p = std::get<std::pair<int32_t, int32_t>>(item);
                EXPECT_EQ(r.ReadNumBits(p.second, false), p.first);
            }
        }
        // SetData knows only whole bytes, so the copy may hold padding bits. Reading the same
        // items must still stop exactly where writing did.
        EXPECT_EQ(r.mReadBit, b.mWriteBit);
        EXPECT_EQ(b.GetDataLen(), (b.mWriteBit + 7) / 8);
    }
}
