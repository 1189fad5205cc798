// A font with fixed metrics for widget tests: every character is 8 pixels wide
// (the tilde 0, as a character the font cannot show), ascent 10, height 14. A character
// is drawn as a 6 by 10 box above the baseline, so pixel probes can tell text apart.
#pragma once

#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Lumo {

class FakeFont : public Font {
public:
    int mCharWidth;

    explicit FakeFont(int charWidth = 8) : mCharWidth(charWidth)
    {
        mAscent = 10;
        mHeight = 14;
    }
    int CharWidth(char ch) override { return ch == '~' ? 0 : mCharWidth; }
    int StringWidth(const std::string& text) override
    {
        int w = 0;
        for (char c : text)
            w += CharWidth(c);
        return w;
    }
    void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color, const Rect&) override
    {
        Color saved = g->GetColor();
        g->SetColor(color);
        for (char c : text) {
            g->FillRect(x, y - mAscent, 6, mAscent);
            x += CharWidth(c);
        }
        g->SetColor(saved);
    }
    Font* Duplicate() override { return new FakeFont(*this); }
};

} // namespace Lumo
