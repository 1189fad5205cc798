// The rules a player's name keeps: what the name fields take, which names the
// first start and the players list accept, and how long a name may be for its
// folder. The folder a name's progress lives in is GameApp::ProfileFolderName
// (declared with the game object, defined in PlayerName.cpp).
#pragma once

#include <cstddef>
#include <string>

namespace Lumo {

// Longest folder name a player's folder may have (a folder entry's limit).
constexpr size_t kMaxPlayerFolderName = 255;

// True for no name at all: the empty name and one of spaces only.
bool IsBlankName(const std::string& name);

// The first start's rule: true for a name it refuses, one of spaces only or
// one holding any of \ / : * ? " < > | @ ! # $ % ^ & ( ) _ + ; ' . ~ or the
// backquote. The empty name is not refused (the default name stands in).
bool IsRefusedName(const std::string& name);

// The players list's rule: true for the characters a listed name may hold,
// A to Z, a to z and 0 to 9; every byte from 128 up is refused.
bool IsNameCharacter(char ch);

// What the name fields take: every character but '?', which is no character
// of any name and what a letter the code page has no byte for arrives as.
bool IsNameFieldCharacter(char ch);

// The longest start of name whose folder name fits kMaxPlayerFolderName.
std::string FittingPlayerName(const std::string& name);

} // namespace Lumo
