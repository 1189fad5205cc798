// The sliced-picture location: a 240 x 180 picture of hills under a sun, laid
// out as nine numbered 80 x 60 panes (three rows of three, as the game slices
// it, so that no tile shows a cut number), a 30 x 30 frame of nine 10 x 10
// cels drawn around the chosen tile, and the table with the wooden tray the
// puzzle lies in.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

const std::string kFolder = "quests/mg_memento/";

Canvas Picture(Face& face)
{
    Canvas c(240, 180);
    c.VerticalGradient(0, 0, 240, 180, RGB(120, 180, 230), RGB(250, 230, 190));
    c.FillEllipse(190, 40, 24, 24, RGB(250, 210, 80));
    c.FillEllipse(60, 190, 110, 70, RGB(80, 150, 70));
    c.FillEllipse(200, 200, 100, 60, RGB(60, 120, 60));
    c.FillRect(108, 104, 24, 30, kWood);
    c.FillPolygon({{100, 104}, {120, 84}, {140, 104}}, kRed);
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++) {
            const int x = column * 80, y = row * 60;
            c.RoundRectOutline(x + 1, y + 1, 78, 58, 4, 2, WithAlpha(kWhite, 160));
            c.FillEllipse(x + 14, y + 14, 10, 10, WithAlpha(kInk, 170));
            c.Text(face, 14, x + 14, y + 19, std::to_string(row * 3 + column + 1), kWhite, 0);
        }
    return c;
}

Canvas Frame()
{
    Canvas c(30, 30);
    c.RoundRectOutline(1, 1, 28, 28, 6, 4, kGold);
    c.RoundRectOutline(3, 3, 24, 24, 4, 1, WithAlpha(kWhite, 200));
    return c;
}

// The room the puzzle lies in: a wall above a wide table, and on the table in
// the middle the wooden tray the picture is laid in (its inside at 280, 170,
// where the game's offset puts the tiles), with a paper card under the tray
// for the line that says what to do.
Canvas Table(Output& out)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 120, RGB(96, 120, 130), RGB(70, 90, 100));
    c.VerticalGradient(0, 120, 800, 480, kWood, kWoodDark);
    Random random(6501);
    for (int i = 0; i < 60; i++)
        c.FillRect(0, 120 + int(random.Unit() * 480), 800, 1, WithAlpha(kWoodDark, 90));
    c.FillRect(0, 120, 800, 6, RGB(60, 36, 18));
    c.Text(out.Bold(), 30, 400, 90, "Slices", kPaper, 0);
    // The tray: a raised rim round a dark bed one tile's gap wide.
    c.FillRoundRect(256, 146, 288, 228, 10, RGB(60, 36, 18, 160));
    c.VerticalGradient(262, 152, 276, 216, RGB(150, 98, 56), RGB(104, 64, 34));
    c.FillRect(274, 164, 252, 192, RGB(40, 26, 14));
    // The card for the line below the tray.
    c.FillRoundRect(150, 400, 500, 60, 8, kPaper);
    c.RoundRectOutline(150, 400, 500, 60, 8, 2, kPaperDark);
    return c;
}

} // namespace

void WriteMementoPictures(Output& out)
{
    out.Png(kFolder + "MG_image.png", Picture(out.Bold()));
    out.Png(kFolder + "MG_square.png", Frame());
    out.Jpeg(kFolder + "MG_back.jpg", Table(out), 90);
}

} // namespace Sample
