// The sign tracing location: a writing desk, the paper board the pen writes
// on, a see-through drawing area (the game paints the ink into it), two signs
// to trace (a pure black line inside a coloured band on pure white paper: the
// game tells the three apart by their exact colours), the ink brush, the pen
// with its tip at the bottom left, and the big dot.
#include "Sample.h"

#include <vector>

namespace Sample {

namespace {

constexpr int kPatternW = 240;
constexpr int kPatternH = 160;
constexpr Rgba kBand = RGB(255, 214, 150);

Canvas Desk(Output& out)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(128, 92, 62), RGB(86, 58, 36));
    Random random(7101);
    for (int i = 0; i < 90; i++) {
        const double y = random.Unit() * 600;
        c.Line(0, y, 800, y + random.Signed() * 8, 1 + random.Unit() * 2, RGB(70, 46, 28, 60));
    }
    c.Text(out.Bold(), 26, 400, 110, "Trace the sign with the pen", kPaper, 0);
    return c;
}

// The board: a cream sheet with a frame, the drawing area in its middle.
Canvas Board()
{
    Canvas c(340, 240);
    c.FillRoundRect(0, 0, 340, 240, 12, kWood);
    c.FillRoundRect(8, 8, 324, 224, 8, kPaper);
    c.RoundRectOutline(18, 18, 304, 204, 4, 2, kPaperDark);
    return c;
}

// A sign: the band first, the black line over it, each a chain of strokes
// with round ends; the paper stays pure white.
Canvas Pattern(const std::vector<Point>& line)
{
    Canvas c(kPatternW, kPatternH, kWhite);
    for (size_t i = 1; i < line.size(); i++)
        c.Line(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y, 20, kBand);
    for (size_t i = 1; i < line.size(); i++)
        c.Line(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y, 6, kBlack);
    return c;
}

Canvas Pen()
{
    Canvas c(32, 32);
    c.Line(6, 26, 28, 4, 6, RGB(40, 70, 140));
    c.Line(25, 7, 29, 3, 6, RGB(200, 200, 210));
    c.FillPolygon({{2, 30}, {4, 22}, {10, 28}}, RGB(60, 50, 40));
    return c;
}

} // namespace

void WriteSignPictures(Output& out)
{
    const std::string sign = "quests/mg_sign/";
    out.Png(sign + "sign_bg.png", Desk(out));
    out.Png(sign + "window_sign.png", Board());
    out.Png(sign + "DRAW_ZONE.png", Canvas(300, 200));
    // A roof and a zigzag, in the sign's own pixels.
    out.Png(sign + "SIGN_PAT_01.png", Pattern({{30, 120}, {120, 40}, {210, 120}}));
    out.Png(sign + "SIGN_PAT_02.png", Pattern({{40, 130}, {40, 30}, {200, 130}, {200, 30}}));
    Canvas brush(6, 6);
    brush.FillEllipse(3, 3, 3, 3, RGB(20, 30, 80));
    out.Png(sign + "SIGN_BRUSH.png", brush);
    out.Png(sign + "CURSOR_PEN.png", Pen());
    Canvas dot(12, 12);
    dot.FillEllipse(6, 6, 6, 6, kRed);
    out.Png(sign + "SIGN_DOT_BIG.png", dot);
}

} // namespace Sample
