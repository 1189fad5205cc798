// A font of the system's text service (the GDI stand-in): a face, point size and style,
// drawn with GDI straight onto a surface image, or elsewhere through two off-screen
// bitmaps into a coloured, alpha-blended image.
#pragma once

#include "graphics/Font.h"
#include "platform/video/gdi.h"

#include <string>

namespace Lumo {

class LumoAppBase;
class DDImage;

class SysFont : public Font {
public:
    HFONT mHFont = nullptr;       // owned
    LumoAppBase* mApp = nullptr;  // whose main window's context measures text
    bool mDrawShadow = false;     // a black copy one pixel right and down first
    bool mSimulateBold = false;   // every pass again one pixel to the right

    // On the global application, ANSI characters, 96 pixels per inch.
    SysFont(const std::string& face, int pointSize, bool bold = false, bool italic = false, bool underline = false);
    // Plain style at the screen's vertical resolution.
    SysFont(LumoAppBase* app, const std::string& face, int pointSize, int charSet);
    ~SysFont() override;

    int StringWidth(const std::string& text) override;
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                    const Rect& clip) override;
    // Same face and size; the shadow and bold switches are not copied.
    Font* Duplicate() override;

private:
    SysFont(const SysFont& other, HFONT font);
    void Init(LumoAppBase* app, const std::string& face, int pointSize, int pixelsPerInch, bool bold, bool italic,
              bool underline, int charSet);
    // The shadow, text and simulated-bold passes with (x, y) the top-left of the text.
    void DrawPasses(HDC dc, int x, int y, const std::string& text, COLORREF textColor);
    void DrawOnSurface(Graphics* g, DDImage* dest, int x, int y, const std::string& text, const Color& color,
                       const Rect& clip);
};

} // namespace Lumo
