// Reading what the real game program shows: the screen read back from the X
// server, mapped to the game's 800x600 picture (scaled whole in full screen,
// centred in a window), and the sample book's own pictures looked for on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class XDesktop;

namespace OnScreen {

// A picture of the sample book, decoded from build/sample: 0xAARRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// The picture of the sample's file (a path below build/sample, without its
// extension); empty when it cannot be read.
const Picture& SamplePicture(const std::string& path);

// A picture of the sample shown at a place of the game's picture: cel cel of
// a strip of cels laid side by side.
struct Piece {
    std::string picture; // "quests/mg_comp/MG_Buttons"
    int x = 0, y = 0;    // its top-left corner in the game's picture
    int cel = 0;
    int cels = 1;
    bool mirrored = false; // drawn mirrored left to right
};

// A part of the game's picture.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

class Screen {
public:
    int mWidth = 0, mHeight = 0;
    std::vector<unsigned int> mRgb; // 0xRRGGBB
    // Where the game's picture lies on the screen: its corner and its scale.
    double mLeft = 0.0, mTop = 0.0, mScale = 1.0;

    // Read from the X server; the game's picture fills the screen, scaled
    // whole and centred (full screen).
    bool Read(XDesktop& desktop);
    // Read from the X server; the game's picture lies unscaled at the screen
    // point (a window's inside).
    bool ReadAt(XDesktop& desktop, int left, int top);
    // The screen pixel over the middle of the game's pixel.
    unsigned int At(int gameX, int gameY) const;
    // The screen point over the middle of the game's pixel.
    int ScreenX(int gameX) const;
    int ScreenY(int gameY) const;
    // Whether the piece is shown: on points inside the picture where it is
    // opaque and plain (a blend of neighbours cannot change them), at least
    // two in three of the screen's pixels have the picture's colour (what
    // the location draws over it may hide the rest). why
    // says how many matched.
    bool Shows(const Piece& piece, std::string* why = nullptr) const;
    // How many points of the area, on a grid of 3 game pixels, differ from
    // the other screen's.
    int Differences(const Screen& other, const Area& area) const;
    // Writes the screen to a PNG file (to look at a failure).
    bool Save(const std::string& path) const;
};

// The luminance of a 0xRRGGBB colour, 0 to 255.
int Luminance(unsigned int rgb);

// The points of the area, on a grid of 2 game pixels, where the screen is
// not the sample's picture lying at (left, top): what is drawn over it.
struct Ink {
    int points = 0;
    int right = -1;                  // the rightmost such point
    int lightest = 0, darkest = 255; // their luminance
    int contrast = 0;                // the most any differs in luminance from the picture
};
Ink InkOver(const Screen& screen, const Area& area, const std::string& picture, int left, int top);

} // namespace OnScreen
