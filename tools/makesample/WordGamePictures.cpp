// The letter keyboard's location: a school board for the word and the used
// letters, six letter buttons A to F in a strip (and the same greyed for the
// used ones), and a strip of chalk letters A to F with the blank of a letter
// not yet guessed.
#include "Sample.h"

namespace Sample {

namespace {

const std::string kFolder = "quests/mg_comp/";
constexpr int kButtons = 6;
constexpr int kButtonSize = 40;
constexpr int kLetterSize = 20;
constexpr Rgba kBoard = RGB(44, 70, 58);
constexpr Rgba kChalk = RGB(240, 236, 220);

Canvas Classroom()
{
    Canvas c(800, 600);
    c.VerticalGradient(0, 0, 800, 600, RGB(214, 196, 160), RGB(170, 146, 110));
    // The board with its frame and chalk tray, the desk under the keys.
    c.FillRect(60, 90, 680, 250, kWood);
    c.FillRect(72, 102, 656, 226, kBoard);
    Random random(6101);
    for (int i = 0; i < 60; i++)
        c.FillEllipse(80 + random.Unit() * 640, 110 + random.Unit() * 210, 10 + random.Unit() * 30, 2,
                      RGB(255, 255, 255, 14));
    c.FillRect(60, 340, 680, 10, kWoodDark);
    c.FillRoundRect(70, 380, 380, 80, 10, kWoodDark);
    return c;
}

std::string Letter(int cel)
{
    return std::string(1, char('A' + cel));
}

Canvas Keys(Face& face, bool used)
{
    return Cels(kButtons, kButtonSize, kButtonSize, [&](Canvas& c, int cel, int left) {
        DrawPlate(c, face, left + 1, 1, kButtonSize - 2, kButtonSize - 2, Letter(cel),
                  used ? RGB(120, 116, 110) : kTeal, 0.0, 22);
    });
}

// Chalk letters; the last cel is the blank of a hidden letter.
Canvas ChalkLetters(Face& face)
{
    return Cels(kButtons + 1, kLetterSize, kLetterSize, [&](Canvas& c, int cel, int left) {
        if (cel < kButtons)
            c.Text(face, 17, left + kLetterSize / 2.0, 16, Letter(cel), kChalk, 0);
        else
            c.FillRect(left + 3, 16, kLetterSize - 6, 2, kChalk);
    });
}

} // namespace

void WriteWordGamePictures(Output& out)
{
    out.Png(kFolder + "comp_bg.png", Classroom());
    out.Png(kFolder + "MG_Buttons.png", Keys(out.Bold(), false));
    out.Png(kFolder + "MG_DisabledButtons.png", Keys(out.Bold(), true));
    out.Png(kFolder + "MG_Font.png", ChalkLetters(out.Bold()));
}

} // namespace Sample
