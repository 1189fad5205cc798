// Resource manager test helpers: a scratch working folder, small picture and WAV
// writers, and an application whose shared images are read with the image library
// (loose or packed) and whose sound manager plays on the null audio sink.
#pragma once

#include "PakTestUtil.h"
#include "base/Paths.h"
#include "audio/DSoundManager.h"
#include "graphics/DDImage.h"
#include "app/LumoAppBase.h"
#include "graphics/SharedImageHandle.h"
#include "graphics/ImageLib.h"
#include "platform/sound/audio_mixer.h"
#include "platform/system/modules.h"
#include "platform/system/win32.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ResTest {

// A PNG of w x h pixels, each computed by f(x, y) as 0xAARRGGBB, as file bytes.
template <typename F> std::string PngBytes(int w, int h, F f)
{
    Lumo::ImageLib::Image image;
    image.mWidth = w;
    image.mHeight = h;
    image.mBits = new uint32_t[size_t(w) * h];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.mBits[size_t(y) * w + x] = f(x, y);
    char name[] = "/tmp/lumo-png-XXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(Lumo::ImageLib::WritePNGImage(name, &image));
    std::string bytes;
    if (FILE* in = fopen(name, "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), in)) > 0)
            bytes.append(buf, n);
        fclose(in);
    }
    unlink(name);
    return bytes;
}

inline std::string SolidPng(int w, int h, uint32_t color)
{
    return PngBytes(w, h, [color](int, int) { return color; });
}

// A 16-bit mono WAV at 22050 Hz of `frames` samples of the value 1000.
inline std::string WavBytes(uint32_t frames = 64)
{
    std::string b;
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&b](uint32_t v) {
        b.push_back(char(v));
        b.push_back(char(v >> 8));
    };
    uint32_t dataSize = frames * 2;
    b += "RIFF";
    u32(36 + dataSize);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    b += "data";
    u32(dataSize);
    for (uint32_t i = 0; i < frames; ++i)
        u16(1000);
    return b;
}

// The application's own shared images; an entry whose last handle went is freed
// before the next request, as the application frees it at its next update.
class FakeApp : public Lumo::LumoAppBase {
public:
    std::vector<std::string> mRequests;
    std::vector<std::string> mFatalErrors;
    int mLoads = 0;
    std::unique_ptr<Lumo::DSoundManager> mSounds;

    ~FakeApp() override { StopSound(); }

    // A sound manager with a device on the null sink.
    void StartSound(const std::string& appData)
    {
        AudioMixerSetSink(AudioSinkKind::Null);
        mOldModule = Lumo::gDSoundModule;
        Lumo::gDSoundModule = LoadLibraryA("dsound.dll");
        mOldAppData = Lumo::GetAppDataFolder();
        Lumo::SetAppDataFolder(appData);
        mSounds = std::make_unique<Lumo::DSoundManager>(reinterpret_cast<HWND>(uintptr_t(0x1000)), false);
        mSoundManager = mSounds.get();
        mSoundStarted = true;
    }

    void StopSound()
    {
        if (!mSoundStarted)
            return;
        mSoundManager = nullptr;
        mSounds.reset();
        Lumo::SetAppDataFolder(mOldAppData);
        Lumo::gDSoundModule = mOldModule;
        ModuleTestReset();
        AudioMixerSetSink(AudioSinkKind::Sdl);
        mSoundStarted = false;
    }

    Lumo::SharedImageHandle GetSharedImage(const std::string& path, const std::string& variant,
                                           bool* isNew) override
    {
        mRequests.push_back(path);
        Purge();
        bool made = false;
        Lumo::SharedImageHandle handle = LumoAppBase::GetSharedImage(path, variant, &made);
        if (made && handle.GetImage())
            ++mLoads;
        if (isNew)
            *isNew = made;
        return handle;
    }

    void ShowFatalError(const std::string& text) override { mFatalErrors.push_back(text); }

    // Frees the entries that no handle refers to.
    void Purge() { PurgeSharedImages(); }

private:
    bool mSoundStarted = false;
    HMODULE mOldModule = nullptr;
    std::string mOldAppData;
};

inline Lumo::ResourceManager::ImageRes* ImageRecord(Lumo::ResourceManager& rm, const std::string& id)
{
    auto it = rm.mImageMap.find(id);
    return it == rm.mImageMap.end() ? nullptr : static_cast<Lumo::ResourceManager::ImageRes*>(it->second);
}

inline Lumo::ResourceManager::SoundRes* SoundRecord(Lumo::ResourceManager& rm, const std::string& id)
{
    auto it = rm.mSoundMap.find(id);
    return it == rm.mSoundMap.end() ? nullptr : static_cast<Lumo::ResourceManager::SoundRes*>(it->second);
}

inline Lumo::ResourceManager::FontRes* FontRecord(Lumo::ResourceManager& rm, const std::string& id)
{
    auto it = rm.mFontMap.find(id);
    return it == rm.mFontMap.end() ? nullptr : static_cast<Lumo::ResourceManager::FontRes*>(it->second);
}

} // namespace ResTest
