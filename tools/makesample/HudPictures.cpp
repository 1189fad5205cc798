// The heads-up panel's pictures: the board, its buttons, the speech bubble, the
// task board, the hint wheel in its states, the skip flap and its clock.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

// Every name below is this prefix with a bare file name added, so the trailing slash has to stay.
const std::string kFolder = "images/interface/";
constexpr double kPi = 3.14159265358979;

// The plate fills its canvas, so w and h are also the picture's size. Callers make the looks of
// one button by changing only glow or base, which keeps label and outline in the same place.
Canvas Plate(Face& face, int w, int h, const std::string& label, Rgba base, double glow)
{
    Canvas c(w, h);
    DrawPlate(c, face, 0, 0, w, h, label, base, glow, 18);
    return c;
}

// The gold strip takes rows 18 to 20 and overlaps the wood, which starts at row 20, so it is drawn
// second. Nothing is drawn above row 18.
Canvas Board()
{
    Canvas c(800, 110);
    c.VerticalGradient(0, 20, 800, 90, Mix(kWood, kBlack, 0.1), kWoodDark);
    c.FillRect(0, 18, 800, 3, kGold);
    return c;
}

// The dark disc is drawn first and two pixels lower, so it shows as a shadow under the rim. Its
// centre r + 2 and radius r - 2 add up to size, so it just touches the bottom edge: for 110, 57 +
// 53.
Canvas RoundBoard(int size, Rgba fill)
{
    Canvas c(size, size);
    double r = size / 2.0;
    c.FillEllipse(r, r + 2, r - 2, r - 2, WithAlpha(kBlack, 90));
    c.FillEllipse(r, r, r - 3, r - 3, fill);
    c.Ring(r, r, r - 5, 3, kGold);
    return c;
}

// The hint wheel holding `charges` of six; `lit` shows the charges brightly.
Canvas HintWheel(int charges, bool lit)
{
    Canvas c = RoundBoard(110, kWoodDark);
    for (int i = 0; i < 6; i++) {
        // Starts at the top and goes clockwise, since y grows downward. Charge 0 lands at (55, 23)
        // and charge 1 at about (82.7, 39). Neighbouring centres are 32 apart, so discs of radius
        // 11 don't touch.
        double a = -kPi / 2 + i * kPi / 3;
        double x = 55 + std::cos(a) * 32, y = 55 + std::sin(a) * 32;
        if (i < charges)
            c.FillEllipse(x, y, 11, 11, lit ? RGB(255, 230, 120) : kGold);
        else
            c.Ring(x, y, 10, 2, WithAlpha(kPaper, 120));
    }
    c.FillEllipse(55, 55, 10, 10, lit ? kWhite : kPaperDark);
    return c;
}

// Index counts from 0, while the file names made from it count from 1.
Canvas Gem(int index)
{
    Canvas c(24, 24);
    Rgba colours[] = {kRed, kTeal, kGold, RGB(120, 60, 150), RGB(60, 140, 60), RGB(200, 110, 40)};
    c.FillEllipse(12, 12, 10, 10, colours[index % 6]);
    c.FillEllipse(9, 9, 3, 3, WithAlpha(kWhite, 180));
    return c;
}

Canvas SayBoard(Rgba fill)
{
    // Stretched to the text: plain middle, rounded rim.
    Canvas c(96, 96);
    // The fill and the outline share one rectangle and corner radius; change them together or the
    // rim leaves the fill.
    c.FillRoundRect(1, 1, 94, 94, 20, fill);
    c.RoundRectOutline(1, 1, 94, 94, 20, 2, kInk);
    return c;
}

Canvas TaskBoard(uint32_t seed)
{
    Canvas c(320, 220);
    DrawPaperSheet(c, 0, 0, 320, 220, seed);
    return c;
}

Canvas NoHint(Face& face)
{
    Canvas c = RoundBoard(110, kRed);
    c.Text(face, 18, 55, 50, "no", kPaper, 0);
    c.Text(face, 18, 55, 72, "hints", kPaper, 0);
    return c;
}

Canvas SpotLight()
{
    // The radii are 58, 60, 62 and 64. The last just reaches the edge of its 128 pixel cel, so a
    // larger step would spill into the neighbouring cel.
    return Cels(4, 128, 128, [](Canvas& c, int cel, int left) {
        double r = 58 + cel * 2;
        c.Glow(left + 64, 64, r, r, RGB(255, 250, 230, 230));
    });
}

Canvas Mouse()
{
    return Cels(2, 32, 32, [](Canvas& c, int cel, int left) {
        c.FillRoundRect(left + 7, 3, 18, 26, 9, kPaper);
        c.RoundRectOutline(left + 7, 3, 18, 26, 9, 1.5, kInk);
        c.Line(left + 16, 3, left + 16, 13, 1, kInk);
        c.Line(left + 7, 13, left + 25, 13, 1, kInk);
        // Only the second cel gets the red patch, placed between the left outline, the middle line
        // and the cross line, so the two cels alternate as button up and button down.
        if (cel)
            c.FillRect(left + 9, 5, 6, 7, kRed);
    });
}

Canvas HalfDisc(bool left)
{
    Canvas c(45, 90);
    // The flat side faces the centre of the clock.
    double cx = left ? 45 : 0;
    // Adding 0.5 measures from each pixel's centre. The alpha falls from 230 to 0 as the distance
    // goes from 43.5 to 44.5, which smooths the round edge: at 44.0 it is 115. The flat side gets
    // no such fade, so the halves meet without a gap.
    c.ShadeOver(0, 0, 45, 90, [&](int x, int y) {
        double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - 45) * (y + 0.5 - 45));
        double a = std::min(1.0, std::max(0.0, 44.5 - d));
        return WithAlpha(kGold, int(230 * a));
    });
    return c;
}

// Each half draws a board wider than its 50 pixel canvas and lets the inner end fall outside. The
// left one spans 2 to 70 with corners of 20, so its rounding starts at 50, just off the canvas,
// and the joining edge stays straight. The inner board does the same: 67 - 17 = 50.
Canvas FlapHalf(bool left)
{
    Canvas c(50, 100);
    c.FillRoundRect(left ? 2 : -20, 2, 68, 96, 20, kWoodDark);
    c.FillRoundRect(left ? 5 : -17, 5, 62, 90, 17, kWood);
    return c;
}

} // namespace

void WriteHudPictures(Output& out)
{
    Face& bold = out.Bold();
    out.Png(kFolder + "hud_board.png", Board());
    out.Png(kFolder + "hud_task_btn_0.png", Plate(bold, 90, 44, "Task", kTeal, 0.0));
    out.Png(kFolder + "hud_task_btn_1.png", Plate(bold, 90, 44, "Task", kTeal, 1.0));
    out.Png(kFolder + "hud_pause_btn_0.png", Plate(bold, 90, 44, "Menu", kTeal, 0.0));
    out.Png(kFolder + "hud_pause_btn_1.png", Plate(bold, 90, 44, "Menu", kTeal, 1.0));
    out.Png(kFolder + "hud_hint_board.png", RoundBoard(120, kWood));
    for (int i = 1; i <= 6; i++)
        out.Png(kFolder + "hud_hint_elem_0" + std::to_string(i) + ".png", Gem(i - 1));
    out.Png(kFolder + "hud_say_board.png", SayBoard(RGB(250, 246, 232, 235)));
    out.Png(kFolder + "hud_say_board_2.png", SayBoard(RGB(225, 240, 245, 235)));
    out.Png(kFolder + "hud_task_board.png", TaskBoard(501));
    out.Png(kFolder + "hud_no_hint.png", NoHint(bold));
    out.Png(kFolder + "hud_spot_light.png", SpotLight());
    out.Png(kFolder + "hud_mouse_ani.png", Mouse());
    // Here the glowing look has the lowest number, unlike the task and menu buttons, where 0 is
    // the plain one.
    out.Png(kFolder + "hud_skip_1.png", Plate(bold, 84, 36, "Skip", kRed, 1.0));
    out.Png(kFolder + "hud_skip_2.png", Plate(bold, 84, 36, "Skip", kRed, 0.0));
    out.Png(kFolder + "hud_skip_3.png", Plate(bold, 84, 36, "Skip", RGB(120, 110, 100), 0.0));
    Canvas hand(24, 24);
    hand.FillEllipse(12, 12, 8, 8, kInk);
    hand.FillEllipse(12, 12, 3, 3, kGold);
    out.Png(kFolder + "hud_skip_fg.png", hand);
    out.Png(kFolder + "hud_skip_l.png", FlapHalf(true));
    out.Png(kFolder + "hud_skip_r.png", FlapHalf(false));
    out.Png(kFolder + "hud_skip_time_l.png", HalfDisc(true));
    out.Png(kFolder + "hud_skip_time_r.png", HalfDisc(false));
    // Seven plain wheels but six lit ones: the full wheel, n = 6, has no lit picture.
    for (int n = 0; n <= 6; n++) {
        out.Png(kFolder + "hud_hint_b_" + std::to_string(n) + "_0.png", HintWheel(n, false));
        if (n < 6)
            out.Png(kFolder + "hud_hint_b_" + std::to_string(n) + "_1.png", HintWheel(n, true));
    }
    // The part of the board right of the splitter, between the task board's
    // column and the pause button: drawn over the buttons, it must not reach
    // them. It is the board's own wood, so that at rest it reads as the board.
    Canvas right(100, 110);
    // Repeats the rows, colours and gold strip of Board(); a change to one has to be made in the
    // other, or a seam shows.
    right.VerticalGradient(0, 20, 100, 90, Mix(kWood, kBlack, 0.1), kWoodDark);
    right.FillRect(0, 18, 100, 3, kGold);
    out.Png(kFolder + "hud_right_bg.png", right);
    Canvas splitter(12, 110);
    // Starts at row 18, level with the top of the board's gold strip, and runs to the bottom.
    splitter.FillRect(3, 18, 6, 92, kGold);
    splitter.FillRect(5, 18, 2, 92, kWoodDark);
    out.Png(kFolder + "hud_spliter.png", splitter);
}

} // namespace Sample
