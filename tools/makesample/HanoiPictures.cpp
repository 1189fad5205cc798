// The towers location: a workshop wall, a crane trolley whose hook hangs ten
// pixels in from its left edge (over the middle of a tower when the trolley
// stands at the tower's left edge), a tower post, its lit twin, and three
// disks of 60, 90 and 120 pixels with their lit and dragged looks.
#include "Sample.h"

namespace Sample {

namespace {

const std::string kFolder = "quests/mg_hanoi/";

constexpr Rgba kPost = RGB(150, 104, 60);
constexpr Rgba kDiskColours[3] = {RGB(196, 62, 52), RGB(226, 168, 48), RGB(54, 120, 170)};

Canvas Wall()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(200, 186, 160), RGB(150, 130, 104));
    // The crane's rail and the workbench under the towers.
    c.FillRect(0, 92, 800, 8, RGB(90, 90, 96));
    c.FillRect(0, 450, 800, 40, kWood);
    c.FillRect(0, 450, 800, 4, kWoodDark);
    return c;
}

Canvas Crane()
{
    Canvas c(60, 30);
    c.FillRoundRect(0, 0, 60, 18, 4, RGB(230, 190, 40));
    c.FillRect(0, 6, 60, 3, RGB(40, 40, 40));
    c.Line(10, 18, 10, 26, 2, RGB(60, 60, 60));
    c.Ring(10, 27, 3, 2, RGB(60, 60, 60));
    return c;
}

Canvas Post(bool lit)
{
    Canvas c(20, 200);
    c.FillRoundRect(0, 0, 20, 200, 6, lit ? RGB(255, 236, 150, 150) : kPost);
    if (!lit)
        c.FillRect(8, 4, 4, 192, Mix(kPost, kWhite, 0.3));
    return c;
}

// Look 0 plain, 1 lit, 2 dragged (see-through); the disk's number on it.
Canvas Disk(Face& face, int number, int look)
{
    const int width = 30 + 30 * number;
    Canvas c(width, 20);
    Rgba colour = kDiskColours[number - 1];
    if (look == 1)
        colour = Mix(colour, kWhite, 0.5);
    if (look == 2)
        colour = WithAlpha(colour, 110);
    c.FillRoundRect(0, 0, width, 20, 8, colour);
    c.Text(face, 14, width / 2.0, 15, std::to_string(number), look == 2 ? WithAlpha(kWhite, 140) : kWhite, 0);
    return c;
}

} // namespace

void WriteHanoiPictures(Output& out)
{
    out.Jpeg(kFolder + "hanoi_bg.jpg", Wall(), 90);
    out.Png(kFolder + "kran.png", Crane());
    out.Png(kFolder + "tower.png", Post(false));
    out.Png(kFolder + "towerlight.png", Post(true));
    const char* looks[3] = {"disk", "disklight", "diskdrag"};
    for (int n = 1; n <= 3; n++)
        for (int look = 0; look < 3; look++)
            out.Png(kFolder + looks[look] + "0" + std::to_string(n) + ".png", Disk(out.Bold(), n, look));
}

} // namespace Sample
