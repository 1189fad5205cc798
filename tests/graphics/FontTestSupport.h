// Font test helpers: an application that serves in-memory images as shared images
// and records fatal errors.
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/DDImage.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/SharedImageHandle.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LumoTest {

class FakeFontApp : public Lumo::LumoAppBase {
public:
    std::map<std::string, std::unique_ptr<Lumo::DDImage>> mImages; // by resolved path
    std::map<std::string, std::unique_ptr<Lumo::SharedImageEntry>> mEntries;
    std::vector<std::string> mRequests;
    std::vector<std::string> mErrors;
    std::map<std::string, int> mLoads;

    // An image of w x h pixels, all of one colour, served under that path.
    Lumo::MemoryImage* AddImage(const std::string& path, int w, int h, uint32_t color = 0xFFFFFFFF)
    {
        auto* image = new Lumo::DDImage();
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, color);
        image->SetBits(pixels.data(), w, h, true);
        mImages[path].reset(image);
        return image;
    }

    // The served image for a path; null for none.
    virtual Lumo::DDImage* Served(const std::string& path)
    {
        auto it = mImages.find(path);
        return it == mImages.end() ? nullptr : it->second.get();
    }

    Lumo::SharedImageHandle GetSharedImage(const std::string& path, const std::string&, bool* isNew) override
    {
        mRequests.push_back(path);
        Lumo::SharedImageHandle handle;
        if (isNew)
            *isNew = false;
        Lumo::DDImage* image = Served(path);
        if (!image)
            return handle;
        if (isNew)
            *isNew = mLoads[path]++ == 0;
        std::unique_ptr<Lumo::SharedImageEntry>& entry = mEntries[path];
        if (!entry) {
            entry.reset(new Lumo::SharedImageEntry());
            entry->image = image;
        }
        handle.AssignEntry(entry.get());
        return handle;
    }

    void ShowFatalError(const std::string& text) override { mErrors.push_back(text); }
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
