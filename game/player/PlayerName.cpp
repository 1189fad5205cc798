/*
 * Turns a player's name into the folder name for its progress and tests names against the
 * different rules of the places that take them. The length limit is measured on the escaped folder
 * name and not on the typed one, so FittingPlayerName depends on the escaping in
 * ProfileFolderName.
 */
#include "game/player/PlayerName.h"

#include "game/GameApp.h"

namespace Lumo {

namespace {

// What each character that cannot stand in a folder name (or that the
// escaping itself uses) becomes.
const char* EscapeOf(char c)
{
    switch (c) {
    case '_': return "__";
    case '\\': return "_s";
    case '/': return "_b";
    case ':': return "_c";
    case '*': return "_m";
    case '?': return "_q";
    case '"': return "_w";
    case '<': return "_l";
    case '>': return "_g";
    case '|': return "_i";
    case '@': return "_a";
    case '!': return "_o";
    case '#': return "_r";
    case '$': return "_u";
    case '%': return "_p";
    case '^': return "_h";
    case '~': return "_t";
    case '&': return "_n";
    case '(': return "_j";
    case ')': return "_k";
    case '+': return "_x";
    case ';': return "_z";
    case '\'': return "_v";
    case '.': return "_f";
    case ',': return "_y";
    default: return nullptr;
    }
}

} // namespace

// Letters a to z become capitals, so small letters in the result come from escapes alone and two
// names share a folder just when they differ in the case of those letters. "a_b" gives "A__B" and
// "a/b" gives "A_bB". Changing an escape would cut existing names off from their folders.
std::string GameApp::ProfileFolderName(const std::string& name)
{
    std::string folder;
    for (char c : name) {
        if (const char* escape = EscapeOf(c))
            folder += escape;
        else if (c >= 'a' && c <= 'z')
            folder += (char)(c - 'a' + 'A');
        else
            folder += c;
    }
    return folder;
}

bool IsBlankName(const std::string& name)
{
    return name.find_first_not_of(' ') == std::string::npos;
}

bool IsRefusedName(const std::string& name)
{
    if (name.empty())
        return false;
    if (IsBlankName(name))
        return true;
    return name.find_first_of("\\/:*?\"<>|@!#$%^&()_+;'.~`") != std::string::npos;
}

bool IsNameCharacter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

bool IsNameFieldCharacter(char ch)
{
    return ch != '?';
}

std::string FittingPlayerName(const std::string& name)
{
    std::string kept;
    size_t folderBytes = 0;
    for (char c : name) {
        // Characters are escaped one by one, so their sizes add up to that of the whole folder
        // name. An underscore takes two bytes: of 200 underscores 127 are kept, 254 bytes, as one
        // more would make 256.
        size_t bytes = GameApp::ProfileFolderName(std::string(1, c)).size();
        if (folderBytes + bytes > kMaxPlayerFolderName)
            break;
        folderBytes += bytes;
        kept += c;
    }
    return kept;
}

} // namespace Lumo
