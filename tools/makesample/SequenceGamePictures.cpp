// The two repeat-the-sequence locations, a shop counter and a market scale:
// four buttons on the counter, each with its symbol (a disc, a square, a
// triangle, a diamond) dark and lit, four tabs that slide up from behind the
// counter, and the four icons shown on them (icon k belongs to button k).
#include "Sample.h"

namespace Sample {

namespace {

constexpr int kButtonW = 60, kButtonH = 40;
constexpr int kTab = 50;
constexpr int kIcon = 40;

const Rgba kSymbolColours[4] = {RGB(214, 58, 48), RGB(52, 120, 210), RGB(60, 160, 70), RGB(230, 180, 40)};

// Symbol k centred at (cx, cy) with the half size r.
void DrawSymbol(Canvas& c, int k, double cx, double cy, double r, Rgba colour)
{
    switch (k) {
    case 0: c.FillEllipse(cx, cy, r, r, colour); break;
    case 1: c.FillRect(int(cx - r), int(cy - r), int(2 * r), int(2 * r), colour); break;
    case 2: c.FillPolygon({{cx, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}}, colour); break;
    default: c.FillPolygon({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}, colour); break;
    }
}

Canvas Button(int k, bool lit, Rgba plate)
{
    Canvas c(kButtonW, kButtonH);
    c.FillRoundRect(1, 1, kButtonW - 2, kButtonH - 2, 8, lit ? Mix(plate, kWhite, 0.45) : Mix(plate, kBlack, 0.35));
    c.RoundRectOutline(1, 1, kButtonW - 2, kButtonH - 2, 8, 2, kInk);
    DrawSymbol(c, k, kButtonW / 2.0, kButtonH / 2.0, 11, lit ? kSymbolColours[k] : Mix(kSymbolColours[k], kBlack, 0.5));
    return c;
}

Canvas Tab(Rgba card)
{
    Canvas c(kTab, kTab);
    c.FillRoundRect(1, 1, kTab - 2, kTab + 8, 6, card);
    c.RoundRectOutline(1, 1, kTab - 2, kTab + 8, 6, 2, kInk);
    return c;
}

Canvas Icon(int k)
{
    Canvas c(kIcon, kIcon);
    DrawSymbol(c, k, kIcon / 2.0, kIcon / 2.0, 13, kSymbolColours[k]);
    return c;
}

Canvas Room(Rgba top, Rgba bottom)
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, top, bottom);
    return c;
}

// The counter's front, drawn over the lowered tabs.
Canvas Counter(Rgba wood, bool scale)
{
    Canvas c(800, 270);
    c.VerticalGradient(0, 0, 800, 270, Mix(wood, kWhite, 0.15), Mix(wood, kBlack, 0.3));
    c.FillRect(0, 0, 800, 6, Mix(wood, kBlack, 0.5));
    if (scale) {
        // The scale's beam and its two pans at the sides.
        c.FillRect(60, 30, 680, 8, kGold);
        c.FillEllipse(100, 60, 40, 10, kGold);
        c.FillEllipse(700, 60, 40, 10, kGold);
    }
    return c;
}

void WriteSequenceLocation(Output& out, const std::string& folder, const std::string& prefix, Rgba plate, Rgba card,
                           Rgba wood, bool scale, Rgba top, Rgba bottom)
{
    out.Png(folder + prefix + "_bg.png", Room(top, bottom));
    out.Png(folder + prefix + "_counter.png", Counter(wood, scale));
    for (int k = 0; k < 4; k++) {
        const std::string n = std::to_string(k + 1);
        out.Png(folder + "MG_but" + n + ".png", Button(k, false, plate));
        out.Png(folder + "MG_butlit" + n + ".png", Button(k, true, plate));
        out.Png(folder + "MG_tab" + n + ".png", Tab(card));
        out.Png(folder + "MG_ico" + n + ".png", Icon(k));
    }
}

} // namespace

void WriteSequenceGamePictures(Output& out)
{
    WriteSequenceLocation(out, "quests/mg_cashr/", "cashr", RGB(90, 96, 110), kPaper, kWood, false,
                          RGB(200, 214, 222), RGB(150, 166, 176));
    WriteSequenceLocation(out, "quests/mg_balance/", "balance", RGB(110, 84, 60), RGB(236, 226, 250), RGB(96, 110, 70),
                          true, RGB(230, 214, 180), RGB(186, 160, 120));
}

} // namespace Sample
