// The group "Common" pictures: the desk, the page-edge overlay, the cursors and
// the missing-picture placeholder.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

const char* const kFolder = "images/interface/";

Canvas Desk()
{
    Canvas c(800, 600);
    // The fixed seed gives the same two phases, and so the same grain, on every run.
    Random random(12);
    double p1 = random.Unit() * 6.28, p2 = random.Unit() * 6.28;
    // Planks 150 pixels high with a soft grain running along them.
    c.Shade(0, 0, 800, 600, [&](int x, int y) {
        int plank = y / 150;
        double v = (y % 150) / 150.0;
        // The phase changes slowly along x and quickly with v, which stretches the streaks along
        // the plank; the plank terms make neighbouring planks differ.
        double grain = std::sin(p1 + plank * 1.7 + x * 0.012 + std::sin(p2 + x * 0.004 + plank) * 3.0 + v * 9.0);
        // The grain keeps shade between 0.1 and 0.6. The seam's 0.4 lifts it to 1.0 at most, still
        // within Mix's range; it darkens the first three rows and the last two of a plank.
        double shade = 0.35 + 0.25 * grain + (v < 0.02 || v > 0.98 ? 0.4 : 0.0);
        return Mix(kWood, kWoodDark, shade);
    });
    return c;
}

// Stacked page edges along the bottom and the outer sides; the rest is clear.
Canvas PageEdges()
{
    const int w = 767, h = 588;
    Canvas c(w, h);
    for (int i = 0; i < 4; i++) {
        Rgba edge = Mix(kPaperDark, kInk, 0.15 + i * 0.1);
        // The strips are 2 high and 2 apart, so they touch. Each lower one ends 2 pixels further
        // in at its outer side, while both halves meet at w / 2.
        c.FillRect(6 + i * 2, h - 10 + i * 2, w / 2 - 6 - i * 2, 2, edge);
        c.FillRect(w / 2, h - 10 + i * 2, w / 2 - 6 - i * 2, 2, edge);
        c.FillRect(i * 2, 8 + i, 2, h - 16 - i, edge);
        c.FillRect(w - 2 - i * 2, 8 + i, 2, h - 16 - i, edge);
    }
    // The shadow of the fold over the page underneath.
    c.ShadeOver(w / 2 - 14, 0, 28, h, [&](int x, int) {
        // 0 at the fold and 1 at the strip's left edge: x 383 gives alpha 60 and x 369 gives 0, so
        // the shadow fades out without a visible border.
        double d = std::fabs(x + 0.5 - w / 2.0) / 14.0;
        return WithAlpha(kInk, int(60 * (1 - d) * (1 - d)));
    });
    return c;
}

Canvas Arrow(Rgba fill)
{
    Canvas c(32, 32);
    std::vector<Point> shape = {{2, 2}, {2, 24}, {8, 18}, {13, 28}, {17, 26}, {12, 17}, {20, 17}};
    // The black shape shows as an outline round the smaller one filled over it.
    c.FillPolygon(shape, kBlack);
    std::vector<Point> inner = {{4, 6}, {4, 20}, {8.5, 15.5}, {13.5, 25}, {14.5, 24.5}, {9.5, 15}, {15.5, 15}};
    c.FillPolygon(inner, fill);
    return c;
}

Canvas Loupe(Rgba glass, double handleAngle)
{
    Canvas c(32, 32);
    // The handle starts on the rim, not at the centre, because the glass is translucent and would
    // let it show through. The ring, drawn later, covers the joint.
    double hx = 13 + std::cos(handleAngle) * 10, hy = 13 + std::sin(handleAngle) * 10;
    c.Line(hx, hy, 13 + std::cos(handleAngle) * 18, 13 + std::sin(handleAngle) * 18, 5, kWoodDark);
    c.FillEllipse(13, 13, 10, 10, glass);
    c.Ring(13, 13, 10, 3, kGold);
    c.Line(8, 9, 11, 6, 2, WithAlpha(kWhite, 200));
    return c;
}

Canvas Finger()
{
    Canvas c(32, 32);
    c.FillRoundRect(9, 1, 7, 18, 3.5, kBlack);
    c.FillRoundRect(7, 12, 20, 18, 6, kBlack);
    // Both white parts come after both black ones, so finger and hand merge with no line between
    // them.
    c.FillRoundRect(10, 2.5, 4, 16, 2, kWhite);
    c.FillRoundRect(8.5, 13.5, 17, 15, 5, kWhite);
    for (int i = 0; i < 3; i++)
        c.Line(15 + i * 4, 14, 15 + i * 4, 19, 1, kBlack);
    return c;
}

Canvas Hourglass()
{
    Canvas c(32, 32);
    c.FillRect(7, 2, 18, 3, kWoodDark);
    c.FillRect(7, 27, 18, 3, kWoodDark);
    c.FillPolygon({{9, 5}, {23, 5}, {17, 16}, {23, 27}, {9, 27}, {15, 16}}, RGB(220, 230, 240, 220));
    c.FillPolygon({{11, 7}, {21, 7}, {16, 14}}, kGold);
    c.FillPolygon({{16, 20}, {21, 26}, {11, 26}}, kGold);
    return c;
}

Canvas Copy()
{
    Canvas c = Arrow(kWhite);
    // The badge covers the arrow's lower right; the white square, one pixel smaller on each side,
    // leaves a black frame round the plus.
    c.FillRect(18, 18, 12, 12, kBlack);
    c.FillRect(19, 19, 10, 10, kWhite);
    c.Line(24, 20, 24, 28, 2, kBlack);
    c.Line(20, 24, 28, 24, 2, kBlack);
    return c;
}

Canvas Missing()
{
    Canvas c(64, 64);
    c.Shade(0, 0, 64, 64, [](int x, int y) { return ((x / 8) + (y / 8)) % 2 ? RGB(255, 0, 255) : RGB(0, 0, 0); });
    return c;
}

} // namespace

void WriteCommonPictures(Output& out)
{
    std::string f = kFolder;
    out.Png(f + "bgtile.png", Desk());
    out.Png(f + "pages.png", PageEdges());
    out.Png(f + "cur_arrow.png", Arrow(kWhite));
    out.Png(f + "cur_pointer.png", Arrow(kGold));
    out.Png(f + "cur_copy.png", Copy());
    out.Png(f + "cur_loupe.png", Loupe(RGB(190, 220, 240, 120), 0.8));
    out.Png(f + "cur_loupe_real.png", Loupe(RGB(160, 240, 200, 150), 0.8));
    out.Png(f + "cur_finger.png", Finger());
    out.Png(f + "cur_hourglass.png", Hourglass());
    // The animated magnifier: its handle goes once round in eight cels.
    out.Png(f + "cur_loupe_ani.png", Cels(8, 32, 32, [](Canvas& c, int cel, int left) {
                // Steps of an eighth of a turn: cel 7 stops one step short of cel 0, so the loop
                // has no repeated frame. Loupe draws at fixed coordinates, so each cel is made on
                // its own canvas and pasted at left.
                c.Paste(Loupe(RGB(190, 220, 240, 120), 0.8 + cel * 3.14159265 / 4), left, 0);
            }));
    out.Png("images/404.png", Missing());
}

} // namespace Sample
