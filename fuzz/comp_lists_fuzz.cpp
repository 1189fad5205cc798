// Any bytes as the letter keyboard's script lists: the lines are the texts of
// "$buttons_x", "$buttons_y", "$buttons_c" and "$the_word" (a first line of
// "type_word" picks that mode); the game is started on them, the rest of the
// bytes are typed and clicked, and every press is run out. Error boxes are
// answered OK. The tables stay within their sizes; a started game has buttons
// and a word every letter of which it can uncover.
#include "support/FuzzQuest.h"

#include "graphics/MemoryImage.h"
#include "minigames/MGComp.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The three strips the game takes its cels from, made once.
Lumo::MGComp* Game()
{
    static Lumo::MGComp* game = [] {
        FuzzQuest::World& world = FuzzQuest::Get();
        Lumo::Quest& quest = *world.mQuest;
        for (const char* name : {"MG_Font", "MG_Buttons", "MG_DisabledButtons"}) {
            quest.MakeObject(nullptr, name, false, false);
            Lumo::MemoryImage* strip = new Lumo::MemoryImage(world.mApp);
            strip->Create(260, 4);
            quest.mObjects[quest.FindObjSilent(name)].mImage = strip;
        }
        return new Lumo::MGComp(world.mApp);
    }();
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 12)
        return 0;
    FuzzQuest::World& world = FuzzQuest::Get();
    Lumo::Quest& quest = *world.mQuest;
    world.mAnswers = 0;
    Lumo::MGComp* game = Game();
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\n' && lines.size() < 6)
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    lines.resize(6);
    size_t first = 0;
    game->SetTypeWordMode(0);
    if (lines[0] == "type_word") {
        game->SetTypeWordMode(1);
        first = 1;
    }
    lines.resize(first + 5);
    for (const std::string& line : {lines[first], lines[first + 1], lines[first + 2]})
        if (Lumo::MGComp::ReadList(line).size() > line.size() / 2 + 1)
            abort();
    if (Lumo::MGComp::SplitWords(lines[first + 3]).empty())
        abort();

    quest.MakeString("$buttons_x", lines[first]);
    quest.MakeString("$buttons_y", lines[first + 1]);
    quest.MakeString("$buttons_c", lines[first + 2]);
    quest.MakeString("$the_word", lines[first + 3]);
    quest.SetVisible(true);
    game->mVisible = false;
    game->Start();
    if (!game->mVisible)
        return 0;
    if (game->mButtonCount < 1 || game->mButtonCount > Lumo::MGComp::kMaxButtons ||
        game->mWordLength > Lumo::MGComp::kMaxLetters || game->mWordCount > Lumo::MGComp::kMaxWords)
        abort();
    if (!game->mTypeWordMode)
        for (int j = 0; j < game->mWordLength; j++)
            if (game->mLetterButtons[j] < 0 || game->mLetterButtons[j] >= game->mButtonCount)
                abort();
    for (unsigned char c : lines[first + 4]) {
        game->KeyChar(char(c));
        game->MouseUp(c * 3, c * 2, 0, 1);
        for (int t = 0; t < 20; t++)
            game->UpdateF(1.0f);
        if (game->mUsedCount > Lumo::MGComp::kMaxUsed)
            abort();
    }
    game->Stop();
    return 0;
}
