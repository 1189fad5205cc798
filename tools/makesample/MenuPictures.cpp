// The book menu's pictures: the contents tab, the book's shadows, the menu
// buttons with their hover cels, the links, smoke, title glow, pause sign and
// the vignette drawn over every frame.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

const std::string kFolder = "images/interface/";

Canvas ContentsTab()
{
    Canvas c(48, 120);
    c.FillRoundRect(2, 4, 50, 112, 10, WithAlpha(kBlack, 80));
    c.FillRoundRect(0, 2, 50, 112, 10, kRed);
    c.RoundRectOutline(3, 5, 44, 106, 8, 1.5, kGold);
    c.FillEllipse(22, 60, 9, 9, kGold);
    c.FillEllipse(22, 60, 5, 5, kRed);
    return c;
}

// The shadow a half of the open book casts on the desk.
Canvas Shadow(bool left)
{
    const int w = 410, h = 610;
    Canvas c(w, h);
    c.Shade(0, 0, w, h, [&](int x, int y) {
        double outer = left ? x : w - 1 - x;
        double dx = std::min(1.0, outer / 24.0), dy = std::min(1.0, std::min(y, h - 1 - y) / 24.0);
        return WithAlpha(kBlack, int(110 * dx * dy));
    });
    return c;
}

Canvas Tick(int size)
{
    Canvas c(size, size);
    double s = size / 24.0;
    c.Line(4 * s, 13 * s, 10 * s, 19 * s, 4 * s, kTeal);
    c.Line(10 * s, 19 * s, 21 * s, 5 * s, 4 * s, kTeal);
    return c;
}

// A menu button: cel 0 plain, the later cels glowing more and more.
Canvas MenuButton(Face& face, int cels, int w, int h, const std::string& label, Rgba base)
{
    return Cels(cels, w, h, [&](Canvas& c, int cel, int left) {
        double glow = cels > 1 ? double(cel) / (cels - 1) : 0.0;
        DrawPlate(c, face, left + 2, 2, w - 4, h - 4, label, base, glow, h > 44 ? 22 : 18);
    });
}

// Puffs that rise from the foot of the picture, swell and thin out. Each
// puff keeps its sway from cel to cel and the puffs are staggered in age, so
// every cel continues the one before it and the last leads into the first.
// Each cel is drawn on its own, so no puff spills into its neighbours.
Canvas Smoke()
{
    const int cels = 8, size = 64, puffs = 5;
    const double pi = 3.14159265358979;
    Random random(300);
    double sway[puffs];
    for (double& s : sway)
        s = random.Signed();
    return Cels(cels, size, size, [&](Canvas& c, int cel, int left) {
        Canvas one(size, size);
        for (int i = 0; i < puffs; i++) {
            double age = double(cel) / cels + double(i) / puffs;
            age -= std::floor(age);
            double r = 7 + 11 * age;
            int alpha = int(170 * std::sin(pi * age));
            one.Glow(30 + sway[i] * 8 * age, 54 - 34 * age, r, r, RGB(230, 230, 225, alpha));
        }
        c.Paste(one, left, 0);
    });
}

Canvas TitleGlow()
{
    return Cels(2, 320, 90, [](Canvas& c, int cel, int left) {
        c.Glow(left + 160, 45, 155, 42, WithAlpha(kGold, cel ? 170 : 220));
        if (cel)
            c.Glow(left + 160, 45, 90, 30, RGB(255, 250, 220, 160));
    });
}

Canvas PauseSign(Face& face)
{
    Canvas c(240, 80);
    DrawPlate(c, face, 0, 0, 240, 80, "Paused", kTeal, 0.3, 36);
    return c;
}

Canvas Vignette()
{
    Canvas c(800, 600);
    c.Shade(0, 0, 800, 600, [](int x, int y) {
        double nx = (x - 399.5) / 400.0, ny = (y - 299.5) / 300.0;
        double d = std::sqrt(nx * nx + ny * ny);
        double a = d < 0.85 ? 0.0 : (d - 0.85) / 0.6;
        return WithAlpha(kBlack, int(std::min(1.0, a) * 120));
    });
    return c;
}

} // namespace

void WriteMenuPictures(Output& out)
{
    Face& bold = out.Bold();
    out.Png(kFolder + "post_cont.png", ContentsTab());
    out.Png(kFolder + "shad_l.png", Shadow(true));
    out.Png(kFolder + "shad_r.png", Shadow(false));
    out.Png(kFolder + "check.png", Tick(24));
    // The player's name is drawn onto every cel of the profile button by the game.
    out.Png(kFolder + "btn_profile.png", MenuButton(bold, 8, 150, 50, "", kWood));
    out.Png(kFolder + "but_options.png", MenuButton(bold, 4, 150, 50, "Options", kTeal));
    out.Png(kFolder + "but_minigame.png", MenuButton(bold, 4, 150, 50, "Extras", kTeal));
    out.Png(kFolder + "but_play.png", MenuButton(bold, 4, 150, 50, "Play", kRed));
    out.Png(kFolder + "but_exit.png", MenuButton(bold, 4, 150, 50, "Quit", kTeal));
    out.Png(kFolder + "but_url.png", MenuButton(bold, 2, 120, 40, "Website", kWood));
    out.Png(kFolder + "but_survey.png", MenuButton(bold, 2, 120, 40, "Survey", kWood));
    out.Png(kFolder + "gun_smoke.png", Smoke());
    out.Png(kFolder + "title_glow.png", TitleGlow());
    out.Png(kFolder + "pause.png", PauseSign(bold));
    out.Png(kFolder + "candy.png", Vignette());
}

} // namespace Sample
