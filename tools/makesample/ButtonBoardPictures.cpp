// The button board's location: a wooden tray with a 5 x 5 grid of dark
// sockets, the lit button that a socket shows when it is attacked or lit, a
// queen, and twelve pair symbols (the first of them is the queen).
#include "Sample.h"

#include <cmath>
#include <cstdio>

namespace Sample {

namespace {

const std::string kFolder = "quests/mg_buttons/";

// The grid the init script sets: left, top, button size and gap.
constexpr int kLeft = 272;
constexpr int kTop = 172;
constexpr int kButton = 48;
constexpr int kGap = 4;
constexpr int kSide = 5;

Canvas Tray()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, kWood, kWoodDark);
    const int span = kSide * (kButton + kGap) - kGap;
    c.FillRoundRect(kLeft - 20, kTop - 20, span + 40, span + 40, 14, kWoodDark);
    c.RoundRectOutline(kLeft - 20, kTop - 20, span + 40, span + 40, 14, 3, kGold);
    for (int row = 0; row < kSide; row++)
        for (int column = 0; column < kSide; column++)
            c.FillRoundRect(kLeft + column * (kButton + kGap), kTop + row * (kButton + kGap), kButton, kButton, 8,
                            RGB(40, 28, 18));
    return c;
}

Canvas LitButton()
{
    Canvas c(kButton, kButton);
    c.FillRoundRect(0, 0, kButton, kButton, 8, kGold);
    c.Glow(24, 24, 20, 20, RGB(255, 250, 210, 200));
    c.RoundRectOutline(0, 0, kButton, kButton, 8, 2, kWoodDark);
    return c;
}

// A regular polygon of n corners (a disc for n 0) on a plate of the colour.
Canvas Symbol(int corners, Rgba plate, Rgba mark)
{
    Canvas c(kButton, kButton);
    c.FillRoundRect(0, 0, kButton, kButton, 8, plate);
    if (corners == 0) {
        c.FillEllipse(24, 24, 13, 13, mark);
    } else {
        std::vector<Point> points;
        for (int k = 0; k < corners; k++) {
            const double a = -3.14159265358979 / 2 + k * 2 * 3.14159265358979 / corners;
            points.push_back({24 + std::cos(a) * 16, 24 + std::sin(a) * 16});
        }
        c.FillPolygon(points, mark);
    }
    c.RoundRectOutline(0, 0, kButton, kButton, 8, 2, kWoodDark);
    return c;
}

Canvas Queen()
{
    Canvas c(kButton, kButton);
    c.FillRoundRect(0, 0, kButton, kButton, 8, kPaper);
    c.FillPolygon({{10, 36}, {8, 14}, {17, 26}, {24, 10}, {31, 26}, {40, 14}, {38, 36}}, kRed);
    c.FillRect(10, 36, 28, 5, kRed);
    for (double x : {8.0, 24.0, 40.0})
        c.FillEllipse(x, x == 24.0 ? 9 : 13, 3, 3, kGold);
    c.RoundRectOutline(0, 0, kButton, kButton, 8, 2, kWoodDark);
    return c;
}

} // namespace

void WriteButtonBoardPictures(Output& out)
{
    out.Png(kFolder + "buttons_bg.png", Tray());
    out.Png(kFolder + "STATE_A_OBJ.png", LitButton());
    out.Png(kFolder + "STATE_P_01_OBJ.png", Queen());
    const Rgba marks[] = {kTeal, kRed, RGB(60, 120, 40), RGB(110, 60, 150), kInk, RGB(30, 90, 170)};
    for (int n = 2; n <= 12; n++) {
        const int shape = (n - 2) % 6;                  // disc, then 3 to 7 corners
        const Rgba plate = n <= 7 ? kPaper : kPaperDark; // the second six on a darker plate
        char name[32];
        std::snprintf(name, sizeof name, "STATE_P_%.2d_OBJ.png", n);
        out.Png(kFolder + name, Symbol(shape == 0 ? 0 : shape + 2, plate, marks[(n - 2 + n / 8) % 6]));
    }
}

} // namespace Sample
