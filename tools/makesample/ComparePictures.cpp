// The comparison location: two pictures of a cottage garden for the halves of
// the screen, the right one with three small differences (a bird in the sky,
// a lit window, a red flower by the fence), the three patches of the right
// picture that hold them (laid exactly over it, so they take the clicks), the
// ring that marks a difference found, and the desk behind both. All in the
// location's quest folder. The sun stands in the middle of each picture, where
// the scene's darker edges fall alike on both.
#include "Sample.h"

namespace Sample {

namespace {

const std::string kFolder = "quests/mg_compare/";
constexpr int kWidth = 380;
constexpr int kHeight = 480;

struct Patch {
    const char* name;
    int x, y, w, h; // in the picture
};

// The three differences; their patches are cut from the right picture.
constexpr Patch kPatches[] = {{"diff01", 48, 46, 52, 36}, {"diff02", 212, 244, 44, 44}, {"diff03", 282, 380, 44, 48}};

Canvas Garden(bool changed)
{
    Canvas c(kWidth, kHeight);
    c.VerticalGradient(0, 0, kWidth, 300, RGB(150, 200, 236), RGB(214, 234, 244));
    c.FillEllipse(190, 70, 34, 34, RGB(250, 214, 90));
    Random random(5101);
    for (int i = 0; i < 5; i++)
        c.FillEllipse(40 + random.Unit() * 300, 120 + random.Unit() * 60, 36, 12, RGB(255, 255, 255, 200));
    c.FillPolygon({{0, 300}, {120, 250}, {260, 280}, {380, 240}, {380, 480}, {0, 480}}, RGB(96, 160, 80));
    c.VerticalGradient(0, 330, kWidth, 150, RGB(110, 170, 90), RGB(70, 120, 60));
    // The cottage with its roof, door and window.
    c.FillRect(190, 220, 110, 100, RGB(226, 208, 176));
    c.FillPolygon({{180, 222}, {245, 170}, {310, 222}}, kRed);
    c.FillRect(272, 270, 20, 50, kWood);
    c.FillRect(220, 252, 28, 28, changed ? RGB(250, 220, 110) : RGB(90, 120, 150));
    c.Line(234, 252, 234, 280, 3, kWoodDark);
    c.Line(220, 266, 248, 266, 3, kWoodDark);
    // A tree on the left and the fence along the front.
    c.FillRect(70, 260, 16, 90, kWoodDark);
    c.FillEllipse(78, 240, 52, 44, RGB(60, 120, 56));
    for (int x = 10; x < kWidth; x += 30)
        c.FillRect(x, 400, 10, 50, RGB(240, 236, 224));
    c.FillRect(0, 412, kWidth, 8, RGB(240, 236, 224));
    c.FillRect(0, 432, kWidth, 8, RGB(240, 236, 224));
    if (changed) {
        // A bird in the sky, the lit window above, and a red flower by the fence.
        c.Line(58, 66, 74, 58, 3, kInk);
        c.Line(74, 58, 90, 66, 3, kInk);
        c.Line(300, 424, 304, 396, 3, RGB(40, 110, 40));
        c.FillEllipse(304, 394, 10, 10, RGB(214, 40, 40));
        c.FillEllipse(304, 394, 4, 4, kGold);
    }
    c.RoundRectOutline(1, 1, kWidth - 2, kHeight - 2, 4, 2, kInk);
    return c;
}

Canvas Cut(const Canvas& from, const Patch& p)
{
    Canvas c(p.w, p.h);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            c.Set(x, y, from.At(p.x + x, p.y + y));
    return c;
}

// A ring round a difference found, wide enough for the largest patch.
Canvas Mark()
{
    Canvas c(64, 64);
    c.Ring(32, 32, 28, 5, RGB(255, 255, 255, 200));
    c.Ring(32, 32, 28, 3, RGB(224, 30, 30));
    return c;
}

Canvas Desk()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, kWoodDark, kWood);
    DrawPaperSheet(c, 4, 24, 392, 492, 5102);
    DrawPaperSheet(c, 404, 24, 392, 492, 5103);
    return c;
}

} // namespace

void WriteComparePictures(Output& out)
{
    out.Png(kFolder + "compare_bg.png", Desk());
    out.Png(kFolder + "compare_left.png", Garden(false));
    const Canvas right = Garden(true);
    out.Png(kFolder + "compare_right.png", right);
    for (const Patch& p : kPatches)
        out.Png(kFolder + p.name + ".png", Cut(right, p));
    out.Png(kFolder + "compare_mark.png", Mark());
}

} // namespace Sample
