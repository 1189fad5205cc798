/*
 * Steers the game's change of working folder and measures how far apart two colours are.
 */
#include "on_screen_game.h"

#include <cstdlib>
#include <unistd.h>

bool OnScreenGame::HandleChangeDir(const char*)
{
    return mFolder.empty() || chdir(mFolder.c_str()) == 0;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    // Stops before bit 24, so alpha is ignored: 0xFF102030 against 0x00102838 gives 8.
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        worst = d > worst ? d : worst;
    }
    return worst;
}
