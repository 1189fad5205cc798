// What the scene commands share: the two ways a command's parameters are read
// (the rest of the text after the command word, or a list of words), the
// "Scene error" box, and the command families the dispatch calls.
#pragma once

#include <string>
#include <vector>

namespace Lumo {

class UCD;
struct SceneCharacter;

// The text from one character after the command word up to the final ']'.
std::string CommandRest(const std::string& text, size_t wordLength);

// The words after a command word, split at spaces and ']'. Word 0 is what
// stands between the command word and the first space; the arguments start
// at 1. A number that is missing reads as the reader's empty parameter (its
// message, then 0); the *Or forms keep the fallback when the word is absent.
class CommandArgs {
public:
    CommandArgs(UCD& player, const std::string& text, size_t wordLength);

    bool Has(size_t index) const { return index < mWords.size(); }
    // A name the command cannot do without: false, after the reader's message,
    // when it is absent or empty.
    bool Name(size_t index, std::string* out) const;
    std::string WordOr(size_t index, const std::string& fallback) const;
    int Int(size_t index) const;
    int IntOr(size_t index, int fallback) const;
    double Real(size_t index) const;
    double RealOr(size_t index, double fallback) const;

private:
    UCD& mPlayer;
    std::vector<std::string> mWords;
};

// The character the typed text and the text commands apply to.
SceneCharacter& Speaker(UCD& player);

// Command families; text is the prepared command text.
namespace SceneCommands {
// Characters: char, anim, in, out, swap, choose.
void DeclareCharacter(UCD& player, const std::string& text);
void AddMood(UCD& player, const std::string& text);
void WalkIn(UCD& player, const std::string& name);
void WalkOut(UCD& player, const std::string& name);
void TurnAround(UCD& player, const std::string& text);
// Pictures: bkg, img and im0, btn, fade, move, slide, drop, temp.
void AddBackground(UCD& player, const std::string& text);
void AddImage(UCD& player, const std::string& text, double alpha);
void AddButton(UCD& player, const std::string& text);
void Fade(UCD& player, const std::string& text);
void Move(UCD& player, const std::string& text, bool withY);
void DropImages(UCD& player, const std::string& name);
void MarkTemporary(UCD& player, const std::string& name);
// Sound and music: l_music, p_music, no_music, l_sound, p_sound, no_sound, snd.
void LoadMusic(UCD& player, const std::string& text);
void PlayMusic(UCD& player, const std::string& text);
void StopMusic(UCD& player);
void LoadSound(UCD& player, const std::string& text);
void PlaySound(UCD& player, const std::string& text);
void StopSound(UCD& player, const std::string& text);
void OneShotSound(UCD& player, const std::string& file);
// The book and the panel: window, drag_page, drop_page, PrtScr, SBG, the icon.
void SetPassRect(UCD& player, const std::string& text);
void DragPage(UCD& player, const std::string& text);
void DropPage(UCD& player);
void PrintScreen(UCD& player);
void StartDeskItem(UCD& player);
void ShowHudIcon(UCD& player, bool shown);
} // namespace SceneCommands

} // namespace Lumo
