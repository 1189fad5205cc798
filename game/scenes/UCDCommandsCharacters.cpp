// Scene commands for the characters: char, anim, in, out and swap.
#include "game/scenes/UCD.h"
#include "game/scenes/UCDCommandArgs.h"

#include "base/Common.h"
#include "game/config/GameScreen.h"

namespace Lumo {

namespace {

// Declares the scene's characters, gives them moods and starts their walks and turns. The commands
// find a character by its whole name among the first mCharacterCount entries, so it must be
// declared before it is used. If a name occurs twice, the last one gets the mood or becomes the
// speaker, while TurnAround turns each of them. WalkIn and WalkOut move nothing themselves: they
// choose mSpeaker and set mState.
int LastNamed(UCD& player, const std::string& name)
{
    int found = -1;
    for (int i = 0; i < player.mCharacterCount; i++)
        if (player.mCharacters[i].mName == name)
            found = i;
    return found;
}

} // namespace

namespace SceneCommands {

void DeclareCharacter(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 4);
    std::string name;
    std::string body;
    // The test stops at the first missing name, so one faulty command raises one box here.
    if (!args.Name(1, &name) || !args.Name(2, &body))
        return;
    SceneCharacter* slot = player.AddCharacter(name);
    if (!slot)
        return;
    SceneCharacter& c = *slot;
    c.mName = name;
    c.mFace = ":-|";
    c.mMoodCount = 0;
    c.mImage = player.GetImage(body);
    c.mHomeX = args.Int(3);
    c.mHomeY = args.Int(4);
    c.mY = c.mHomeY;
    c.mEntrySpeed = args.Real(5);
    c.mSpeedX = 0.0;
    c.mSpeedY = 0.0;
    c.mTurnTime = 0.0;
    c.mTurnClock = 0.0;
    // The sign of the speed picks the side: 5 starts just off the left edge, at minus the body's
    // width, while -5 or 0 starts mirrored at the right edge.
    c.mMirrored = !(c.mEntrySpeed > 0.0);
    c.mX = c.mMirrored ? kGameWidth : -player.BodyWidth(c);
    // The target equals the starting place and the speeds are 0, so no move is pending yet.
    c.mTargetX = (int)c.mX;
    c.mTargetY = (int)c.mY;
    c.mText.clear();
    c.mTextX = 100;
    c.mTextY = 100;
    c.mTextWidth = 180;
    c.mTextColor[0] = 255;
    c.mTextColor[1] = 50;
    c.mTextColor[2] = 50;
    c.mTextColor[3] = 50;
    c.mLineSpacing = -1;
}

void AddMood(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 4);
    std::string name;
    std::string mood;
    std::string image;
    if (!args.Name(1, &name) || !args.Name(2, &mood) || !args.Name(3, &image))
        return;
    int index = LastNamed(player, name);
    if (index < 0) {
        player.SceneError("Script called for a unidentified character, while loading an animation.");
        return;
    }
    int frame = args.Int(4);
    int period = args.Int(5);
    // Tested before AddMood, so a refused mood takes up no entry.
    if (period <= 0) {
        player.SceneError(FormatString("The mood %s of %s has the period %d; it must be above 0.", mood.c_str(),
                                       name.c_str(), period));
        return;
    }
    // The name passed on joins both parts, as in "bob happy".
    SceneMood* m = player.AddMood(player.mCharacters[index], name + " " + mood);
    if (!m)
        return;
    m->mMood = mood;
    m->mImage = player.GetImage(image);
    m->mFrame = frame;
    m->mPeriod = period;
    m->mOffsetX = args.Int(6);
    m->mOffsetY = args.Int(7);
}

void WalkIn(UCD& player, const std::string& name)
{
    bool found = false;
    for (int i = 0; i < player.mCharacterCount; i++)
        if (player.mCharacters[i].mName == name) {
            player.mSpeaker = i;
            player.mState = "Char_in";
            // Fast mode keeps its own typing interval.
            if (!player.mFast)
                player.mTypeInterval = 15;
            found = true;
        }
    if (!found)
        player.SceneError("Script called for a unidentified character, with 'in' command.");
}

void WalkOut(UCD& player, const std::string& name)
{
    bool found = false;
    for (int i = 0; i < player.mCharacterCount; i++)
        if (player.mCharacters[i].mName == name) {
            // Must come before mSpeaker changes: it clears the line of the character who spoke
            // last, not of the one now leaving.
            Speaker(player).mText.clear();
            player.mSpeaker = i;
            player.mState = "Char_out";
            found = true;
        }
    if (!found)
        player.SceneError("Script called for a unidentified character, with 'out' command.");
}

void TurnAround(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 4);
    std::string name;
    if (!args.Name(1, &name))
        return;
    // Without a time the turn gets 0.0001, which is tiny but not zero.
    double time = args.RealOr(2, 0.0001);
    // An unknown name passes without a box here, unlike in WalkIn and WalkOut.
    for (int i = 0; i < player.mCharacterCount; i++)
        if (player.mCharacters[i].mName == name) {
            player.mCharacters[i].mTurnTime = time;
            player.mCharacters[i].mTurnClock = 0.0;
        }
}

} // namespace SceneCommands

} // namespace Lumo
