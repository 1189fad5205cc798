// Packs mounted while one of these lives are unmounted when it goes, and the
// entries they replaced come back. A test app mounts main.pak into the
// process-wide interface at start; without this its files stay visible to
// every later test of the process.
#pragma once

#include "base/PakFile.h"
#include "base/PakInterface.h"

#include <unistd.h>

#include <map>
#include <string>

namespace LumoTest {

class ScopedPackMounts {
public:
    ScopedPackMounts()
    {
        if (Lumo::PakInterface* pak = GetPakInterface()) {
            mArchives = pak->mArchives.size();
            mEntries = pak->mEntries;
        }
    }
    ~ScopedPackMounts()
    {
        Lumo::PakInterface* pak = GetPakInterface();
        if (!pak)
            return;
        while (pak->mArchives.size() > mArchives) {
            close(pak->mArchives.back().mFileHandle);
            pak->mArchives.pop_back();
        }
        pak->mEntries = mEntries;
    }
    ScopedPackMounts(const ScopedPackMounts&) = delete;
    ScopedPackMounts& operator=(const ScopedPackMounts&) = delete;

private:
    size_t mArchives = 0;
    std::map<std::string, Lumo::PakEntry> mEntries;
};

} // namespace LumoTest
