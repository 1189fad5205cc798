// The two turning puzzles' locations. The wire tiles': a workshop board, its
// frame of shadows, the left and the low input plugs, and the tiles (corner,
// straight, T-piece, bulb dark and lit), each drawn with the openings it has
// unturned (corner left and up, straight left and right, T-piece left, right
// and up, bulb up and down). The gears': a clock-maker's plate, a brass peg,
// the green start gear, the red finish gear (20 teeth) and a steel loose gear
// (16 teeth).
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

const std::string kElectricsFolder = "quests/mg_electrics/";
const std::string kGearsFolder = "quests/mg_gears/";

constexpr int kTile = 96;
constexpr Rgba kCopper = RGB(196, 110, 50);
constexpr Rgba kBrass = RGB(200, 160, 60);
constexpr Rgba kSteel = RGB(150, 160, 170);
constexpr double kPi = 3.14159265358979;

enum Opening { LEFT = 1, RIGHT = 2, UP = 4, DOWN = 8 };

Canvas Workshop()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(70, 80, 88), RGB(40, 46, 52));
    // The board under the tiles: 6 by 4 cells about the default centres.
    c.FillRoundRect(100, 68, 610, 418, 14, RGB(54, 60, 66));
    for (int r = 0; r < 4; r++)
        for (int col = 0; col < 6; col++)
            c.FillRoundRect(160 + col * 98 - 46, 128 + r * 99 - 46, 92, 92, 8, RGB(84, 92, 100));
    return c;
}

// A dark frame with a soft inner shadow; clear in the middle.
Canvas Shadows()
{
    Canvas c(800, 600);
    c.Shade(0, 0, 800, 600, [](int x, int y) {
        const int edge = std::min(std::min(x, 799 - x), std::min(y, 599 - y));
        const int a = edge >= 24 ? 0 : (24 - edge) * 150 / 24;
        return RGB(0, 0, 0, a);
    });
    return c;
}

// A plug with a lightning mark; the wire leaves it on the given side.
Canvas Plug(int side)
{
    Canvas c(40, 40);
    c.FillRoundRect(4, 4, 32, 32, 6, RGB(40, 40, 44));
    c.Ring(20, 20, 14, 2, kGold);
    c.FillPolygon({{22, 8}, {12, 22}, {19, 22}, {16, 32}, {28, 17}, {21, 17}}, kGold);
    if (side == RIGHT)
        c.FillRect(34, 16, 6, 8, kCopper);
    else
        c.FillRect(16, 0, 8, 6, kCopper);
    return c;
}

// A tile plate with copper wires from the centre to each opening.
Canvas Tile(int openings, bool hub)
{
    Canvas c(kTile, kTile);
    c.FillRoundRect(2, 2, kTile - 4, kTile - 4, 8, RGB(196, 186, 160));
    c.RoundRectOutline(2, 2, kTile - 4, kTile - 4, 8, 2, RGB(120, 110, 90));
    const double m = kTile / 2.0;
    const Rgba wire = kCopper;
    if (openings & LEFT)
        c.Line(0, m, m, m, 12, wire);
    if (openings & RIGHT)
        c.Line(m, m, kTile, m, 12, wire);
    if (openings & UP)
        c.Line(m, 0, m, m, 12, wire);
    if (openings & DOWN)
        c.Line(m, m, m, kTile, 12, wire);
    if (hub)
        c.FillEllipse(m, m, 9, 9, Mix(wire, kBlack, 0.3));
    return c;
}

// The bulb: wires up and down, a glass globe in the middle, dark or glowing.
Canvas Bulb(bool lit)
{
    Canvas c = Tile(UP | DOWN, false);
    const double m = kTile / 2.0;
    if (lit)
        c.Glow(m, m, 44, 44, RGB(255, 240, 150, 220));
    c.FillEllipse(m, m, 22, 22, lit ? RGB(255, 236, 120) : RGB(120, 130, 140));
    c.Ring(m, m, 22, 3, RGB(70, 70, 76));
    c.Line(m - 8, m + 4, m, m - 6, 2, lit ? RGB(200, 120, 20) : RGB(60, 60, 60));
    c.Line(m, m - 6, m + 8, m + 4, 2, lit ? RGB(200, 120, 20) : RGB(60, 60, 60));
    return c;
}

Canvas Plate()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(96, 66, 42), RGB(60, 40, 26));
    c.FillRoundRect(100, 160, 580, 300, 24, RGB(180, 150, 96));
    c.RoundRectOutline(100, 160, 580, 300, 24, 4, kWoodDark);
    // The tray where the loose gears wait.
    c.FillRoundRect(520, 100, 160, 300, 16, RGB(150, 120, 80));
    return c;
}

Canvas Peg()
{
    Canvas c(30, 30);
    c.FillEllipse(15, 15, 13, 13, Mix(kBrass, kBlack, 0.3));
    c.FillEllipse(15, 15, 7, 7, kBrass);
    return c;
}

// A toothed wheel filling a square of the given side, with a hub and spokes.
Canvas Gear(int side, int teeth, Rgba colour)
{
    Canvas c(side, side);
    const double m = side / 2.0, outer = m - 1, root = m - 8;
    std::vector<Point> rim;
    for (int k = 0; k < teeth; k++) {
        const double a = 2 * kPi * k / teeth, step = 2 * kPi / teeth;
        for (double f : {0.0, 0.15, 0.5, 0.65}) {
            const double r = (f == 0.15 || f == 0.5) ? outer : root;
            rim.push_back({m + r * std::cos(a + f * step), m + r * std::sin(a + f * step)});
        }
    }
    c.FillPolygon(rim, colour);
    c.Ring(m, m, root - 6, 4, Mix(colour, kBlack, 0.35));
    for (int k = 0; k < 4; k++) {
        const double a = kPi / 2 * k;
        c.Line(m, m, m + (root - 8) * std::cos(a), m + (root - 8) * std::sin(a), 5, Mix(colour, kBlack, 0.35));
    }
    c.FillEllipse(m, m, 8, 8, Mix(colour, kBlack, 0.5));
    return c;
}

} // namespace

void WriteElectricsPictures(Output& out)
{
    out.Png(kElectricsFolder + "MG_BG.png", Workshop());
    out.Png(kElectricsFolder + "MG_shadows.png", Shadows());
    out.Png(kElectricsFolder + "MG_left_input.png", Plug(RIGHT));
    out.Png(kElectricsFolder + "MG_low_input.png", Plug(UP));
    out.Png(kElectricsFolder + "MG_corner.png", Tile(LEFT | UP, true));
    out.Png(kElectricsFolder + "MG_straight.png", Tile(LEFT | RIGHT, false));
    out.Png(kElectricsFolder + "MG_t.png", Tile(LEFT | RIGHT | UP, true));
    out.Png(kElectricsFolder + "MG_bulb.png", Bulb(false));
    out.Png(kElectricsFolder + "MG_litbulb.png", Bulb(true));
}

void WriteGearsPictures(Output& out)
{
    out.Png(kGearsFolder + "gears_bg.png", Plate());
    out.Png(kGearsFolder + "MG_GP.png", Peg());
    out.Png(kGearsFolder + "MG_start.png", Gear(100, 20, RGB(70, 150, 80)));
    out.Png(kGearsFolder + "MG_finish.png", Gear(100, 20, RGB(190, 60, 50)));
    out.Png(kGearsFolder + "MG_gear.png", Gear(80, 16, kSteel));
}

} // namespace Sample
