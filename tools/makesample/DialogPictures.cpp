// The dialogs' pictures: boxes, buttons and their caps, check box, slider parts,
// the credits, the player list's row plates and the extras dialog.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

const std::string kFolder = "images/interface/";

// Builds a paper panel with rounded corners and a drop shadow. The panel is 6 narrower and 8 lower
// than the picture, which leaves the shadow visible at the right and the bottom.
Canvas Box(int w, int h, uint32_t seed)
{
    Canvas c(w, h);
    c.FillRoundRect(6, 8, w - 6, h - 8, 14, WithAlpha(kBlack, 90));
    Canvas sheet(w - 6, h - 8);
    DrawPaperSheet(sheet, 0, 0, w - 6, h - 8, seed);
    Canvas shaped(w - 6, h - 8);
    shaped.FillRoundRect(0, 0, w - 6, h - 8, 14, kWhite);
    // Takes the colour from the sheet and the alpha from the white rounded shape, which acts as a
    // mask. Shade may overwrite the canvas it reads here because each pixel depends only on its
    // own old value.
    shaped.Shade(0, 0, w - 6, h - 8, [&](int x, int y) { return WithAlpha(sheet.At(x, y), shaped.At(x, y).a); });
    // Pasting blends, so the smooth corners let the shadow through.
    c.Paste(shaped, 0, 0);
    return c;
}

// The name box: the name's field (Graphics EEY, EEW, EEH, centred) framed on
// the sheet, so that the empty field shows where the name goes.
Canvas NameBox()
{
    Canvas c = Box(420, 240, 403);
    // The -6 and +3 cancel out: x = 57 + 3 = 60, which centres the field in the whole 420 picture,
    // not in the narrower sheet.
    const int w = 300, h = 40, x = (420 - 6 - w) / 2 + 3, y = 80;
    c.FillRoundRect(x, y, w, h, 6, WithAlpha(kWhite, 150));
    c.RoundRectOutline(x, y, w, h, 6, 2, kInk);
    return c;
}

// A dialog button without its label; the game writes the label. Left-hand
// buttons point left, right-hand ones right.
Canvas Button(int w, int h, bool left, Rgba base, int cels = 1)
{
    return Cels(cels, w, h, [&](Canvas& c, int cel, int x0) {
        // Cel 0 keeps the base colour; each further cel moves 0.15 nearer to white.
        double glow = cel * 0.5;
        Rgba fill = Mix(base, kWhite, glow * 0.3);
        std::vector<Point> shape;
        // Five corners, with the tip at half the height. The lower edge stops at h - 3, so the
        // shadow, 2 pixels further down, still fits: 41 and 43 for a height of 44.
        if (left)
            shape = {{x0 + 14.0, 2}, {x0 + w - 2.0, 2}, {x0 + w - 2.0, h - 3.0}, {x0 + 14.0, h - 3.0}, {x0 + 1.0, h / 2.0}};
        else
            shape = {{x0 + 2.0, 2}, {x0 + w - 15.0, 2}, {x0 + w - 1.0, h / 2.0}, {x0 + w - 15.0, h - 3.0}, {x0 + 2.0, h - 3.0}};
        std::vector<Point> shadow = shape;
        for (Point& p : shadow)
            p.y += 2;
        c.FillPolygon(shadow, WithAlpha(kBlack, 80));
        c.FillPolygon(shape, fill);
        // A faint band over the upper third as a highlight, kept 16 pixels off both ends so that
        // it stays clear of the slanted tip.
        c.FillRect(x0 + 16, 5, w - 32, h / 3, WithAlpha(kWhite, 50));
    });
}

Canvas Cap()
{
    Canvas c(18, 52);
    c.FillRoundRect(1, 0, 16, 52, 5, kWoodDark);
    c.FillRoundRect(3, 2, 12, 48, 4, kGold);
    c.FillEllipse(9, 26, 3, 3, kWoodDark);
    return c;
}

Canvas CheckBox()
{
    return Cels(2, 24, 24, [](Canvas& c, int cel, int left) {
        c.FillRoundRect(left + 2, 2, 20, 20, 4, kPaper);
        c.RoundRectOutline(left + 2, 2, 20, 20, 4, 2, kInk);
        // Cel 0 is the empty box and cel 1 the ticked one. The two strokes share the point (10,
        // 17), where their round ends join them.
        if (cel) {
            c.Line(left + 6, 12, left + 10, 17, 3, kTeal);
            c.Line(left + 10, 17, left + 19, 5, 3, kTeal);
        }
    });
}

Canvas SliderKnob(int w, int h, Rgba fill)
{
    Canvas c(w, h);
    // The radius is half the inset shape's height, (h - 2) / 2, so the ends are half circles. The
    // outline uses the same figures to follow the edge.
    c.FillRoundRect(1, 1, w - 2, h - 2, h / 2.0 - 1, fill);
    c.RoundRectOutline(1, 1, w - 2, h - 2, h / 2.0 - 1, 1.5, kInk);
    return c;
}

Canvas SliderTrack(int w, int h, Rgba fill)
{
    Canvas c(w, h);
    c.FillRoundRect(0, 0, w, h, h / 2.0, fill);
    return c;
}

Canvas CreditsList(Output& out)
{
    Canvas c(220, 900);
    const char* lines[] = {"Lumo",           "", "a sample book",  "", "", "Pictures",     "drawn by",
                           "tools/makesample", "", "", "Letters",  "DejaVu Sans",  "", "",
                           "Sounds and music", "synthesised",    "", "", "Thanks",  "for playing", ""};
    // Baselines run 30 apart from 260, and empty strings only add space. With 21 entries the last
    // words stand at 830, inside the 900 high picture. Entries added to the list need a taller
    // canvas once they pass that height.
    int y = 260;
    for (const char* line : lines) {
        c.Text(out.Bold(), 18, 110, y, line, kInk, 0);
        y += 30;
    }
    return c;
}

Canvas CreditsPhoto()
{
    Canvas c(220, 160);
    c.VerticalGradient(0, 0, 220, 160, RGB(60, 80, 110), RGB(200, 150, 90));
    // The glow goes down before the lamp, so it shines from behind; the bright pane then leaves a
    // dark frame 3 pixels wide at the sides and 4 above and below.
    c.Glow(110, 80, 60, 60, RGB(255, 220, 120, 220));
    c.FillRect(98, 60, 24, 40, RGB(60, 40, 20));
    c.FillRect(101, 64, 18, 32, RGB(255, 210, 100));
    c.RoundRectOutline(2, 2, 216, 156, 6, 3, kPaper);
    return c;
}

// A row plate of the player list, drawn whole by the list. The game gives the
// selected, new-player and button plates three cel columns, so their width is
// a multiple of three.
Canvas RowPlate(int width, Rgba base, const std::string& mark, Face& face)
{
    Canvas c(width, 25);
    c.FillRoundRect(1, 1, width - 2, 23, 6, base);
    // The border is the plate's own colour darkened by 40 percent, so it suits whatever base is
    // passed.
    c.RoundRectOutline(1, 1, width - 2, 23, 6, 1, Mix(base, kBlack, 0.4));
    // The mark is centred 15 pixels in from the right edge; an empty one leaves the plate plain.
    if (!mark.empty())
        c.Text(face, 16, width - 15, 18, mark, kWhite, 0);
    return c;
}

Canvas ExtrasButton(Face& face, int number, bool hovered)
{
    Canvas c(120, 100);
    c.FillRoundRect(2, 4, 116, 94, 10, WithAlpha(kBlack, 80));
    // Hovering changes only the colours, never the geometry, so swapping the two pictures does not
    // make the button jump. The number is centred on 58, the middle of the 116 wide plate, not of
    // the canvas.
    c.FillRoundRect(0, 0, 116, 94, 10, hovered ? Mix(kTeal, kWhite, 0.25) : kTeal);
    c.RoundRectOutline(3, 3, 110, 88, 8, 2, hovered ? kWhite : kGold);
    c.Text(face, 40, 58, 62, std::to_string(number), kPaper, 0);
    return c;
}

Canvas ExtrasLabel(Face& face, const std::string& text)
{
    Canvas c(120, 30);
    c.FillRoundRect(0, 0, 120, 30, 8, WithAlpha(kInk, 200));
    // The text is not fitted to the plate: what runs past the 120 pixels is clipped, so labels
    // must stay short.
    c.Text(face, 16, 60, 21, text, kPaper, 0);
    return c;
}

} // namespace

// Writes the pictures one by one through out, whose bold face serves for the lettering. The boxes
// use different seeds for their paper, with 403 taken inside NameBox.
void WriteDialogPictures(Output& out)
{
    Face& bold = out.Bold();
    out.Png(kFolder + "w_options.png", Box(480, 540, 401));
    out.Png(kFolder + "w_profile.png", Box(440, 440, 402));
    out.Png(kFolder + "w_name.png", NameBox());
    out.Png(kFolder + "w_warning.png", Box(420, 280, 404));
    out.Png(kFolder + "w_simple.png", Box(420, 240, 405));
    out.Png(kFolder + "bl_simple.png", Button(150, 44, true, kTeal));
    out.Png(kFolder + "bl_big.png", Button(190, 44, true, kRed));
    out.Png(kFolder + "br_simple.png", Button(150, 44, false, kTeal));
    out.Png(kFolder + "b_fore.png", Cap());
    out.Png(kFolder + "checkbox.png", CheckBox());
    out.Png(kFolder + "slider_thumb.png", SliderKnob(32, 18, kGold));
    // Four pixels larger each way than the 32 x 18 thumb, which leaves a rim of 2 all round when
    // the two are centred on each other.
    out.Png(kFolder + "slider_thumb_bg.png", SliderKnob(36, 22, WithAlpha(kInk, 90)));
    out.Png(kFolder + "slider_thumb_fg.png", SliderKnob(32, 18, WithAlpha(kWhite, 90)));
    out.Png(kFolder + "slider_bg.png", SliderTrack(236, 26, WithAlpha(kInk, 60)));
    out.Png(kFolder + "slider_close.png", SliderTrack(220, 14, kPaperDark));
    out.Png(kFolder + "slider_open.png", SliderTrack(220, 10, kTeal));
    Canvas credits(110, 32);
    DrawPlate(credits, bold, 0, 0, 110, 32, "Credits", kWood, 0.0, 16);
    out.Png(kFolder + "cred_but.png", credits);
    out.Png(kFolder + "cred_list.png", CreditsList(out));
    out.Png(kFolder + "cred_photo.png", CreditsPhoto());
    out.Png(kFolder + "brg_delete.png", RowPlate(260, kWood, "", bold));
    // 261 is 3 x 87, so the three columns come out whole; the plain plate above has no such need
    // at 260.
    out.Png(kFolder + "brn_delete.png", RowPlate(261, kRed, "x", bold));
    out.Png(kFolder + "brh_delete.png", RowPlate(261, kGold, "x", bold));
    out.Png(kFolder + "bcn_add.png", RowPlate(261, kTeal, "+", bold));

    Canvas background(300, 200);
    background.FillRoundRect(0, 0, 300, 200, 16, WithAlpha(kTeal, 80));
    out.Png(kFolder + "e_bg.png", background);
    Canvas logo(240, 80);
    DrawPlate(logo, bold, 0, 0, 240, 80, "Extras", kRed, 0.2, 34);
    out.Png(kFolder + "e_logo.png", logo);
    const char* labels[] = {"Guide", "More", "Title"};
    for (int i = 1; i <= 3; i++) {
        // The suffix a is the normal state and b the hovered one.
        out.Png(kFolder + "e_btn" + std::to_string(i) + "a.png", ExtrasButton(bold, i, false));
        out.Png(kFolder + "e_btn" + std::to_string(i) + "b.png", ExtrasButton(bold, i, true));
        // The file names count from 1, the array from 0.
        out.Png(kFolder + "e_fg" + std::to_string(i) + ".png", ExtrasLabel(bold, labels[i - 1]));
    }
}

} // namespace Sample
