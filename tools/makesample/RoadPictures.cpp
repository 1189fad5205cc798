// The two car games' locations. Road laying: a meadow, road blocks of 64 x 64
// (a straight one running top to bottom and a corner from the top to the
// right, as the game turns them), their see-through twins for the queue, a
// house, the start and finish blocks with their flags, the trash bin and a
// small car facing up. The pursuit: a town square, straight and crossing
// blocks, their queue twins, a house, the trash and the two cars (the
// player's blue, the computer's red).
#include "Sample.h"

namespace Sample {

namespace {

constexpr int kCell = 64;
constexpr Rgba kAsphalt = RGB(86, 88, 94);
constexpr Rgba kStripe = RGB(236, 230, 200);
constexpr Rgba kGrass = RGB(98, 150, 74);

Canvas Meadow(Rgba top, Rgba bottom, uint32_t seed)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, top, bottom);
    Random random(seed);
    for (int i = 0; i < 260; i++)
        c.FillEllipse(random.Unit() * 800, random.Unit() * 600, 2 + random.Unit() * 3, 1 + random.Unit() * 2,
                      Mix(top, RGB(40, 70, 30), 0.3 + random.Unit() * 0.3));
    return c;
}

// The road's strips: a straight one top to bottom, a corner top to right, a
// cross on every side; ghost pictures are half see-through.
Canvas Block(char shape, bool ghost)
{
    const int a = ghost ? 150 : 255;
    Canvas c(kCell, kCell, ghost ? RGB(0, 0, 0, 0) : RGB(kGrass.r, kGrass.g, kGrass.b));
    const Rgba road = RGB(kAsphalt.r, kAsphalt.g, kAsphalt.b, a);
    const Rgba stripe = RGB(kStripe.r, kStripe.g, kStripe.b, a);
    if (shape == 'l') {
        c.FillRect(14, 0, 36, kCell, road);
        for (int y = 4; y < kCell; y += 20)
            c.FillRect(31, y, 3, 10, stripe);
    } else if (shape == 'c') {
        c.FillRect(14, 0, 36, 50, road);
        c.FillRect(14, 14, 50, 36, road);
        c.Line(32, 0, 32, 32, 3, stripe);
        c.Line(32, 32, 64, 32, 3, stripe);
    } else {
        c.FillRect(14, 0, 36, kCell, road);
        c.FillRect(0, 14, kCell, 36, road);
        c.FillRect(26, 26, 12, 12, stripe);
    }
    if (ghost)
        c.RoundRectOutline(1, 1, kCell - 2, kCell - 2, 6, 2, RGB(255, 255, 255, 200));
    return c;
}

Canvas House(Rgba roof)
{
    Canvas c(kCell, kCell, RGB(kGrass.r, kGrass.g, kGrass.b));
    c.FillRect(12, 28, 40, 30, RGB(226, 208, 170));
    c.FillPolygon({{6, 30}, {32, 8}, {58, 30}}, roof);
    c.FillRect(27, 40, 10, 18, kWoodDark);
    c.FillRect(16, 34, 8, 8, RGB(150, 200, 236));
    c.FillRect(40, 34, 8, 8, RGB(150, 200, 236));
    return c;
}

// The straight block with a chequered band: the start or the finish.
Canvas End(Rgba flag)
{
    Canvas c = Block('l', false);
    for (int x = 14; x < 50; x += 6)
        c.FillRect(x, (x / 6) % 2 ? 26 : 32, 6, 6, flag);
    return c;
}

Canvas Bin()
{
    Canvas c(kCell, kCell);
    c.FillRoundRect(16, 18, 32, 40, 4, RGB(120, 128, 136));
    c.FillRect(12, 12, 40, 6, RGB(90, 96, 104));
    for (int x = 22; x < 46; x += 8)
        c.FillRect(x, 24, 3, 28, RGB(96, 102, 110));
    return c;
}

// A car seen from above, its nose up.
Canvas Car(Rgba body)
{
    Canvas c(24, 40);
    c.FillRoundRect(2, 2, 20, 36, 6, body);
    c.FillRect(5, 9, 14, 7, RGB(180, 220, 240));
    c.FillRect(5, 28, 14, 5, RGB(160, 200, 220));
    c.FillRect(0, 8, 2, 7, kBlack);
    c.FillRect(22, 8, 2, 7, kBlack);
    c.FillRect(0, 27, 2, 7, kBlack);
    c.FillRect(22, 27, 2, 7, kBlack);
    return c;
}

} // namespace

void WriteRoadPictures(Output& out)
{
    const std::string road = "quests/mg_road/";
    out.Png(road + "road_bg.png", Meadow(RGB(150, 196, 110), RGB(110, 160, 84), 6801));
    out.Png(road + "BLOCK_LINE.png", Block('l', false));
    out.Png(road + "BLOCK_CORNER.png", Block('c', false));
    out.Png(road + "CURSOR_LINE.png", Block('l', true));
    out.Png(road + "CURSOR_CORNER.png", Block('c', true));
    out.Png(road + "BLOCK_BLOCKED_01.png", House(kRed));
    out.Png(road + "START_BLOCK.png", End(RGB(40, 160, 60)));
    out.Png(road + "FIN_BLOCK.png", End(kBlack));
    out.Png(road + "road_trash.png", Bin());
    out.Png(road + "CAR.png", Car(RGB(220, 180, 40)));

    const std::string pursuit = "quests/mg_pursuit/";
    out.Png(pursuit + "pursuit_bg.png", Meadow(RGB(190, 180, 160), RGB(150, 140, 120), 6802));
    out.Png(pursuit + "BLOCK_LINE.png", Block('l', false));
    out.Png(pursuit + "BLOCK_CROSS.png", Block('x', false));
    out.Png(pursuit + "CURSOR_LINE.png", Block('l', true));
    out.Png(pursuit + "CURSOR_CROSS.png", Block('x', true));
    out.Png(pursuit + "BLOCK_BLOCKED_01.png", House(kTeal));
    out.Png(pursuit + "pursuit_trash.png", Bin());
    out.Png(pursuit + "CAR_PL.png", Car(RGB(40, 90, 200)));
    out.Png(pursuit + "CAR_EV.png", Car(kRed));
}

} // namespace Sample
