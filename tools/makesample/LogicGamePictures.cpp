// The locations of the two script-driven games: the switches (a control desk
// with eleven round switches, dark and lit) and the fireflies (a night meadow,
// nine flight paths drawn large over the meadow and small for the four answer
// plates, the firefly itself and the strip the plates stand on).
#include "Sample.h"

#include <cmath>
#include <vector>

namespace Sample {

namespace {

// Paints only the empty panel, from (90, 170) to (710, 430), and the instruction above it. The
// switches are separate pictures, so each can change its look alone.
Canvas Desk(Output& out)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(70, 78, 86), RGB(40, 44, 50));
    c.FillRoundRect(90, 170, 620, 260, 18, RGB(96, 104, 112));
    c.RoundRectOutline(90, 170, 620, 260, 18, 4, RGB(150, 156, 160));
    c.Text(out.Bold(), 24, 400, 120, "Watch the switches, then press them in turn", kPaper, 0);
    return c;
}

// Both looks share one size and geometry, so swapping them moves nothing. The glow is drawn first
// and shows only as a halo of six pixels outside the disc of radius 24.
Canvas Switch(bool lit)
{
    Canvas c(60, 60);
    if (lit)
        c.Glow(30, 30, 30, 30, RGB(255, 230, 120, 200));
    c.FillEllipse(30, 30, 24, 24, lit ? RGB(255, 210, 80) : RGB(50, 54, 60));
    c.Ring(30, 30, 24, 3, RGB(180, 186, 190));
    c.FillEllipse(30, 30, 8, 8, lit ? kWhite : RGB(90, 94, 100));
    return c;
}

// Flight path n (0 to 8) across a w x h box: a wave, a loop or a zigzag.
std::vector<Point> Flight(int n, double w, double h)
{
    std::vector<Point> points;
    for (int i = 0; i <= 60; i++) {
        const double t = i / 60.0;
        double x = t * w, y = h / 2;
        // n % 3 picks the shape and n / 3 how busy it is: n = 7 is a loop (7 % 3 = 1) with 7 / 3 +
        // 1 = 3 vertical swings.
        switch (n % 3) {
        // One, two or three half waves, kept between 0.1 and 0.9 of the height.
        case 0: y = h / 2 + std::sin(t * 3.14159 * (n / 3 + 1)) * h * 0.4; break;
        case 1:
            // The loop replaces the even left-to-right x. Its radius grows from 40% to full size
            // along the way, so the curve doesn't close on its own start.
            x = w / 2 + std::cos(t * 6.2832 + n) * w * 0.35 * (0.4 + t * 0.6);
            y = h / 2 + std::sin(t * 6.2832 * (n / 3 + 1) + n) * h * 0.4 * (0.4 + t * 0.6);
            break;
        // The folded fraction runs 1, 0, 1 in each period, so y goes from 0.9 h to 0.1 h and back.
        // n = 2 gives two such strokes, n = 8 four.
        default: y = h * (0.1 + 0.8 * std::fabs(std::fmod(t * (n / 3 + 2), 1.0) * 2 - 1)); break;
        }
        points.push_back({x, y});
    }
    return points;
}

Canvas Path(int n, int w, int h, double width)
{
    Canvas c(w, h);
    // The path is computed in a box smaller by the line width on every side and then shifted by
    // that width, so thick strokes aren't cut at the edges. For 440 x 300 at width 5 the box is
    // 430 x 290.
    const std::vector<Point> points = Flight(n, w - 2 * width, h - 2 * width);
    for (size_t i = 1; i < points.size(); i++)
        c.Line(points[i - 1].x + width, points[i - 1].y + width, points[i].x + width, points[i].y + width, width,
               RGB(250, 240, 140, 220));
    return c;
}

Canvas Meadow(Output& out)
{
    Canvas c(800, 600);
    // Sky and hills end at row 460. The 140 rows below are as high as the picture from Strip().
    c.VerticalGradient(0, 0, 800, 460, RGB(14, 20, 48), RGB(30, 50, 60));
    Random random(7127);
    for (int i = 0; i < 60; i++)
        c.FillEllipse(random.Unit() * 800, random.Unit() * 200, 1.5, 1.5, RGB(255, 255, 230, 180));
    c.FillPolygon({{0, 420}, {200, 380}, {420, 410}, {800, 370}, {800, 460}, {0, 460}}, RGB(20, 50, 30));
    c.Text(out.Bold(), 22, 400, 40, "Which path did the firefly fly?", kPaper, 0);
    return c;
}

Canvas Firefly()
{
    Canvas c(28, 28);
    c.Glow(14, 14, 14, 14, RGB(250, 250, 120, 220));
    c.FillEllipse(14, 14, 4, 4, kWhite);
    return c;
}

Canvas Strip()
{
    Canvas c(800, 140);
    c.FillRect(0, 0, 800, 140, RGB(40, 30, 24));
    c.FillRect(0, 0, 800, 4, kWood);
    return c;
}

// Leaves room for a small 96 x 68 path, with margins of 12 and 14 pixels when centred.
Canvas Plate()
{
    Canvas c(120, 96);
    c.FillRoundRect(2, 2, 116, 92, 10, RGB(60, 70, 90));
    c.RoundRectOutline(2, 2, 116, 92, 10, 3, kGold);
    return c;
}

} // namespace

void WriteLogicGamePictures(Output& out)
{
    const std::string switches = "quests/mg_switches/";
    out.Jpeg(switches + "switches_bg.jpg", Desk(out), 85);
    out.Png(switches + "switch.png", Switch(false));
    out.Png(switches + "switch_lit.png", Switch(true));

    const std::string firefly = "quests/mg_firefly/";
    out.Jpeg(firefly + "firefly_bg.jpg", Meadow(out), 85);
    out.Png(firefly + "fl.png", Firefly());
    out.Png(firefly + "w2_strip.png", Strip());
    out.Png(firefly + "w2_list.png", Plate());
    // Both sizes of a path come from the same n, so the small answer keeps the shape of the large
    // flight. File numbers are n + 1.
    for (int n = 0; n < 9; n++) {
        const std::string number = std::string(n < 9 ? "0" : "") + std::to_string(n + 1);
        out.Png(firefly + "w2_" + number + ".png", Path(n, 440, 300, 5));
        out.Png(firefly + "w2_sm_" + number + ".png", Path(n, 96, 68, 2.5));
    }
}

} // namespace Sample
