// The two token-matching locations. Match-three: a wooden tray, the net of
// every cell (a 5 x 5 board on a 50 pixel grid), four kinds of token and the
// hint arrow. Sliding lines: a slate, the nets of a 4 x 4 board laid on the
// diagonals, four kinds of token, the frame drawn over the board and the
// highlight disc under a dragged token.
#include "Sample.h"

namespace Sample {

namespace {

const std::string kMatch3Folder = "quests/mg_match3/";
const std::string kSquidgeFolder = "quests/mg_squidge/";

// The kinds' flat colours (their centres are these exactly).
constexpr Rgba kTokenColours[4] = {RGB(220, 40, 40), RGB(40, 180, 60), RGB(40, 80, 220), RGB(240, 200, 30)};

Canvas Tray()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(60, 80, 70), RGB(30, 44, 38));
    c.FillRoundRect(262, 126, 276, 276, 14, kWoodDark);
    c.FillRoundRect(268, 132, 264, 264, 10, kWood);
    return c;
}

Canvas Net()
{
    Canvas c(48, 48);
    c.FillRoundRect(0, 0, 48, 48, 6, RGB(200, 190, 160, 200));
    c.RoundRectOutline(1, 1, 46, 46, 6, 2, kInk);
    for (int k = 8; k < 48; k += 10) {
        c.Line(k, 2, k, 46, 1, RGB(120, 100, 70, 160));
        c.Line(2, k, 46, k, 1, RGB(120, 100, 70, 160));
    }
    return c;
}

// A gem 42 x 30 with a flat centre and a dark rim.
Canvas Token(Rgba colour)
{
    Canvas c(42, 30);
    c.FillRoundRect(0, 0, 42, 30, 9, Mix(colour, kBlack, 0.45));
    c.FillRoundRect(3, 3, 36, 24, 7, colour);
    c.FillEllipse(12, 9, 5, 3, Mix(colour, kWhite, 0.6));
    return c;
}

Canvas HintArrow()
{
    Canvas c(16, 16);
    c.FillPolygon({{8, 16}, {0, 6}, {5, 6}, {5, 0}, {11, 0}, {11, 6}, {16, 6}}, kGold);
    return c;
}

Canvas Slate()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(44, 48, 66), RGB(24, 26, 40));
    c.FillPolygon({{180, 300}, {410, 130}, {640, 300}, {410, 470}}, RGB(70, 76, 100));
    return c;
}

Canvas Diamond()
{
    Canvas c(48, 48);
    c.FillPolygon({{0, 24}, {24, 2}, {48, 24}, {24, 46}}, RGB(180, 190, 220, 200));
    c.Line(0, 24, 24, 2, 2, kInk);
    c.Line(24, 2, 48, 24, 2, kInk);
    c.Line(48, 24, 24, 46, 2, kInk);
    c.Line(24, 46, 0, 24, 2, kInk);
    return c;
}

// Clear inside, a dark frame round the screen's edge.
// The frame over the sliding lines' board; the game draws it over the scene,
// so it carries the way back on its top edge.
Canvas Mask(Face& face)
{
    Canvas c(800, 600);
    c.FillRect(0, 0, 800, 24, RGB(16, 16, 24));
    c.FillRect(0, 576, 800, 24, RGB(16, 16, 24));
    c.FillRect(0, 0, 24, 600, RGB(16, 16, 24));
    c.FillRect(776, 0, 24, 600, RGB(16, 16, 24));
    c.RoundRectOutline(24, 24, 752, 552, 8, 3, kGold);
    PaintWayBack(c, face);
    return c;
}

Canvas Highlight()
{
    Canvas c(48, 48);
    c.Glow(24, 24, 24, 24, RGB(255, 250, 200, 140));
    return c;
}

} // namespace

void WriteMatchPictures(Output& out)
{
    out.Png(kMatch3Folder + "match3_bg.png", Tray());
    out.Png(kMatch3Folder + "MG_net.png", Net());
    for (int k = 0; k < 4; k++)
        out.Png(kMatch3Folder + "MG_token_" + std::to_string(k + 1) + ".png", Token(kTokenColours[k]));
    out.Png(kMatch3Folder + "MG_MATCH3_HINT.png", HintArrow());

    out.Png(kSquidgeFolder + "squidge_bg.png", Slate());
    out.Png(kSquidgeFolder + "MG_net.png", Diamond());
    for (int k = 0; k < 4; k++)
        out.Png(kSquidgeFolder + "MG_token_" + std::to_string(k + 1) + ".png", Token(kTokenColours[k]));
    out.Png(kSquidgeFolder + "MG_mask.png", Mask(out.Regular()));
    out.Png(kSquidgeFolder + "MG_HL.png", Highlight());
}

} // namespace Sample
