// Helpers shared by the pack, file layer and XML tests.
#pragma once

#include "base/PakFile.h"
#include "resources/PakWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace PakTest {

// A private folder that becomes the current folder for the test's lifetime.
class WorkFolder {
public:
    WorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-pak-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        EXPECT_NE(mkdtemp(buf.data()), nullptr);
        mPath = buf.data();
        mOld = std::filesystem::current_path();
        std::filesystem::current_path(mPath);
    }
    ~WorkFolder()
    {
        std::filesystem::current_path(mOld);
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    const std::string& Path() const { return mPath; }

    // Writes a file (relative to the folder, '/' separators), making its folders.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::path p = std::filesystem::path(mPath) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        EXPECT_TRUE(out.good()) << name;
        return p.string();
    }

private:
    std::string mPath;
    std::filesystem::path mOld;
};

inline Lumo::PakWriterEntry Entry(const std::string& name, const std::string& data, uint32_t timeLow = 0)
{
    Lumo::PakWriterEntry e;
    e.mName = name;
    e.mData = data;
    e.mFileTime = FILETIME{timeLow, 0};
    return e;
}

inline std::string PakBytes(const std::vector<Lumo::PakWriterEntry>& entries)
{
    std::string pak, error;
    EXPECT_TRUE(Lumo::BuildPak(entries, pak, &error)) << error;
    return pak;
}

// Makes `pak` the published interface until destroyed.
class PublishPak {
public:
    explicit PublishPak(Lumo::PakInterface* pak) : mOld(gPakInterfaceP) { gPakInterfaceP = pak; }
    ~PublishPak() { gPakInterfaceP = mOld; }

private:
    Lumo::PakInterface* mOld;
};

// The whole content of a file read through the layer (empty when it cannot be opened).
inline std::string ReadAll(const char* name, const char* mode, bool* opened = nullptr)
{
    Lumo::PakFileHandle* f = PakFOpen(name, mode);
    if (opened)
        *opened = f != nullptr;
    std::string out;
    if (!f)
        return out;
    char buf[64];
    int n;
    while ((n = PakFRead(buf, 1, sizeof(buf), f)) > 0)
        out.append(buf, size_t(n));
    PakFClose(f);
    return out;
}

} // namespace PakTest
