// The two search locations. The flashlight's: an attic at night as a dark and
// a lit picture, the round light of the lamp (its alpha is the light's
// shape), a strip of four rim cels drawn over the lamp, and three small things
// to find (a pocket watch, a key, a toy star). The magnifier's: a desk with a
// map, the lens' round mask, the brass rim around it, two tiny things to find
// (a stamp and a ladybird, drawn three times their size on screen, as the
// lens shows them) and an ant that only walks across the lens.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

const std::string kFlashlightFolder = "quests/mg_flashlight/";
const std::string kLoupeFolder = "quests/mg_loupe/";

constexpr Rgba kBrass = RGB(200, 160, 60);
constexpr Rgba kSteel = RGB(150, 160, 170);

Canvas Attic()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(150, 110, 72), RGB(96, 64, 40));
    // Rafters under the roof and the floor boards.
    c.FillPolygon({{0, 0}, {400, 0}, {0, 220}}, RGB(112, 78, 48));
    c.FillPolygon({{800, 0}, {400, 0}, {800, 220}}, RGB(112, 78, 48));
    for (int x = 40; x < 800; x += 120)
        c.Line(x, 0, 400 + (x - 400) * 1.4, 600, 6, kWoodDark);
    for (int y = 470; y < 600; y += 26)
        c.FillRect(0, y, 800, 3, kWoodDark);
    // A round window with the moon, a trunk, boxes and a shelf.
    c.FillEllipse(400, 110, 56, 56, RGB(40, 52, 90));
    c.FillEllipse(420, 96, 14, 14, RGB(240, 236, 200));
    c.Ring(400, 110, 56, 8, kWoodDark);
    c.FillRoundRect(520, 360, 200, 110, 10, kWood);
    c.FillRect(520, 392, 200, 10, kBrass);
    c.FillRect(60, 330, 150, 140, RGB(176, 140, 96));
    c.FillRect(90, 260, 100, 70, RGB(190, 154, 108));
    c.FillRect(250, 250, 260, 12, kWoodDark);
    Random random(6301);
    for (int i = 0; i < 7; i++)
        c.FillRect(260 + i * 34, 250 - 20 - int(random.Unit() * 26), 24, 20 + int(random.Unit() * 26),
                   Mix(kRed, kTeal, random.Unit()));
    return c;
}

// The attic at night: the lit picture darkened towards blue.
Canvas Night(const Canvas& lit)
{
    Canvas c(lit.Width(), lit.Height());
    for (int y = 0; y < c.Height(); y++)
        for (int x = 0; x < c.Width(); x++) {
            const Rgba p = lit.At(x, y);
            c.Set(x, y, RGB(p.r * 12 / 100, p.g * 12 / 100, p.b * 18 / 100 + 10));
        }
    return c;
}

// White light whose alpha falls smoothly from the centre to the rim.
Canvas Lamp()
{
    Canvas c(200, 200);
    c.Shade(0, 0, 200, 200, [](int x, int y) {
        const double d = std::hypot(x + 0.5 - 100.0, y + 0.5 - 100.0) / 98.0;
        const double a = d >= 1.0 ? 0.0 : 1.0 - d * d * d;
        return RGB(255, 255, 255, int(a * 255.0 + 0.5));
    });
    return c;
}

// Four cels of the lamp's rim, its glints turning a quarter step each.
Canvas LampRim()
{
    return Cels(4, 200, 200, [](Canvas& c, int cel, int left) {
        c.Ring(left + 100, 100, 96, 6, RGB(255, 240, 200, 90));
        for (int k = 0; k < 3; k++) {
            const double a = (cel / 4.0 + k / 3.0) * 2.0 * 3.14159265358979;
            c.FillEllipse(left + 100 + std::cos(a) * 92, 100 + std::sin(a) * 92, 5, 5, RGB(255, 250, 230, 160));
        }
    });
}

Canvas PocketWatch()
{
    Canvas c(40, 40);
    c.FillEllipse(20, 22, 16, 16, kGold);
    c.FillEllipse(20, 22, 12, 12, RGB(250, 246, 230));
    c.Line(20, 22, 20, 14, 2, kInk);
    c.Line(20, 22, 26, 24, 2, kInk);
    c.Ring(20, 4, 3, 2, kGold);
    return c;
}

Canvas Key()
{
    Canvas c(40, 40);
    c.Ring(12, 20, 8, 4, kSteel);
    c.Line(20, 20, 37, 20, 4, kSteel);
    c.FillRect(30, 20, 4, 9, kSteel);
    c.FillRect(24, 20, 3, 7, kSteel);
    return c;
}

Canvas ToyStar()
{
    Canvas c(40, 40);
    std::vector<Point> points;
    for (int i = 0; i < 10; i++) {
        const double a = -3.14159265358979 / 2 + i * 3.14159265358979 / 5;
        const double r = i % 2 ? 8.0 : 18.0;
        points.push_back({20 + std::cos(a) * r, 21 + std::sin(a) * r});
    }
    c.FillPolygon(points, RGB(230, 60, 60));
    return c;
}

Canvas Desk()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, kWood, kWoodDark);
    // A map with coasts, a dotted road and many tiny names.
    DrawPaperSheet(c, 60, 40, 680, 420, 6401);
    c.FillPolygon({{120, 120}, {300, 90}, {380, 200}, {300, 330}, {140, 300}}, RGB(170, 200, 150));
    c.FillPolygon({{450, 100}, {680, 140}, {660, 380}, {480, 340}}, RGB(180, 205, 160));
    for (int i = 0; i < 30; i++)
        c.FillEllipse(160 + i * 16, 380 - (i % 5) * 4, 2, 2, kRed);
    Random random(6402);
    for (int i = 0; i < 90; i++) {
        const int x = 90 + int(random.Unit() * 600), y = 60 + int(random.Unit() * 380);
        c.FillRect(x, y, 6 + int(random.Unit() * 10), 1, Mix(kInk, kPaper, 0.3));
    }
    c.Ring(600, 420, 18, 2, kInk);
    return c;
}

// White inside a smooth circle.
Canvas LensMask()
{
    Canvas c(180, 180);
    c.FillEllipse(90, 90, 88, 88, kWhite);
    return c;
}

Canvas LensRim()
{
    Canvas c(200, 200);
    c.Ring(100, 100, 94, 10, kBrass);
    c.Ring(100, 100, 89, 2, Mix(kBrass, kBlack, 0.4));
    c.Ring(100, 100, 99, 2, Mix(kBrass, kWhite, 0.3));
    return c;
}

// A postage stamp with a serrated edge, drawn for scale 3.
Canvas Stamp()
{
    Canvas c(60, 60);
    c.FillRect(6, 6, 48, 48, kWhite);
    // Round notches punched along the four edges.
    c.Shade(6, 6, 48, 48, [&c](int x, int y) {
        const int along = (x - 6) % 8, across = (y - 6) % 8;
        const bool notch = ((y < 9 || y > 50) && along >= 3 && along <= 4) || ((x < 9 || x > 50) && across >= 3 && across <= 4);
        return notch ? RGB(0, 0, 0, 0) : c.At(x, y);
    });
    c.FillRect(12, 12, 36, 36, kTeal);
    c.FillEllipse(30, 30, 10, 10, kGold);
    return c;
}

// A ladybird, drawn for scale 3.
Canvas Ladybird()
{
    Canvas c(60, 60);
    c.FillEllipse(30, 34, 22, 20, RGB(210, 30, 30));
    c.FillEllipse(30, 14, 10, 8, kBlack);
    c.Line(30, 16, 30, 54, 2, kBlack);
    for (const Point& p : {Point{20, 30}, Point{40, 30}, Point{22, 44}, Point{38, 44}})
        c.FillEllipse(p.x, p.y, 4, 4, kBlack);
    return c;
}

// An ant, drawn for scale 3: seen in the lens, never found.
Canvas Ant()
{
    Canvas c(60, 60);
    c.FillEllipse(16, 30, 7, 6, kBlack);
    c.FillEllipse(29, 30, 6, 5, kBlack);
    c.FillEllipse(44, 30, 10, 8, kBlack);
    for (int k = -1; k <= 1; k++) {
        c.Line(29 + k * 5, 30, 22 + k * 8, 16, 2, kBlack);
        c.Line(29 + k * 5, 30, 22 + k * 8, 44, 2, kBlack);
    }
    return c;
}

// The greenhouse's spilled seeds: a tray of soil strewn with seeds, seen close.
Canvas SpilledSeeds()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(96, 64, 40), RGB(60, 40, 26));
    c.FillRoundRect(50, 30, 700, 440, 20, RGB(110, 78, 50));
    c.RoundRectOutline(50, 30, 700, 440, 20, 6, kWoodDark);
    Random random(5501);
    for (int i = 0; i < 400; i++) {
        const double x = 70 + random.Unit() * 660, y = 50 + random.Unit() * 400;
        c.FillEllipse(x, y, 3 + random.Unit() * 2, 2, Mix(RGB(200, 170, 110), kWoodDark, random.Unit() * 0.5));
    }
    return c;
}

// A golden seed, drawn for scale 3.
Canvas GoldenSeed()
{
    Canvas c(60, 60);
    c.Glow(30, 30, 26, 26, RGB(255, 230, 120, 120));
    c.FillEllipse(30, 30, 16, 10, kGold);
    c.FillEllipse(25, 27, 5, 3, RGB(255, 246, 200));
    return c;
}

// A tiny snail, drawn for scale 3.
Canvas Snail()
{
    Canvas c(60, 60);
    c.FillEllipse(30, 44, 24, 6, RGB(150, 140, 110));
    c.FillEllipse(34, 32, 14, 14, RGB(170, 110, 60));
    c.Ring(34, 32, 8, 3, RGB(110, 70, 40));
    c.Line(12, 42, 8, 30, 2, RGB(150, 140, 110));
    return c;
}

} // namespace

void WriteFlashlightPictures(Output& out)
{
    const Canvas lit = Attic();
    out.Png(kFlashlightFolder + "MG_BG_light.png", lit);
    // The game draws the dark room over the scene: it carries the way back.
    Canvas dark = Night(lit);
    PaintWayBack(dark, out.Regular());
    out.Png(kFlashlightFolder + "MG_BG_dark.png", dark);
    out.Png(kFlashlightFolder + "MG_flashlight.png", Lamp());
    out.Png(kFlashlightFolder + "MG_flashlightover.png", LampRim());
    out.Png(kFlashlightFolder + "MG_obj_1.png", PocketWatch());
    out.Png(kFlashlightFolder + "MG_obj_2.png", Key());
    out.Png(kFlashlightFolder + "MG_obj_3.png", ToyStar());
}

void WriteLoupePictures(Output& out)
{
    out.Png(kLoupeFolder + "MG_BG.png", Desk());
    out.Png(kLoupeFolder + "MG_loupe_mask.png", LensMask());
    out.Png(kLoupeFolder + "MG_loupe_over.png", LensRim());
    out.Png(kLoupeFolder + "MG_obj_1.png", Stamp());
    out.Png(kLoupeFolder + "MG_obj_2.png", Ladybird());
    out.Png(kLoupeFolder + "MG_obj_3_s.png", Ant());
    // The greenhouse's own magnifier game over the spilled seeds.
    const std::string greenhouse = "quests/room1/";
    out.Png(greenhouse + "MG_BG.png", SpilledSeeds());
    out.Png(greenhouse + "MG_loupe_mask.png", LensMask());
    out.Png(greenhouse + "MG_loupe_over.png", LensRim());
    out.Png(greenhouse + "MG_obj_1.png", GoldenSeed());
    out.Png(greenhouse + "MG_obj_2.png", Snail());
}

} // namespace Sample
