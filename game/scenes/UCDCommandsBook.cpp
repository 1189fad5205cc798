// Scene commands that reach the player's neighbours: sounds and music, the
// book's page (dragging it, its done picture, the desk) and the panel's icon.
// A neighbour the game has not made (no sound, no book yet) is left alone.
#include "game/scenes/UCD.h"
#include "game/scenes/UCDCommandArgs.h"

#include "audio/MusicInterface.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "game/GameApp.h"
#include "game/seams/BookState.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"

#include <cmath>

namespace Lumo {

namespace {

// Passes scene commands on to the app's music, sounds, book and panel. Music, Sounds and Book
// fetch a neighbour through player.mApp and give null when there is none, which the commands test
// before using it. Parameters are read before that test, so a malformed command raises its box
// even without the neighbour. A page drag starts with the press in DragPage and ends with the
// release in DropPage, which share mDragX; PlaySound records its voices in mPlayedSounds, where
// StopSound finds them.
const int kOneShotSoundId = 200;

MusicInterface* Music(UCD& player)
{
    return player.mApp ? player.mApp->mMusicInterface : nullptr;
}

SoundManager* Sounds(UCD& player)
{
    return player.mApp ? player.mApp->mSoundManager : nullptr;
}

BookState* Book(UCD& player)
{
    return player.mApp ? player.mApp->Book() : nullptr;
}

} // namespace

namespace SceneCommands {

void LoadMusic(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 7);
    int id = args.Int(1);
    std::string file;
    if (!args.Name(2, &file))
        return;
    if (MusicInterface* music = Music(player))
        music->LoadMusic(id, file);
}

void PlayMusic(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 7);
    int id = args.Int(1);
    if (MusicInterface* music = Music(player))
        music->PlayMusic(id, 0, false);
}

void StopMusic(UCD& player)
{
    if (MusicInterface* music = Music(player))
        music->FadeOutAll(true, 0.004);
}

void LoadSound(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 7);
    int id = args.Int(1);
    std::string file;
    if (!args.Name(2, &file))
        return;
    if (SoundManager* sounds = Sounds(player))
        sounds->LoadSound((unsigned int)id, file);
}

void PlaySound(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 7);
    int id = args.Int(1);
    SoundManager* sounds = Sounds(player);
    SoundInstance* voice = sounds ? sounds->GetSoundInstance((unsigned int)id) : nullptr;
    if (voice)
        voice->Play(false, false);
    // The play is recorded even when no voice was found, so the list can hold null instances and
    // its readers must test for them.
    player.mPlayedSounds.push_back({id, voice});
}

void StopSound(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 8);
    int id = args.Int(1);
    // One id may have been played several times; every recorded voice of it is stopped, and the
    // entries stay in the list.
    for (PlayedSound& played : player.mPlayedSounds)
        if (played.soundId == id && played.instance)
            played.instance->Stop();
}

void OneShotSound(UCD& player, const std::string& file)
{
    SoundManager* sounds = Sounds(player);
    if (!sounds)
        return;
    // All one-shots load into the same id, so a script sound loaded under 200 would share it. A
    // non-null manager also proves that mApp is set for the next line.
    sounds->LoadSound(kOneShotSoundId, file);
    player.mApp->PlaySample(kOneShotSoundId);
}

void SetPassRect(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 6);
    for (int i = 0; i < 4; i++)
        player.mPassRect[i] = 0;
    // Numbers left out become 0, so a command without any clears the rectangle.
    for (int i = 0; i < 4; i++)
        player.mPassRect[i] = args.IntOr((size_t)i + 1, 0);
}

void DragPage(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 9);
    // A parameter left out keeps the value of the previous drag.
    player.mDragBase = args.RealOr(1, player.mDragBase);
    player.mDragAmplitude = args.RealOr(2, player.mDragAmplitude);
    player.mDragSpeed = args.RealOr(3, player.mDragSpeed);
    // The hand swings around the base: with base 600 and amplitude 100, time 0 gives 700 and time
    // 314, close to half a turn, gives 500.
    player.mDragX = (int)(std::cos(player.mDragTime * 0.01) * player.mDragAmplitude + player.mDragBase);
    if (BookState* page = Book(player))
        page->AsWidget()->MouseDown(701, 501, 1);
}

void DropPage(UCD& player)
{
    // Releases at the last mDragX, on the same height as the press in DragPage.
    if (BookState* page = Book(player))
        page->AsWidget()->MouseUp(player.mDragX, 501, 1);
    player.mDragSpeed = 0.0;
}

// The book keeps the scene as it looks now as the current page's done picture.
void PrintScreen(UCD& player)
{
    BookState* page = Book(player);
    if (!page || page->mCurPage < 0 || page->mCurPage >= kPageCapacity)
        return;
    PageRecord& record = player.mApp->mPages[page->mCurPage];
    // Set before the image test, so a page with no picture to draw into still counts as done.
    record.mDone = true;
    player.Log("Print screen");
    if (!record.mDoneImage)
        return;
    Graphics g(record.mDoneImage);
    // Moves the board's corner to the picture's origin: with BoardX 40, scene x 40 lands at 0.
    g.Translate(-player.mApp->mConfig.BoardX, -player.mApp->mConfig.BoardY);
    // The drawing leaves its context behind as the last one; this one ends here.
    Graphics* lastGraphics = player.mLastGraphics;
    // The flag is up for this drawing and false afterwards, whatever it was before.
    player.mDrawAsWidget = true;
    player.Draw(&g);
    player.mDrawAsWidget = false;
    player.mLastGraphics = lastGraphics;
}

void StartDeskItem(UCD& player)
{
    if (BookState* page = Book(player))
        page->mItemProgress[0] = (float)player.mApp->mDesktopTimes[0];
}

void ShowHudIcon(UCD& player, bool shown)
{
    if (player.mApp && player.mApp->mMainPanel)
        player.mApp->mMainPanel->mIconShown = shown;
}

} // namespace SceneCommands

} // namespace Lumo
