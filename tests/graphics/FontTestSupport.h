// Font test helpers: an application link that serves in-memory images and records
// fatal errors.
#pragma once

#include "app/LumoAppBase.h"
#include "graphics/FontAppLink.h"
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

} // namespace LumoTest
