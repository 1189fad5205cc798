// A font drawn from layered glyph images described by FontData. For its point size,
// scale and tags it picks the layers that take part, scales their glyph images when
// needed, and draws a string as one image per character and layer, in the order of
// each glyph's drawing order across the whole string.
#pragma once

#include "graphics/Font.h"
#include "graphics/Rect.h"

#include <list>
#include <string>
#include <vector>

namespace Lumo {

class FontData;
class FontLayer;
class Image;
class LumoAppBase;

class ActiveFontLayer {
public:
    FontLayer* mBaseLayer = nullptr;
    Image* mScaledImage = nullptr;
    bool mOwnsImage = false;
    Rect mScaledCharImageRects[256];

    ActiveFontLayer() = default;
    // An owned image is copied, a borrowed one shared.
    ActiveFontLayer(const ActiveFontLayer& other);
    ActiveFontLayer& operator=(const ActiveFontLayer&) = delete;
    virtual ~ActiveFontLayer();
};

class ImageFont : public Font {
public:
    // Most glyph draws one string may queue (characters x active layers).
    static constexpr int kMaxRenderCommands = 4096;

    FontData* mFontData = nullptr; // one counted reference
    int32_t mPointSize = 0;
    std::vector<std::string> mTagVector; // upper case
    bool mActiveListValid = true;
    std::list<ActiveFontLayer> mActiveLayerList;
    double mScale = 1.0;
    bool mForceScaledImagesWhite = false;

    // From a font descriptor file.
    ImageFont(LumoAppBase* app, const std::string& descriptorPath);
    // The older form: one glyph image and a metrics text file.
    ImageFont(Image* image, const std::string& metricsPath);
    // Shares the font data.
    ImageFont(const ImageFont& other);
    ImageFont& operator=(const ImageFont&) = delete;
    ~ImageFont() override;

    int StringWidth(const std::string& text) override;
    int CharWidth(char ch) override;
    int CharWidthKern(char ch, char prevChar) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clip) override;
    Font* Duplicate() override;

    virtual void GenerateActiveLayers();
    // y is the baseline. rects, when given, receives each queued glyph's place and
    // size; width, when given, the advance of the whole string.
    virtual void DrawStringLayered(Graphics* g, int x, int y, const std::string& text, const Color& color,
                                   std::vector<Rect>* rects, int* width);
    virtual void SetPointSize(int pointSize);
    virtual int GetPointSize();
    virtual void SetScale(double scale);
    virtual int GetDefaultPointSize();
    // Tags are stored upper-cased; HasTag compares the text as given.
    virtual bool AddTag(const std::string& tag);
    virtual bool RemoveTag(const std::string& tag);
    virtual bool HasTag(const std::string& tag);
    // The descriptor's define of that name as text, or "".
    virtual std::string GetDefine(const std::string& name);
    // Regenerates the active layers when settings changed.
    virtual void Prepare();
};

} // namespace Lumo
