// An on-screen text of a quest ("$" name). The heads-up panel's say bubble and
// the tutorial tip show these records; the quest's text commands fill them.
#pragma once

#include <string>

#include "graphics/Color.h"

namespace Lumo {

struct QuestString {
    std::string mName;
    std::string mText;
    int mX = 0;
    int mY = 0;
    int mMoveToX = 0;
    int mMoveToY = 0;
    double mSpeedX = 0.0;
    double mSpeedY = 0.0;
    int mWrapWidth = 800;   // pixels
    int mJustify = -1;      // -1 left, 0 centred, 1 right
    int mTime = -1;         // own display time, -1 none
    double mOpacity = 0.0;
    double mFadeStep = 0.0;
    int mFontIndex = 0;
    int mMode = 0;          // the bubble style: 0 or 1 for the say bubble, 0..2 the tip's controls
    int mSoundId = -1;      // the voice, -1 none
    Color mColor;
};

} // namespace Lumo
