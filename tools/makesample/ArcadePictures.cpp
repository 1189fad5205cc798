// The arcade: the book's last page, a games room with one sign per mini-game
// of the book. Each sign is a small plate with the game's name and a symbol;
// a click on it leads to the game's location.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

const std::string kFolder = "quests/arcade/";
constexpr int kSignW = 116;
constexpr int kSignH = 96;

struct Sign {
    const char* name;  // the picture is sign_<name>
    const char* label; // what the plate says
    Rgba colour;
};

// In the order the room shows them, six to a row.
constexpr Sign kSigns[] = {
    {"breakout", "Breakout", RGB(196, 84, 60)},     {"pong", "Duel", RGB(70, 120, 180)},
    {"keyboard", "Keyboard", RGB(120, 90, 160)},    {"cashr", "Cashier", RGB(200, 150, 60)},
    {"balance", "Balance", RGB(90, 150, 110)},      {"compare", "Compare", RGB(60, 140, 150)},
    {"switches", "Switches", RGB(170, 100, 60)},    {"firefly", "Fireflies", RGB(60, 80, 140)},
    {"buttons", "Board", RGB(140, 70, 110)},        {"road", "Road", RGB(110, 110, 70)},
    {"pursuit", "Pursuit", RGB(160, 60, 60)},       {"sign", "Signs", RGB(80, 130, 170)},
    {"match3", "Match 3", RGB(200, 90, 140)},       {"lines", "Lines", RGB(90, 160, 170)},
    {"wires", "Wires", RGB(180, 140, 40)},          {"gears", "Gears", RGB(120, 120, 130)},
    {"flashlight", "Lamp", RGB(50, 60, 90)},        {"loupe", "Loupe", RGB(100, 150, 90)},
    {"towers", "Towers", RGB(150, 110, 80)},        {"sliced", "Slices", RGB(170, 80, 170)},
    {"jigsaw", "Jigsaw", RGB(70, 150, 100)},        {"sudoku", "Sudoku", RGB(110, 90, 60)},
};

Canvas Room(Output& out)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(60, 44, 70), RGB(36, 26, 40));
    // Floor boards and a shelf line behind the signs.
    c.FillRect(0, 540, 800, 60, kWoodDark);
    for (int x = 0; x < 800; x += 64)
        c.Line(x, 540, x + 20, 600, 2, kWood);
    Random random(7201);
    for (int i = 0; i < 40; i++)
        c.FillEllipse(random.Unit() * 800, random.Unit() * 60, 2, 2, RGB(255, 240, 200, 160));
    c.Text(out.Bold(), 30, 400, 44, "The Arcade", kGold, 0);
    return c;
}

Canvas SignPicture(Output& out, const Sign& s, int index)
{
    Canvas c(kSignW, kSignH);
    c.FillRoundRect(2, 2, kSignW - 4, kSignH - 4, 10, s.colour);
    c.RoundRectOutline(2, 2, kSignW - 4, kSignH - 4, 10, 3, kPaper);
    // A symbol of its own: a ring of dots, one more per sign.
    const int dots = 3 + index % 6;
    for (int i = 0; i < dots; i++) {
        const double a = 6.2831853 * i / dots;
        c.FillEllipse(kSignW / 2 + std::cos(a) * 18, 36 + std::sin(a) * 18, 5, 5, kPaper);
    }
    c.Text(out.Bold(), 16, kSignW / 2, 82, s.label, kWhite, 0);
    return c;
}

} // namespace

// Dark and half see-through, so that the white words on it read over any
// background; it lies at 6, 3 and the words at 12, 6.
Canvas WayBackPlate()
{
    Canvas c(292, 26);
    c.FillRoundRect(0, 0, 292, 26, 8, RGB(24, 20, 28, 200));
    c.RoundRectOutline(0, 0, 292, 26, 8, 1, RGB(255, 240, 200, 120));
    return c;
}

void PaintWayBack(Canvas& c, Face& face)
{
    const Canvas plate = WayBackPlate();
    for (int y = 0; y < plate.Height(); y++)
        for (int x = 0; x < plate.Width(); x++)
            c.Blend(6 + x, 3 + y, plate.At(x, y));
    c.Text(face, 16, 12, 21, "Backspace: back to the arcade", kWhite);
}

void WriteArcadePictures(Output& out)
{
    out.Jpeg(kFolder + "arcade_bg.jpg", Room(out), 85);
    out.Png("quests/way_back_plate.png", WayBackPlate());
    int index = 0;
    for (const Sign& s : kSigns)
        out.Png(kFolder + "sign_" + s.name + ".png", SignPicture(out, s, index++));
}

Canvas ArcadePage(Output& out)
{
    Canvas c = BookSpread(36);
    c.Text(out.Bold(), 36, 192, 260, "The Arcade", kInk, 0);
    c.Text(out.Regular(), 18, 192, 300, "Every game of the book", kTeal, 0);
    int index = 0;
    for (const Sign& s : kSigns) {
        const int col = index % 6, row = index / 6;
        c.FillRoundRect(430 + col * 50, 180 + row * 50, 40, 36, 6, s.colour);
        index++;
    }
    return c;
}

} // namespace Sample
