// Mounts the input as a pack (the input is the plain form; it is masked on the
// way to disk) and reads every entry every way the file layer can. Only pack
// entries are read, never a file of the disk.
#include "base/PakInterface.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string TempPath()
{
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/pak_fuzz_XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            abort();
        close(fd);
        path = name;
        atexit([] { unlink(path.c_str()); });
    }
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = TempPath();
    FILE* out = fopen(path.c_str(), "wb");
    if (!out)
        abort();
    for (size_t i = 0; i < size; ++i)
        fputc(data[i] ^ Lumo::kPakMask, out);
    fclose(out);

    Lumo::PakInterface pak;
    if (!pak.AddPakFile(path))
        return 0;
    for (auto& item : pak.mEntries) {
        // Opened on the entry itself: by name, an entry the lookup normalises
        // differently would fall through to the disk (a folder, a device file).
        Lumo::PakFileHandle* f = new Lumo::PakFileHandle;
        f->mEntry = &item.second;
        char buf[37];
        while (pak.FRead(buf, 3, 12, f) > 0) {
        }
        pak.FSeek(f, -5, SEEK_END);
        while (pak.FGetS(buf, sizeof(buf), f)) {
        }
        pak.FSeek(f, 1, SEEK_SET);
        pak.UnGetC('x', f);
        while (pak.FGetC(f) != -1) {
        }
        if (!pak.FEof(f))
            abort();
        pak.FClose(f);
    }
    Lumo::PakFindHandle find;
    find.mPattern = "*.*";
    WIN32_FIND_DATAA found;
    while (pak.FindPakMatch(&find, &found)) {
    }
    return 0;
}
