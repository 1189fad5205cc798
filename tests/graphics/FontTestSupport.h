// Font test helpers: an application link that serves in-memory images and records
// fatal errors.
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/FontAppLink.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LumoTest {

class FakeFontLink : public Lumo::FontAppLink {
public:
    std::map<std::string, std::unique_ptr<Lumo::MemoryImage>> mImages; // by resolved path
    std::vector<std::string> mRequests;
    std::vector<std::string> mErrors;
    std::map<std::string, int> mLoads;

    FakeFontLink() { Lumo::SetFontAppLink(this); }
    ~FakeFontLink() override { Lumo::SetFontAppLink(nullptr); }

    // An image of w x h pixels, all of one colour, served under that path.
    Lumo::MemoryImage* AddImage(const std::string& path, int w, int h, uint32_t color = 0xFFFFFFFF)
    {
        auto* image = new Lumo::MemoryImage(nullptr);
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, color);
        image->SetBits(pixels.data(), w, h, true);
        mImages[path].reset(image);
        return image;
    }

    Lumo::SharedImageHandle GetSharedImage(Lumo::LumoAppBase*, const std::string& path, const std::string&,
                                           bool* isNew) override
    {
        mRequests.push_back(path);
        Lumo::SharedImageHandle handle;
        auto it = mImages.find(path);
        if (it == mImages.end())
            return handle;
        *isNew = mLoads[path]++ == 0;
        handle.AssignUnshared(it->second.get());
        return handle;
    }

    void ShowFatalError(Lumo::LumoAppBase*, const std::string& text) override { mErrors.push_back(text); }
};

// A destination that records every image drawn into it, with a copy of the source
// pixels inside the source rectangle.
class RecordingImage : public Lumo::Image {
public:
    struct Call {
        Lumo::Image* src;
        Lumo::Rect dest; // for plain blits: x, y and the source size
        Lumo::Rect srcRect;
        Lumo::Color color;
        int mode;
        bool stretched;
        std::vector<uint32_t> pixels; // srcRect of the source, row by row
    };
    std::vector<Call> mCalls;

    RecordingImage(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }

    void Blt(Lumo::Image* src, int x, int y, const Lumo::Rect& srcRect, const Lumo::Color& color, int mode) override
    {
        Record(src, Lumo::Rect(x, y, srcRect.mWidth, srcRect.mHeight), srcRect, color, mode, false);
    }
    void StretchBlt(Lumo::Image* src, const Lumo::Rect& destRect, const Lumo::Rect& srcRect, const Lumo::Rect&,
                    const Lumo::Color& color, int mode, bool) override
    {
        Record(src, destRect, srcRect, color, mode, true);
    }

private:
    void Record(Lumo::Image* src, const Lumo::Rect& dest, const Lumo::Rect& srcRect, const Lumo::Color& color,
                int mode, bool stretched)
    {
        Call call{src, dest, srcRect, color, mode, stretched, {}};
        if (auto* memory = dynamic_cast<Lumo::MemoryImage*>(src)) {
            const uint32_t* bits = memory->GetBits();
            for (int y = srcRect.mY; bits && y < srcRect.mY + srcRect.mHeight; ++y)
                for (int x = srcRect.mX; x < srcRect.mX + srcRect.mWidth; ++x)
                    call.pixels.push_back(bits[static_cast<size_t>(y) * src->mWidth + x]);
        }
        mCalls.push_back(call);
    }
};

} // namespace LumoTest
