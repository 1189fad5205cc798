// The readers behind the key lists of GameConfig.h: one element of config.xml
// or local.xml at a time, matched exactly and case-sensitively against the
// keys. Numbers are strict (StringToInt, StringToDouble): text that does not
// parse, empty text included, gives 0.
#pragma once

#include "game/config/GameConfig.h"

#include <string>

namespace Lumo {

class XMLElement;

// A text element of config.xml whose section path is a key of the Common,
// Graphics or Pages lists: the member takes the text.
// False when no key matched.
bool ReadConfigText(GameConfig& config, const std::string& path, const std::string& text);

// A start tag of section "Common" or "Common/HUD__Pos" that one of the
// attribute lists names: every attribute of the list is read, a missing one as
// empty text. False when no list matched.
bool ReadConfigStartTag(GameConfig& config, const XMLElement& element);

// A text element of local.xml whose section path is an "Interface/..." key.
bool ReadLocalText(LocalTexts& texts, const std::string& path, const std::string& text);

// n when name is prefix followed by n as "%d" writes it and low <= n <= high,
// else -1 ("Title07" and "Title+7" are no title).
int FamilyNumber(const std::string& name, const char* prefix, int low, int high);

// The attribute's text, or empty text when the element lacks it.
const std::string& AttributeText(const XMLElement& element, const char* name);

} // namespace Lumo
