// The program's game object as the on-screen tests start it, and how far a
// colour seen on the screen is from the one expected.
#pragma once

#include "main/MainGameApp.h"

#include <cstdint>
#include <string>
#include <utility>

// The game as the program runs it, but for the test program's own arguments,
// which are not the game's. It changes to `folder` when one is given (the
// game's folder is the executable's, and this test program lives elsewhere),
// else stays in the test's folder, where the test put the sample's pack.
class OnScreenGame : public Lumo::MainGameApp {
public:
    explicit OnScreenGame(std::string folder = "") : mFolder(std::move(folder)) {}
    bool HandleChangeDir(const char*) override;
    void ReadCommandLine() override { mCommandLineRead = true; }

private:
    std::string mFolder;
};

// The largest difference of one channel between two 0xRRGGBB colours.
int ChannelDistance(uint32_t a, uint32_t b);
