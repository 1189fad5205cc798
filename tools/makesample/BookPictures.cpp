// The book itself: the splash, the logo, the page faces (menu page, contents
// with its titles drawn in, the comic page and its done face, the quest page,
// the end page), the desk items and the title page's own picture.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

// A lantern of height h standing on (x, bottom), lit.
void Lantern(Canvas& c, double x, double bottom, double h)
{
    double s = h / 100.0;
    c.Glow(x, bottom - 50 * s, 70 * s, 70 * s, RGB(255, 210, 110, 200));
    c.Ring(x, bottom - 96 * s, 8 * s, 3 * s, kWoodDark);
    c.FillRect(int(x - 22 * s), int(bottom - 88 * s), int(44 * s), int(8 * s), kWoodDark);
    c.FillRect(int(x - 18 * s), int(bottom - 80 * s), int(36 * s), int(64 * s), RGB(255, 226, 140, 230));
    c.FillEllipse(x, bottom - 44 * s, 7 * s, 14 * s, RGB(255, 170, 60));
    for (int i = -1; i <= 1; i += 2)
        c.FillRect(int(x + i * 18 * s - 2 * s), int(bottom - 80 * s), int(4 * s), int(64 * s), kWoodDark);
    c.FillRect(int(x - 24 * s), int(bottom - 16 * s), int(48 * s), int(16 * s), kWoodDark);
}

Canvas Splash(Output& out)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(16, 24, 48), RGB(60, 40, 60));
    Random random(21);
    for (int i = 0; i < 90; i++)
        c.FillEllipse(random.Unit() * 800, random.Unit() * 380, 1.2, 1.2, RGB(255, 255, 230, 200));
    Lantern(c, 400, 420, 180);
    c.Text(out.Bold(), 40, 400, 500, "Tess Marlow", kPaper, 0);
    c.Text(out.Regular(), 26, 400, 540, "and the Hollow Lantern", kGold, 0);
    return c;
}

Canvas StudioLogo(Output& out)
{
    Canvas c(400, 240);
    c.FillRoundRect(0, 0, 400, 240, 24, RGB(20, 28, 52, 235));
    Lantern(c, 90, 190, 130);
    c.Text(out.Bold(), 64, 250, 130, "Lumo", kGold, 0);
    c.Text(out.Regular(), 20, 250, 170, "a sample book", kPaper, 0);
    return c;
}

// Page 0: the closed book lying on the desk, its cover on the right and
// nothing on the left, where the desk shows until the cover is turned. The
// book draws the menu's buttons over the cover. The profile button's resting
// plate is part of the cover, so that the player's name, drawn on both, shows
// on the cover while it turns.
Canvas MenuPage(Output& out)
{
    const int w = 767, h = 588, left = w / 2 + 1;
    Canvas c(w, h);
    Random random(31);
    double phase = random.Unit() * 6.28;
    const Rgba leather = RGB(30, 40, 68), leatherDark = RGB(16, 22, 40);
    c.Shade(left, 0, w - left, h, [&](int x, int y) {
        double grain = 0.5 + 0.5 * std::sin(phase + y * 0.05 + std::sin(x * 0.03) * 2.0);
        double spine = std::exp(-(x - left) / 10.0) * 0.6;
        double edge = std::min(std::min(x - left, w - 1 - x), std::min(y, h - 1 - y)) < 4 ? 0.35 : 0.0;
        return Mix(leather, leatherDark, spine + edge + grain * 0.12);
    });
    c.RoundRectOutline(left + 16, 16, w - left - 32, h - 32, 10, 3, kGold);
    c.Text(out.Bold(), 36, 575, 62, "Tess Marlow", kGold, 0);
    c.Text(out.Regular(), 18, 575, 90, "and the Hollow Lantern", kPaper, 0);
    c.Text(out.Regular(), 15, 575, 128, "Reader", WithAlpha(kPaper, 200), 0);
    DrawPlate(c, out.Bold(), 502, 134, 146, 46, "", kWood, 0.0);
    c.Text(out.Regular(), 14, 575, 556, "a Lumo sample book", WithAlpha(kPaper, 170), 0);
    return c;
}

// Page 1: the contents with its two titles, where the title records of the
// configuration say they are.
Canvas ContentsPage(Output& out)
{
    Canvas c = BookSpread(32);
    c.Text(out.Bold(), 32, 192, 90, "Contents", kInk, 0);
    c.Line(80, 108, 304, 108, 1.5, WithAlpha(kInk, 140));
    struct Entry {
        int y;
        const char* title;
        const char* text;
    } entries[] = {{150, "Prologue", "How it began"}, {250, "The Room", "Find the key"}};
    for (const Entry& e : entries) {
        c.Text(out.Bold(), 18, 60, e.y + 16, e.title, kInk);
        c.Text(out.Regular(), 14, 60, e.y + 40, e.text, kTeal);
    }
    c.Text(out.Regular(), 16, 575, 300, "Turn the page to begin.", WithAlpha(kInk, 180), 0);
    return c;
}

// Page 2: empty comic frames that the comic scene fills.
Canvas ComicPage(Output& out, bool done)
{
    Canvas c = BookSpread(33);
    c.Text(out.Bold(), 24, 192, 56, "Prologue", kInk, 0);
    for (int i = 0; i < 2; i++) {
        int left = i == 0 ? 30 : 414;
        c.FillRect(left, 80, 322, 440, done ? RGB(236, 226, 200) : RGB(250, 246, 236));
        c.RoundRectOutline(left, 80, 322, 440, 4, 3, kInk);
    }
    if (done)
        c.Text(out.Regular(), 16, 575, 560, "read", WithAlpha(kTeal, 200), 0);
    return c;
}

// Page 3: the room of the quest, seen as a sketch on the page.
Canvas RoomPage(Output& out)
{
    Canvas c = BookSpread(34);
    c.Text(out.Bold(), 28, 192, 80, "The Room", kInk, 0);
    c.RoundRectOutline(60, 120, 264, 200, 4, 2, kInk);
    c.FillRect(90, 200, 50, 120, WithAlpha(kWood, 200));
    c.FillRect(200, 150, 80, 60, WithAlpha(kTeal, 120));
    c.Line(240, 150, 240, 210, 2, kInk);
    c.Text(out.Regular(), 16, 192, 360, "Somewhere in this room", kInk, 0);
    c.Text(out.Regular(), 16, 192, 384, "a key is hidden.", kInk, 0);
    c.Text(out.Regular(), 16, 575, 300, "Find the key.", WithAlpha(kInk, 180), 0);
    return c;
}

Canvas EndPage(Output& out)
{
    Canvas c = BookSpread(35);
    c.Text(out.Bold(), 40, 192, 280, "The End", kInk, 0);
    c.Text(out.Regular(), 18, 192, 320, "Thank you for reading.", kTeal, 0);
    Lantern(c, 575, 360, 120);
    return c;
}

// The end page's scene: the book's last words over the reading lamp, with
// room below for the line that says how to go on.
Canvas EndScene(Output& out)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(30, 40, 70), RGB(70, 48, 40));
    Lantern(c, 400, 380, 160);
    c.Text(out.Bold(), 56, 400, 110, "The End", kPaper, 0);
    c.Text(out.Regular(), 24, 400, 160, "Thank you for reading.", kGold, 0);
    return c;
}

Canvas DeskLamp()
{
    Canvas c(120, 160);
    c.Glow(60, 60, 60, 60, RGB(255, 220, 140, 150));
    c.FillEllipse(60, 150, 40, 8, kWoodDark);
    c.Line(60, 150, 60, 70, 6, kWoodDark);
    c.FillPolygon({{30, 70}, {90, 70}, {75, 35}, {45, 35}}, kTeal);
    return c;
}

Canvas DeskCup()
{
    Canvas c(80, 80);
    c.FillEllipse(40, 66, 34, 10, WithAlpha(kBlack, 70));
    c.FillRoundRect(14, 18, 44, 48, 8, kPaper);
    c.Ring(60, 40, 10, 4, kPaper);
    c.FillEllipse(36, 20, 22, 6, RGB(90, 50, 30));
    return c;
}

Canvas TitleScene(Output& out)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(30, 40, 70), RGB(90, 60, 50));
    Lantern(c, 400, 460, 260);
    c.Text(out.Bold(), 44, 400, 90, "Tess Marlow", kPaper, 0);
    return c;
}

} // namespace

void WriteBookPictures(Output& out)
{
    out.Jpeg("images/splash.jpg", Splash(out), 80);
    out.Png("images/Logo/studio.png", StudioLogo(out));
    out.Png("images/pages/p0_menu.png", MenuPage(out));
    out.Png("images/pages/p1_contents.png", ContentsPage(out));
    out.Png("images/pages/p2_comic.png", ComicPage(out, false));
    out.Png("images/pages/p2_comic_done.png", ComicPage(out, true));
    out.Png("images/pages/p3_room.png", RoomPage(out));
    out.Png("images/pages/p4_end.png", EndPage(out));
    out.Png("images/pages/p5_arcade.png", ArcadePage(out));
    out.Png("images/desk/lamp.png", DeskLamp());
    out.Png("images/desk/cup.png", DeskCup());
    out.Png("quests/title/title.png", TitleScene(out));
    out.Jpeg("quests/the_end/end_bg.jpg", EndScene(out), 85);
}

} // namespace Sample
