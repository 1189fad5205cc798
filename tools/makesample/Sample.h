// What the sample generator's parts share: where files go, the two faces for
// labels, the book's palette and a few drawing helpers used across pictures.
#pragma once

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sample {

class Output {
public:
    Output(const std::string& root, Face& regular, Face& bold) : mRoot(root), mRegular(regular), mBold(bold) {}

    Face& Regular() { return mRegular; }
    Face& Bold() { return mBold; }

    // Writers of files below the root ('/' separated names); a failure is
    // reported on standard error and remembered.
    void Png(const std::string& name, const Canvas& picture);
    void Jpeg(const std::string& name, const Canvas& picture, int quality);
    void Bytes(const std::string& name, const std::vector<uint8_t>& bytes);

    bool Ok() const { return mOk; }
    int Count() const { return mCount; }

private:
    std::string mRoot;
    Face& mRegular;
    Face& mBold;
    bool mOk = true;
    int mCount = 0;

    std::string Prepare(const std::string& name);
    void Done(const std::string& name, bool written);
};

// The book's palette.
constexpr Rgba kPaper = RGB(246, 236, 210);
constexpr Rgba kPaperDark = RGB(222, 205, 170);
constexpr Rgba kInk = RGB(70, 45, 25);
constexpr Rgba kTeal = RGB(32, 92, 104);
constexpr Rgba kGold = RGB(222, 176, 64);
constexpr Rgba kRed = RGB(168, 44, 36);
constexpr Rgba kWood = RGB(120, 74, 40);
constexpr Rgba kWoodDark = RGB(78, 46, 24);
constexpr Rgba kWhite = RGB(255, 255, 255);
constexpr Rgba kBlack = RGB(0, 0, 0);

// A strip of `cels` pictures of w x h side by side; draw(canvas, cel, left) paints each.
template <typename F> Canvas Cels(int cels, int w, int h, F draw)
{
    Canvas strip(cels * w, h);
    for (int c = 0; c < cels; c++)
        draw(strip, c, c * w);
    return strip;
}

// A sheet of paper with a darker rim and a thin ink border.
void DrawPaperSheet(Canvas& c, int x, int y, int w, int h, uint32_t seed);
// A raised button plate with a label; glow 0 to 1 brightens it.
void DrawPlate(Canvas& c, Face& face, int x, int y, int w, int h, const std::string& label, Rgba base, double glow,
               int textPixels = 20);
// The pages of an open book (767 x 588): two cream pages with the fold between them.
Canvas BookSpread(uint32_t seed);
// The plate an arcade location lays under its way back at its top left (the
// location writes the words on it), and the same plate with the words, for
// the locations whose game draws its own picture over the scene's words.
Canvas WayBackPlate();
void PaintWayBack(Canvas& c, Face& face);

// The picture groups.
void WriteCommonPictures(Output& out);
void WriteMenuPictures(Output& out);
void WriteDialogPictures(Output& out);
void WriteHudPictures(Output& out);
void WriteBookPictures(Output& out);
void WriteScenePictures(Output& out);
void WriteGreenhousePictures(Output& out);
// The comparison location's two pictures and their differences.
void WriteComparePictures(Output& out);
// The flashlight's and the magnifier's search locations.
void WriteFlashlightPictures(Output& out);
void WriteLoupePictures(Output& out);
// The match-three and the sliding-lines locations.
void WriteMatchPictures(Output& out);
// The switches' and the fireflies' locations.
void WriteLogicGamePictures(Output& out);
// The arcade page's room, its signs, and the book page that leads there.
void WriteArcadePictures(Output& out);
Canvas ArcadePage(Output& out);
// The towers with their crane.
void WriteHanoiPictures(Output& out);
// The sliced picture, its selection frame and its table.
void WriteMementoPictures(Output& out);
// The jigsaw's four pieces, their shadows, the finished picture's frame and the table.
void WritePuzzlePictures(Output& out);
// The breakout's and the bat-and-ball duel's locations.
void WriteArcanoidPictures(Output& out);
void WritePongPictures(Output& out);
// The wire tiles' and the gears' locations.
void WriteElectricsPictures(Output& out);
void WriteGearsPictures(Output& out);
// The button board's tray, lit button, queen and pair symbols.
void WriteButtonBoardPictures(Output& out);
void WriteParticlePictures(Output& out);
// The road-laying and pursuit locations.
void WriteRoadPictures(Output& out);
void WriteSudokuPictures(Output& out);
// The letter keyboard's location.
void WriteWordGamePictures(Output& out);
// The two repeat-the-sequence locations (the counter and the scale).
void WriteSequenceGamePictures(Output& out);
// The sign tracing location.
void WriteSignPictures(Output& out);
void WriteSounds(Output& out);
// The greenhouse's ambient drip and the chime of its finds.
void WriteGreenhouseSounds(Output& out);
// The three music loops as 16-bit WAV, for the Ogg encoder.
void WriteMusicSources(Output& out);

} // namespace Sample
