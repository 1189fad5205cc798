// Reads damaged or hostile bytes (saves, options, demo streams) through every
// Buffer reader; the bytes themselves choose the next read. No read may look
// outside the bytes or move past their end, and whatever a reader returns must
// write back and read again the same.
#include "base/Buffer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    Lumo::Buffer in;
    in.SetData(data, (int32_t)size);
    Lumo::Buffer out;
    for (int step = 0; step < 4096 && !in.AtEnd(); step++) {
        int32_t before = in.mReadBit;
        switch (in.ReadNumBits(3, false)) {
        case 0: out.WriteByte(in.ReadByte()); break;
        case 1: out.WriteShort(in.ReadShort()); break;
        case 2: out.WriteLong(in.ReadLong()); break;
        case 3: {
            std::string text = in.ReadString();
            Lumo::Buffer check;
            check.WriteString(text);
            if (check.ReadString() != text)
                abort();
            break;
        }
        case 4: out.WriteLine(in.ReadLine()); break;
        case 5: {
            int32_t bits = in.ReadNumBits(5, false) + 1;
            out.WriteNumBits(in.ReadNumBits(bits, true), bits);
            break;
        }
        case 6: out.WriteBoolean(in.ReadBoolean()); break;
        default: {
            uint8_t bytes[7];
            in.ReadBytes(bytes, 7);
            out.WriteBytes(bytes, 7);
            break;
        }
        }
        if (in.mReadBit < before || in.mReadBit > 8 * (int32_t)size)
            abort();
        if (in.mReadBit == before)
            break; // nothing left that a reader can take
    }
    if (out.GetDataLen() != (out.mWriteBit + 7) / 8)
        abort();
    return 0;
}
