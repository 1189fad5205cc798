// The greenhouse, the book's quest page: the room behind the glass, the three
// things hidden in it (a blue feather, a tin whistle, a glass marble), the brass
// key, the seed chest shut and open, the glow the hint draws over an item, a
// moth that flies across, a candle whose flame is a strip of four frames, the
// water of a tank that scrolls behind its glass, the board of the seed sign,
// a piece of the vine laid between two pots, the trellis in the corner, its
// pegs and a piece of the twine strung between them, and the golden seed of a
// hint charge.
// All in the page's quest folder.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

const std::string kFolder = "quests/room1/";

constexpr Rgba kGlass = RGB(176, 214, 214);
constexpr Rgba kLeaf = RGB(64, 128, 60);
constexpr Rgba kLeafDark = RGB(38, 88, 40);
constexpr Rgba kPot = RGB(176, 96, 60);
constexpr Rgba kIron = RGB(60, 66, 64);
constexpr Rgba kBrass = RGB(200, 160, 60);

// A clay pot with a round plant on it, its base centred at (x, y).
void PottedPlant(Canvas& c, double x, double y, double size, uint32_t seed)
{
    Random random(seed);
    for (int i = 0; i < 7; i++) {
        double dx = random.Signed() * size * 0.6, dy = -size * (0.8 + random.Unit() * 0.6);
        c.FillEllipse(x + dx, y + dy, size * 0.35, size * 0.22, i % 2 ? kLeaf : kLeafDark);
    }
    c.FillPolygon({{x - size * 0.4, y - size * 0.5}, {x + size * 0.4, y - size * 0.5}, {x + size * 0.3, y},
                   {x - size * 0.3, y}},
                  kPot);
    c.FillRect(int(x - size * 0.45), int(y - size * 0.58), int(size * 0.9), int(size * 0.12), Mix(kPot, kBlack, 0.2));
}

Canvas Background()
{
    Canvas c(800, 600);
    // Glass walls and roof with their iron frames.
    c.VerticalGradient(0, 0, 800, 430, RGB(206, 232, 236), kGlass);
    Random random(3301);
    for (int i = 0; i < 40; i++)
        c.Glow(random.Unit() * 800, random.Unit() * 420, 40 + random.Unit() * 60, 20 + random.Unit() * 30,
               RGB(255, 255, 255, 40));
    for (int x = 0; x <= 800; x += 100)
        c.Line(x, 0, x, 430, 6, kIron);
    for (int y = 90; y < 430; y += 110)
        c.Line(0, y, 800, y, 4, kIron);
    c.FillPolygon({{0, 0}, {800, 0}, {800, 40}, {400, 10}, {0, 40}}, Mix(kIron, kGlass, 0.4));
    // Tiled floor.
    c.VerticalGradient(0, 430, 800, 170, RGB(150, 120, 96), RGB(110, 84, 64));
    for (int x = -200; x < 1000; x += 80)
        c.Line(400 + (x - 400) * 0.4, 430, x, 600, 1.5, RGB(90, 66, 50, 160));
    // Potting bench on the left, shelf on the right.
    c.FillRect(60, 330, 320, 24, kWood);
    c.FillRect(76, 354, 16, 130, kWoodDark);
    c.FillRect(348, 354, 16, 130, kWoodDark);
    c.FillRect(60, 420, 320, 10, kWoodDark);
    c.FillRect(470, 220, 280, 14, kWood);
    c.FillRect(480, 234, 10, 60, kWoodDark);
    c.FillRect(730, 234, 10, 60, kWoodDark);
    PottedPlant(c, 130, 330, 70, 11);
    PottedPlant(c, 250, 330, 54, 12);
    PottedPlant(c, 330, 330, 40, 13);
    PottedPlant(c, 540, 220, 48, 14);
    PottedPlant(c, 690, 220, 56, 15);
    PottedPlant(c, 60, 560, 110, 16);
    PottedPlant(c, 760, 580, 120, 17);
    // A hanging fern.
    c.Line(430, 0, 430, 90, 2, kIron);
    PottedPlant(c, 430, 120, 44, 18);
    return c;
}

Canvas Feather()
{
    Canvas c(72, 28);
    c.FillPolygon({{4, 20}, {24, 6}, {52, 3}, {68, 8}, {50, 16}, {22, 22}}, RGB(60, 110, 200));
    c.FillPolygon({{24, 6}, {52, 3}, {68, 8}, {48, 8}}, RGB(110, 160, 230));
    c.Line(2, 24, 66, 7, 1.6, RGB(230, 230, 240));
    return c;
}

Canvas Whistle()
{
    Canvas c(84, 22);
    c.FillRoundRect(2, 4, 80, 14, 6, RGB(176, 180, 184));
    c.FillRect(2, 4, 18, 14, RGB(210, 60, 50));
    for (int i = 0; i < 6; i++)
        c.FillEllipse(30 + i * 8, 11, 2.4, 2.4, RGB(40, 40, 44));
    c.Line(24, 6, 78, 6, 1.5, RGB(230, 232, 236, 200));
    return c;
}

Canvas Marble()
{
    Canvas c(30, 30);
    c.FillEllipse(15, 15, 13, 13, RGB(60, 150, 130, 220));
    c.FillPolygon({{9, 19}, {15, 8}, {21, 20}, {15, 16}}, RGB(230, 120, 40, 220));
    c.FillEllipse(10, 10, 4, 3, RGB(255, 255, 255, 200));
    return c;
}

Canvas Key()
{
    Canvas c(64, 32);
    c.Ring(14, 16, 9, 5, kBrass);
    c.FillRect(22, 13, 38, 6, kBrass);
    c.FillRect(48, 19, 5, 8, kBrass);
    c.FillRect(56, 19, 4, 6, kBrass);
    return c;
}

// The chest, 140 x 110; open, its lid stands up behind the box of seeds.
Canvas Chest(bool open)
{
    Canvas c(140, 110);
    if (open) {
        c.FillRoundRect(6, 0, 128, 46, 6, kWoodDark);
        c.RoundRectOutline(6, 0, 128, 46, 6, 3, kIron);
        c.FillRect(12, 44, 116, 14, RGB(60, 40, 22));
        Random random(707);
        for (int i = 0; i < 40; i++)
            c.FillEllipse(16 + random.Unit() * 108, 46 + random.Unit() * 10, 2.5, 1.6, RGB(210, 180, 110));
    } else {
        c.FillRoundRect(6, 26, 128, 34, 10, kWood);
        c.RoundRectOutline(6, 26, 128, 34, 10, 3, kIron);
    }
    c.FillRect(6, 56, 128, 52, kWood);
    for (int y = 66; y < 108; y += 12)
        c.Line(8, y, 132, y, 1, Mix(kWood, kBlack, 0.3));
    c.RoundRectOutline(6, 56, 128, 52, 2, 3, kIron);
    if (!open) {
        c.FillRoundRect(60, 50, 20, 24, 3, kBrass);
        c.FillEllipse(70, 60, 3, 3, kBlack);
        c.FillRect(69, 60, 2, 8, kBlack);
    }
    return c;
}

Canvas HintGlow()
{
    Canvas c(120, 120);
    c.Glow(60, 60, 58, 58, RGB(255, 230, 140, 230));
    c.Ring(60, 60, 44, 3, RGB(255, 250, 210, 160));
    return c;
}

// Two pale wings on each side of a dark body, seen from above.
Canvas Moth()
{
    Canvas c(40, 28);
    constexpr Rgba kWing = RGB(214, 200, 170);
    c.FillPolygon({{20, 10}, {4, 2}, {1, 12}, {18, 15}}, kWing);
    c.FillPolygon({{20, 10}, {36, 2}, {39, 12}, {22, 15}}, kWing);
    c.FillPolygon({{19, 15}, {7, 24}, {18, 22}}, Mix(kWing, kBlack, 0.15));
    c.FillPolygon({{21, 15}, {33, 24}, {22, 22}}, Mix(kWing, kBlack, 0.15));
    c.FillEllipse(20, 14, 2.5, 8, RGB(90, 70, 50));
    return c;
}

// Four frames one above the other: the candle the same, the flame leaning
// and stretching a little differently in each.
Canvas CandleStrip()
{
    constexpr int kFrame = 48;
    Canvas c(24, kFrame * 4);
    const double lean[] = {0.0, 1.5, -1.0, 0.5};
    const double tall[] = {9.0, 10.5, 8.5, 11.0};
    for (int f = 0; f < 4; f++) {
        double top = f * kFrame;
        c.Glow(12 + lean[f], top + 14, 11, 13, RGB(255, 220, 120, 90));
        c.FillEllipse(12 + lean[f], top + 16, 3.5, tall[f], RGB(255, 200, 80));
        c.FillEllipse(12 + lean[f] * 0.5, top + 19, 1.8, tall[f] * 0.5, RGB(255, 250, 220));
        c.Line(12, top + 24, 12, top + 28, 1, RGB(40, 30, 24));
        c.FillRect(6, int(top) + 28, 12, 20, RGB(236, 228, 204));
        c.FillRect(6, int(top) + 28, 3, 20, RGB(250, 246, 232));
    }
    return c;
}

// A nine-part board for the seed sign: a dark wooden frame round a pale
// panel, in three by three cels of 10 pixels, stretched to any size.
Canvas SignBoard()
{
    Canvas c(30, 30);
    c.FillRoundRect(0, 0, 30, 30, 6, kWoodDark);
    c.FillRoundRect(3, 3, 24, 24, 4, RGB(236, 222, 180));
    c.Line(4, 5, 26, 5, 1, RGB(250, 242, 214));
    return c;
}

// One piece of a climbing vine, its stem running through both ends so that
// pieces laid end to end join up.
Canvas VinePiece()
{
    Canvas c(24, 14);
    c.Line(0, 7, 24, 7, 2, kLeafDark);
    c.FillEllipse(7, 4, 5, 3, kLeaf);
    c.FillEllipse(18, 10, 5, 3, kLeaf);
    c.Line(7, 6, 7, 4, 1, kLeafDark);
    return c;
}

// Water with ripples that repeats seamlessly across its width.
Canvas TankWater()
{
    Canvas c(120, 60);
    c.VerticalGradient(0, 0, 120, 60, RGB(90, 160, 180, 200), RGB(40, 90, 120, 230));
    for (int row = 0; row < 5; row++)
        for (int x = 0; x < 120; x += 2) {
            double y = 8 + row * 11 + 2.5 * std::sin(x * 2 * 3.14159265 / 60 + row);
            c.FillEllipse(x, y, 1.5, 0.8, RGB(200, 236, 240, 120));
        }
    return c;
}

// A fern frond rising from a small pot: a curved stem with leaflets on both
// sides, shorter toward the tip.
Canvas Fern()
{
    Canvas c(64, 110);
    constexpr int kSteps = 9;
    double x = 32, y = 92;
    for (int i = 0; i < kSteps; i++) {
        const double nx = 32 + 6 * std::sin(i * 0.35), ny = y - 9;
        c.Line(x, y, nx, ny, 2, kLeafDark);
        const double leaf = 16 - i * 1.5;
        c.FillEllipse(nx - leaf * 0.6, ny + 2, leaf * 0.6, 3, kLeaf);
        c.FillEllipse(nx + leaf * 0.6, ny + 2, leaf * 0.6, 3, kLeaf);
        x = nx, y = ny;
    }
    c.FillPolygon({{18, 92}, {46, 92}, {42, 110}, {22, 110}}, RGB(176, 98, 60));
    c.FillRect(16, 90, 32, 4, RGB(150, 80, 48));
    return c;
}

// The trellis in the corner: a lattice of thin laths, crossed diagonally.
Canvas Trellis()
{
    Canvas c(160, 160);
    for (int i = -160; i <= 160; i += 32) {
        c.Line(i, 0, i + 160, 160, 3, kWoodDark);
        c.Line(i + 160, 0, i, 160, 3, kWood);
    }
    return c;
}

// A brass peg seen end on, for a string to be tied round.
Canvas Peg()
{
    Canvas c(24, 24);
    c.FillEllipse(12, 12, 11, 11, Mix(kBrass, kBlack, 0.35));
    c.FillEllipse(12, 12, 8, 8, kBrass);
    c.FillEllipse(9, 9, 3, 2, RGB(250, 230, 160));
    return c;
}

// A piece of twine; pieces laid end to end make a string.
Canvas Twine()
{
    Canvas c(8, 4);
    c.Line(0, 2, 8, 2, 2, RGB(226, 214, 180));
    c.Line(0, 1, 4, 3, 1, RGB(180, 160, 120));
    return c;
}

// A golden seed with a bright edge: a hint charge to pick up.
Canvas GoldenSeed()
{
    Canvas c(28, 28);
    c.Glow(14, 14, 13, 13, RGB(255, 220, 120, 110));
    c.FillEllipse(14, 15, 6, 9, RGB(214, 160, 40));
    c.FillEllipse(12, 12, 2.5, 4, RGB(255, 236, 160));
    c.Line(14, 6, 14, 24, 1, RGB(150, 100, 20));
    return c;
}

} // namespace

void WriteGreenhousePictures(Output& out)
{
    out.Png(kFolder + "bg.png", Background());
    out.Png(kFolder + "find01.png", Feather());
    out.Png(kFolder + "find02.png", Whistle());
    out.Png(kFolder + "find03.png", Marble());
    out.Png(kFolder + "key.png", Key());
    out.Png(kFolder + "chest.png", Chest(false));
    out.Png(kFolder + "chest_open.png", Chest(true));
    out.Png(kFolder + "glow.png", HintGlow());
    out.Png(kFolder + "moth.png", Moth());
    out.Png(kFolder + "candle.png", CandleStrip());
    out.Png(kFolder + "water.png", TankWater());
    out.Png(kFolder + "sign.png", SignBoard());
    out.Png(kFolder + "vine.png", VinePiece());
    out.Png(kFolder + "fern.png", Fern());
    out.Png(kFolder + "trellis.png", Trellis());
    out.Png(kFolder + "peg.png", Peg());
    out.Png(kFolder + "twine.png", Twine());
    out.Png(kFolder + "seed.png", GoldenSeed());
}

} // namespace Sample
