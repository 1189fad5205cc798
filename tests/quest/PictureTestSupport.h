// For the tests of the words that draw into scene pictures: pictures written
// into the quest folder and loaded as the game loads them, their pixels read
// back, and a block font that keeps every string it draws.
#pragma once

#include "support/QuestFixture.h"

#include "game/config/ResourceIds.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/ImageLib.h"
#include "graphics/MemoryImage.h"
#include "quest/expr/KeLoEvaluator.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QuestTest {

// Every character an 8 x 10 block in the drawing colour, standing on the baseline.
class BoxFont : public Lumo::Font {
public:
    struct Drawn {
        int x, y; // the baseline's start
        std::string text;
        Lumo::Color color;
    };
    std::vector<Drawn> mDrawn;

    BoxFont()
    {
        mAscent = 10;
        mHeight = 10;
    }
    int StringWidth(const std::string& text) override { return 8 * (int)text.size(); }
    int CharWidth(char) override { return 8; }
    int CharWidthKern(char, char) override { return 8; }
    void DrawString(Lumo::Graphics* g, int x, int y, const std::string& text, const Lumo::Color& color,
                    const Lumo::Rect&) override
    {
        mDrawn.push_back({x, y, text, color});
        g->PushState();
        g->SetColor(color);
        g->FillRect(x, y - mAscent, StringWidth(text), mHeight);
        g->PopState();
    }
    Lumo::Font* Duplicate() override { return new BoxFont(*this); }
};

class PictureFixture : public QuestFixture {
protected:
    BoxFont mFont;
    Lumo::Font* mSavedFont = nullptr;

    void SetUp() override
    {
        QuestFixture::SetUp();
        mSavedFont = Lumo::FONT_DEFAULT;
        Lumo::FONT_DEFAULT = &mFont;
        mQuest->Reset();
    }
    void TearDown() override
    {
        Lumo::FONT_DEFAULT = mSavedFont;
        QuestFixture::TearDown();
    }

    // The value of an expression in the scene.
    double Value(const std::string& expression) { return mQuest->mEvaluator->Evaluate(expression); }
    // The messages the scripts posted since the last call (the scene's own
    // "scene_is_ready" left out).
    std::vector<std::string> Posted()
    {
        std::vector<std::string> posted = TakePosted();
        posted.erase(std::remove(posted.begin(), posted.end(), "scene_is_ready"), posted.end());
        return posted;
    }

    // A PNG of the quest folder whose pixel (x, y) is colour(x, y), 0xAARRGGBB.
    void WritePicture(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& colour)
    {
        std::vector<uint32_t> bits((size_t)w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                bits[(size_t)y * w + x] = colour(x, y);
        Lumo::ImageLib::Image picture;
        picture.mWidth = w;
        picture.mHeight = h;
        picture.mBits = bits.data(); // lent
        const bool written = Lumo::ImageLib::WritePNGImage(mWork.Join(std::string(kFolder) + name + ".png"), &picture);
        picture.mBits = nullptr;
        ASSERT_TRUE(written);
    }
    void WriteSolid(const std::string& name, int w, int h, uint32_t colour)
    {
        WritePicture(name, w, h, [colour](int, int) { return colour; });
    }
    // Writes a solid picture and loads it as an object of the same name.
    Lumo::QuestObject& LoadSolid(const std::string& name, int w, int h, uint32_t colour)
    {
        WriteSolid(name, w, h, colour);
        Exec("load " + name);
        return Obj(name);
    }
    Lumo::QuestObject& Obj(const std::string& name)
    {
        Lumo::QuestObject* object = mQuest->GetObjectRecord(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? *object : mQuest->mObjects[Lumo::kPlaceholderSlot];
    }
    // The expected colour when every channel of the actual one is within 3 of
    // it (drawing onto a clear picture may lose a level), else the actual one.
    static uint32_t Near(uint32_t actual, uint32_t expected)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = (int)((actual >> shift) & 0xFF), e = (int)((expected >> shift) & 0xFF);
            if (a - e > 3 || e - a > 3)
                return actual;
        }
        return expected;
    }
    static uint32_t Pixel(const Lumo::QuestObject& object, int x, int y)
    {
        auto* picture = dynamic_cast<Lumo::MemoryImage*>(object.mImage);
        if (!picture || x < 0 || y < 0 || x >= picture->mWidth || y >= picture->mHeight)
            return 0xDEADBEEF;
        return picture->GetBits()[(size_t)y * picture->mWidth + x];
    }
};

} // namespace QuestTest
