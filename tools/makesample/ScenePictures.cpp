// Pictures the scenes show: the two comic panels, the two characters with their
// mouths, the speech bubble cut in nine slices and the answer buttons.
#include "Sample.h"

#include <cmath>

namespace Sample {

namespace {

Canvas ComicPanel(Output& out, int number)
{
    Canvas c(322, 440);
    if (number == 1) {
        c.VerticalGradient(0, 0, 322, 440, RGB(40, 60, 110), RGB(120, 90, 80));
        c.FillRect(0, 330, 322, 110, RGB(70, 50, 40));
        c.FillRect(120, 180, 90, 150, RGB(90, 70, 60));
        c.FillPolygon({{110, 180}, {220, 180}, {165, 130}}, RGB(120, 40, 30));
        c.FillRect(150, 230, 30, 40, RGB(255, 220, 120));
        c.Text(out.Bold(), 20, 161, 40, "A house at dusk.", kPaper, 0);
    } else {
        c.VerticalGradient(0, 0, 322, 440, RGB(70, 50, 40), RGB(40, 30, 25));
        c.Glow(161, 220, 120, 120, RGB(255, 210, 110, 200));
        c.FillRect(140, 200, 42, 60, RGB(255, 226, 140));
        c.Text(out.Bold(), 20, 161, 40, "A lantern, hollow.", kPaper, 0);
    }
    c.RoundRectOutline(1, 1, 320, 438, 3, 3, kInk);
    return c;
}

// A standing character, 200 x 400, facing right.
Canvas Character(Rgba coat, Rgba hair)
{
    Canvas c(200, 400);
    c.FillRoundRect(50, 150, 100, 250, 30, coat);
    c.FillEllipse(100, 95, 48, 55, RGB(240, 205, 170));
    c.FillEllipse(100, 60, 52, 32, hair);
    c.FillEllipse(85, 92, 5, 6, kInk);
    c.FillEllipse(118, 92, 5, 6, kInk);
    c.Line(92, 125, 110, 125, 3, kInk);
    return c;
}

// Mouth frames shown over the face while the character talks.
Canvas Mouth(bool open)
{
    Canvas c(40, 20);
    c.FillRect(0, 0, 40, 20, RGB(240, 205, 170));
    if (open)
        c.FillEllipse(20, 10, 10, 7, RGB(120, 30, 30));
    else
        c.Line(11, 10, 29, 10, 3, kInk);
    return c;
}

// A bubble cut into three by three cels of 20 pixels: corners, edges, middle.
Canvas Bubble()
{
    Canvas c(60, 60);
    c.FillRoundRect(1, 1, 58, 58, 16, RGB(255, 252, 240, 240));
    c.RoundRectOutline(1, 1, 58, 58, 16, 2, kInk);
    return c;
}

Canvas Answer(Output& out, const std::string& label, Rgba base)
{
    Canvas c(100, 40);
    DrawPlate(c, out.Bold(), 0, 0, 100, 40, label, base, 0.0, 18);
    return c;
}

} // namespace

void WriteScenePictures(Output& out)
{
    out.Png("images/comic/panel1.png", ComicPanel(out, 1));
    out.Png("images/comic/panel2.png", ComicPanel(out, 2));
    out.Png("images/scene/anna.png", Character(kRed, RGB(90, 50, 20)));
    out.Png("images/scene/ben.png", Character(kTeal, RGB(40, 30, 20)));
    out.Png("images/scene/anna_mouth1.png", Mouth(false));
    out.Png("images/scene/anna_mouth2.png", Mouth(true));
    out.Png("images/scene/ben_mouth1.png", Mouth(false));
    out.Png("images/scene/ben_mouth2.png", Mouth(true));
    out.Png("images/scene/bubble9.png", Bubble());
    out.Png("images/scene/btn_yes.png", Answer(out, "Yes", kTeal));
    out.Png("images/scene/btn_no.png", Answer(out, "No", kRed));
}

} // namespace Sample
