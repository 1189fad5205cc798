// Layered image-font data, read from a font descriptor file (or the older image plus
// metrics-text form) and shared, reference-counted, by the ImageFonts made from it.
#pragma once

#include "graphics/Color.h"
#include "graphics/DescParser.h"
#include "graphics/Point.h"
#include "graphics/Rect.h"
#include "graphics/SharedImageHandle.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace Lumo {

class FontData;
class Image;
class LumoAppBase;

struct FontGlyph {
    Rect mImageRect;                  // the glyph's pixels in the layer image
    Point mOffset;                    // added to the pen position when drawing
    int8_t mKerningOffsets[256] = {}; // extra advance when the indexed character follows
    int32_t mWidth = 0;               // advance
    int32_t mOrder = 0;               // drawing order, added to the layer's base order
};

class FontLayer {
public:
    FontData* mFontData = nullptr;
    std::vector<std::string> mRequiredTags; // upper case
    std::vector<std::string> mExcludedTags; // upper case
    FontGlyph mCharData[256];
    Color mColorMult = Color::White;
    Color mColorAdd = Color(0, 0, 0, 0);
    SharedImageHandle mImage;
    int32_t mDrawMode = -1; // -1: the draw mode of the Graphics
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    int32_t mSpacing = 0;
    int32_t mMinPointSize = -1;
    int32_t mMaxPointSize = -1;
    int32_t mPointSize = 0; // size the glyphs are drawn at; 0: any
    int32_t mAscent = 0;
    int32_t mAscentPadding = 0;
    int32_t mHeight = 0;        // 0: use mDefaultHeight
    int32_t mDefaultHeight = 0; // tallest glyph rectangle plus its y offset
    int32_t mLineSpacingOffset = 0;
    int32_t mBaseOrder = 0;

    explicit FontLayer(FontData* owner) : mFontData(owner) {}
    // Copies every field; the image handle is shared.
    FontLayer(const FontLayer& other) = default;
    FontLayer& operator=(const FontLayer& other) = default;
};

class FontData : public DescParser {
public:
    bool mInitialized = false;
    int32_t mRefCount = 0;
    LumoAppBase* mApp = nullptr;
    int32_t mDefaultPointSize = 0;
    uint8_t mCharMap[256];
    std::list<FontLayer> mFontLayerList;             // creation order
    std::map<std::string, FontLayer*> mFontLayerMap; // upper-cased names
    std::string mSourceFile;
    std::string mFontErrorHeader;

    FontData();
    ~FontData() override;

    void AddRef();
    // Deletes the object when the last holder lets go.
    void Release();

    // False when already loaded; otherwise reads the descriptor and returns true:
    // the outcome is mInitialized.
    bool Load(LumoAppBase* app, const std::string& path);
    // The older form: one image of glyphs side by side and a text file of the space
    // width, the ascent and character/width pairs, read from disk.
    bool LoadFromMetricsFile(Image* image, const std::string& path);

    bool Error(const std::string& text) override;
    bool HandleCommand(const ListDataElement& params) override;

private:
    bool GetLayer(const DataElement* element, FontLayer** out);
    bool GetInt(const DataElement* element, int* out);
    bool GetColor(const DataElement* element, Color* out);
    bool GetStrings(const DataElement* element, std::vector<std::string>* out);
    bool GetInts(const DataElement* element, std::vector<int>* out);
    // Lists of int lists, each of exactly `count` numbers; a wrong entry is marked.
    bool GetIntTuples(const DataElement* element, int count, std::vector<std::vector<int>>* out,
                      std::vector<bool>* valid);
    bool CheckPairs(const std::vector<std::string>& chars, size_t valueCount, size_t charLength, bool badValue);
    FontLayer* AddLayer(const std::string& name, const FontLayer* source);
};

} // namespace Lumo
