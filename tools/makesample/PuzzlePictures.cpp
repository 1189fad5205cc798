// The jigsaw location: a 200 x 200 picture of a lighthouse on its rock cut
// into four 100 x 100 pieces (top-left, top-right, bottom-left,
// bottom-right), a soft shadow for each, the gold frame laid over the
// finished picture, and the table the pieces are scattered on.
#include "Sample.h"

namespace Sample {

namespace {

const std::string kFolder = "quests/mg_puzzle/";
constexpr int kSize = 200;
constexpr int kPiece = 100;

Canvas Lighthouse()
{
    Canvas c(kSize, kSize);
    c.VerticalGradient(0, 0, kSize, 120, RGB(90, 150, 210), RGB(200, 226, 240));
    c.FillEllipse(160, 40, 18, 18, RGB(252, 220, 110));
    c.FillEllipse(50, 50, 26, 8, RGB(255, 255, 255, 210));
    c.FillEllipse(120, 80, 20, 6, RGB(255, 255, 255, 190));
    // The sea with its waves, the rock and the tower with its stripes.
    c.VerticalGradient(0, 120, kSize, 80, RGB(40, 110, 160), RGB(20, 60, 110));
    for (int y = 132; y < kSize; y += 14)
        for (int x = (y / 14) % 2 * 12; x < kSize; x += 24)
            c.Line(x, y, x + 10, y - 3, 2, RGB(170, 210, 230));
    c.FillPolygon({{40, 200}, {60, 150}, {110, 138}, {150, 160}, {170, 200}}, RGB(110, 100, 92));
    c.FillPolygon({{88, 148}, {96, 60}, {124, 60}, {132, 148}}, kWhite);
    for (int k = 0; k < 3; k++) {
        const double top = 72 + k * 26, bottom = top + 12;
        const double leftTop = 96 - (top - 60) * 8 / 88, leftBottom = 96 - (bottom - 60) * 8 / 88;
        c.FillPolygon({{leftTop, top}, {220 - leftTop, top}, {220 - leftBottom, bottom}, {leftBottom, bottom}}, kRed);
    }
    c.FillRect(94, 44, 32, 16, RGB(250, 236, 150));
    c.FillPolygon({{90, 46}, {110, 30}, {130, 46}}, kRed);
    c.Glow(110, 52, 40, 26, RGB(255, 240, 170, 120));
    return c;
}

// One quarter of the picture, with a fine rim that shows where it was cut.
Canvas PieceOf(const Canvas& whole, int left, int top)
{
    Canvas c(kPiece, kPiece);
    c.Shade(0, 0, kPiece, kPiece, [&](int x, int y) { return whole.At(left + x, top + y); });
    c.ShadeOver(0, 0, kPiece, kPiece, [](int x, int y) {
        const bool rim = x == 0 || y == 0 || x == kPiece - 1 || y == kPiece - 1;
        return rim ? RGB(40, 30, 20, 90) : RGB(0, 0, 0, 0);
    });
    return c;
}

Canvas Shadow()
{
    Canvas c(kPiece, kPiece);
    c.FillRoundRect(2, 2, kPiece - 4, kPiece - 4, 6, RGB(0, 0, 0, 96));
    return c;
}

// A gold frame with a clear middle, as large as the finished picture.
Canvas ReadyFrame()
{
    Canvas c(kSize, kSize);
    c.RoundRectOutline(1, 1, kSize - 2, kSize - 2, 4, 6, kGold);
    c.RoundRectOutline(6, 6, kSize - 12, kSize - 12, 2, 1, Mix(kGold, kBlack, 0.4));
    for (const Point& p : {Point{8, 8}, Point{192, 8}, Point{8, 192}, Point{192, 192}})
        c.FillEllipse(p.x, p.y, 6, 6, Mix(kGold, kWhite, 0.4));
    return c;
}

// A green baize on the wooden table.
Canvas Table()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, kWood, kWoodDark);
    c.FillRoundRect(20, 20, 760, 560, 18, RGB(40, 96, 64));
    c.RoundRectOutline(20, 20, 760, 560, 18, 3, kGold);
    return c;
}

} // namespace

void WritePuzzlePictures(Output& out)
{
    const Canvas whole = Lighthouse();
    for (int i = 0; i < 4; i++) {
        out.Png(kFolder + "MG_p_" + std::to_string(i + 1) + ".png", PieceOf(whole, i % 2 * kPiece, i / 2 * kPiece));
        out.Png(kFolder + "MG_s_" + std::to_string(i + 1) + ".png", Shadow());
    }
    out.Png(kFolder + "MG_ready.png", ReadyFrame());
    out.Png(kFolder + "puzzle_bg.png", Table());
}

} // namespace Sample
