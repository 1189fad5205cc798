// The two ball game locations. Breakout: a night-blue court framed in wood
// around the ball games' playing field (kMGField), a bat, a ball and three
// bricks (red, gold, and a grey stone one that never breaks) sized to sit in
// 50 x 24 cells. The duel: a green court with a middle line, the player's and
// the opponent's bats and a ball.
#include "Sample.h"

#include "minigames/MGBallGame.h"

namespace Sample {

namespace {

const std::string kArcanoidFolder = "quests/mg_arcanoid/";
const std::string kPongFolder = "quests/mg_pong/";

using Lumo::kMGFieldBottom;
using Lumo::kMGFieldLeft;
using Lumo::kMGFieldRight;
using Lumo::kMGFieldTop;

// The court: the field in its colour, a wooden frame around it, paper beyond.
Canvas Court(Rgba field, Rgba line)
{
    Canvas c(800, 600, kPaperDark);
    c.FillRoundRect(kMGFieldLeft - 14, kMGFieldTop - 14, kMGFieldRight - kMGFieldLeft + 28, kMGFieldBottom - kMGFieldTop + 28, 10,
                    kWoodDark);
    c.FillRect(kMGFieldLeft - 6, kMGFieldTop - 6, kMGFieldRight - kMGFieldLeft + 12, kMGFieldBottom - kMGFieldTop + 12, kWood);
    c.VerticalGradient(kMGFieldLeft, kMGFieldTop, kMGFieldRight - kMGFieldLeft, kMGFieldBottom - kMGFieldTop, field,
                       Mix(field, kBlack, 0.35));
    c.RoundRectOutline(kMGFieldLeft + 2, kMGFieldTop + 2, kMGFieldRight - kMGFieldLeft - 4, kMGFieldBottom - kMGFieldTop - 4, 4,
                       2, line);
    return c;
}

Canvas Ball(Rgba colour)
{
    Canvas c(16, 16);
    c.FillEllipse(8, 8, 7.5, 7.5, colour);
    c.FillEllipse(6, 6, 3, 3, Mix(colour, kWhite, 0.6));
    // A seam, so the spin shows.
    c.Line(3, 11, 13, 5, 1.5, Mix(colour, kBlack, 0.5));
    return c;
}

Canvas Bat(int w, int h, Rgba colour)
{
    Canvas c(w, h);
    c.FillRoundRect(0, 0, w, h, 6, Mix(colour, kBlack, 0.35));
    c.FillRoundRect(2, 2, w - 4, h - 4, 5, colour);
    return c;
}

Canvas Brick(Rgba colour, bool stone)
{
    Canvas c(48, 22);
    c.FillRoundRect(0, 0, 48, 22, 3, Mix(colour, kBlack, 0.4));
    c.FillRoundRect(2, 2, 44, 18, 2, colour);
    c.FillRect(4, 4, 40, 3, Mix(colour, kWhite, 0.4));
    if (stone) {
        c.Line(10, 6, 18, 16, 1.5, Mix(colour, kBlack, 0.5));
        c.Line(30, 4, 36, 18, 1.5, Mix(colour, kBlack, 0.5));
    }
    return c;
}

} // namespace

void WriteArcanoidPictures(Output& out)
{
    out.Png(kArcanoidFolder + "arcanoid_bg.png", Court(RGB(30, 40, 84), RGB(120, 140, 200)));
    out.Png(kArcanoidFolder + "MG_bat.png", Bat(80, 16, kTeal));
    out.Png(kArcanoidFolder + "MG_ball.png", Ball(RGB(236, 232, 220)));
    out.Png(kArcanoidFolder + "MG_brick_1.png", Brick(kRed, false));
    out.Png(kArcanoidFolder + "MG_brick_2.png", Brick(kGold, false));
    out.Png(kArcanoidFolder + "MG_brick_3.png", Brick(RGB(128, 128, 136), true));
}

void WritePongPictures(Output& out)
{
    Canvas court = Court(RGB(40, 110, 64), RGB(220, 240, 220));
    const int middle = (kMGFieldLeft + kMGFieldRight) / 2;
    for (int y = kMGFieldTop + 8; y < kMGFieldBottom - 8; y += 24)
        court.FillRect(middle - 2, y, 4, 12, RGB(220, 240, 220));
    out.Png(kPongFolder + "pong_bg.png", court);
    out.Png(kPongFolder + "MG_bat1.png", Bat(16, 80, kGold));
    out.Png(kPongFolder + "MG_bat2.png", Bat(16, 80, kRed));
    out.Png(kPongFolder + "MG_ball.png", Ball(kWhite));
}

} // namespace Sample
