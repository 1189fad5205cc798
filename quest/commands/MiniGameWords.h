// What the mini-game words share: the word-count check with each word's own
// text, the look-up of the registered game, and the arguments read in order
// (so that random forms and error boxes come word by word).
#pragma once

#include <array>
#include <string>

#include "base/Common.h"
#include "quest/MiniGameSeam.h"
#include "quest/Quest.h"
#include "quest/commands/CommandHelpers.h"

namespace Lumo {
namespace MgWords {

typedef MiniGameRegistry Games;

// The registered game of the slot; null after "No such mini-game" naming the word.
template <class Api> Api* Registered(Quest& q, Api* Games::*slot)
{
    Api* game = q.mMiniGames ? q.mMiniGames->*slot : nullptr;
    if (!game)
        q.ScriptError(FormatString("No such mini-game: %s", q.mWords[0].c_str()));
    return game;
}

// The game of a word that needs that many words: null after the word's own
// error when there are fewer, or after the registry's when it is absent.
template <class Api> Api* GameFor(Quest& q, Api* Games::*slot, int count, int need, const char* error)
{
    if (count < need) {
        q.ScriptError(error);
        return nullptr;
    }
    return Registered(q, slot);
}

// N ints from word first on, read left to right.
template <size_t N> std::array<int, N> Ints(Quest& q, int first)
{
    std::array<int, N> values{};
    for (size_t i = 0; i < N; i++)
        values[i] = IntWord(q, first + int(i));
    return values;
}

template <size_t N> std::array<double, N> Reals(Quest& q, int first)
{
    std::array<double, N> values{};
    for (size_t i = 0; i < N; i++)
        values[i] = DoubleWord(q, first + int(i));
    return values;
}

// Setting words of one, two or more numbers after the word: the count
// check, the game, the values, the setter.
template <class Api, class Owner> bool SetInt(Quest& q, int count, Api* Games::*slot, void (Owner::*set)(int),
                                              const char* error)
{
    if (Api* game = GameFor(q, slot, count, 2, error))
        (game->*set)(IntWord(q, 1));
    return true;
}

template <class Api, class Owner> bool SetReal(Quest& q, int count, Api* Games::*slot,
                                               void (Owner::*set)(double), const char* error)
{
    if (Api* game = GameFor(q, slot, count, 2, error))
        (game->*set)(DoubleWord(q, 1));
    return true;
}

template <class Api, class Owner> bool SetIntPair(Quest& q, int count, Api* Games::*slot,
                                                  void (Owner::*set)(int, int), const char* error)
{
    if (Api* game = GameFor(q, slot, count, 3, error)) {
        const auto v = Ints<2>(q, 1);
        (game->*set)(v[0], v[1]);
    }
    return true;
}

// Creates the scene object that draws a game in its place in the drawing
// order (special kind 4, 5 or 6); nothing when the table refused it.
inline void MakeGameObject(Quest& q, const char* name, int kind)
{
    q.MakeObject(nullptr, name, false, false);
    if (q.mItObject >= 0 && q.mItObject < kQuestObjectCapacity)
        q.mObjects[q.mItObject].mSpecialKind = kind;
}

// A word without arguments that runs one operation of the game (extra words
// are ignored).
template <auto Slot, auto Operation> bool Call(Quest& q, int)
{
    if (auto* game = Registered(q, Slot))
        (game->*Operation)();
    return true;
}

} // namespace MgWords
} // namespace Lumo
