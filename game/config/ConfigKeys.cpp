/*
 * Turns the key lists into lookup tables from path to setter function, then fills config and text
 * members through them. The tables are built once, on the first read, and are constant from then
 * on. Each reader looks up one path, reports false and changes nothing when it is unknown, and
 * otherwise lets the setter convert and store the text. The family-number parser at the end stands
 * apart and uses no table.
 */
#include "game/config/ConfigKeys.h"

#include "base/Common.h"
#include "resources/XMLParser.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace Lumo {

namespace {

// The overload is picked at compile time from the member's type in the key list, so a key of a new
// type needs its own overload here.
void ReadValue(const std::string& text, int* out)
{
    int32_t value = 0;
    StringToInt(text, &value);
    *out = value;
}

void ReadValue(const std::string& text, double* out)
{
    StringToDouble(text, out);
}

void ReadValue(const std::string& text, std::string* out)
{
    *out = text;
}

// The one bool attribute counts only "1".
void ReadValue(const std::string& text, bool* out)
{
    *out = text == "1";
}

typedef void (*ConfigSetter)(GameConfig& config, const std::string& text);
typedef void (*LocalSetter)(LocalTexts& texts, const std::string& text);

struct AttributeEntry {
    const char* attribute;
    ConfigSetter set;
};

// Keys are full paths, such as "Common/BoardX" or "Common/HUD__Pos/Task_text"; the latter holds
// five attributes, in list order.
struct ConfigTables {
    std::unordered_map<std::string, ConfigSetter> textKeys;
    // "section/element" -> the attributes read from it.
    std::unordered_map<std::string, std::vector<AttributeEntry>> startTags;
    std::unordered_map<std::string, LocalSetter> localKeys;
};

const ConfigTables& Tables()
{
    // The setters capture nothing, which is what lets them convert to plain function pointers;
    // only the helpers that add entries refer to the local table, and they end with this block.
    static const ConfigTables tables = [] {
        ConfigTables t;
// The section must be a string literal, since it is joined to the slash by the preprocessor's
// output. A name listed twice would keep its first setter.
#define LUMO_TEXT_KEY(section)                                                                        \
    [&t](const char* name, ConfigSetter set) { t.textKeys.emplace(std::string(section "/") + name, set); }
        auto common = LUMO_TEXT_KEY("Common");
        auto graphics = LUMO_TEXT_KEY("Graphics");
        auto pages = LUMO_TEXT_KEY("Pages");
#undef LUMO_TEXT_KEY
#define LUMO_COMMON_KEY(type, name)                                                                   \
    common(#name, [](GameConfig& c, const std::string& text) { ReadValue(text, &c.name); });
#define LUMO_GRAPHICS_KEY(type, name)                                                                 \
    graphics(#name, [](GameConfig& c, const std::string& text) { ReadValue(text, &c.name); });
#define LUMO_PAGES_KEY(type, name)                                                                    \
    pages(#name, [](GameConfig& c, const std::string& text) { ReadValue(text, &c.name); });
        // Here X(int, BoardX) becomes the key "Common/BoardX" with a setter that writes c.BoardX
        // as an int.
        LUMO_CONFIG_COMMON_KEYS(LUMO_COMMON_KEY)
        LUMO_CONFIG_GRAPHICS_KEYS(LUMO_GRAPHICS_KEY)
        LUMO_CONFIG_PAGES_KEYS(LUMO_PAGES_KEY)
#undef LUMO_PAGES_KEY
#undef LUMO_GRAPHICS_KEY
#undef LUMO_COMMON_KEY

#define LUMO_TAG(section, type, element, attribute)                                                   \
    t.startTags[section "/" #element].push_back(                                                      \
        {#attribute, [](GameConfig& c, const std::string& text) { ReadValue(text, &c.element##_##attribute); }});
#define LUMO_COMMON_TAG(type, element, attribute) LUMO_TAG("Common", type, element, attribute)
#define LUMO_HUD_POS_TAG(type, element, attribute) LUMO_TAG("Common/HUD__Pos", type, element, attribute)
        LUMO_CONFIG_COMMON_TAGS(LUMO_COMMON_TAG)
        LUMO_CONFIG_HUD_POS_TAGS(LUMO_HUD_POS_TAG)
#undef LUMO_HUD_POS_TAG
#undef LUMO_COMMON_TAG
#undef LUMO_TAG

#define LUMO_LOCAL_KEY(name)                                                                          \
    t.localKeys.emplace("Interface/" #name, [](LocalTexts& l, const std::string& text) { l.name = text; });
        LUMO_LOCAL_INTERFACE_KEYS(LUMO_LOCAL_KEY)
#undef LUMO_LOCAL_KEY
        return t;
    }();
    return tables;
}

} // namespace

bool ReadConfigText(GameConfig& config, const std::string& path, const std::string& text)
{
    const auto& keys = Tables().textKeys;
    auto it = keys.find(path);
    if (it == keys.end())
        return false;
    it->second(config, text);
    return true;
}

const std::string& AttributeText(const XMLElement& element, const char* name)
{
    // Static, because the function returns a reference that must outlive the call. A found text
    // belongs to the element instead, so that reference lasts only as long as the attribute does.
    static const std::string kEmpty;
    auto it = element.mAttributes.find(name);
    return it == element.mAttributes.end() ? kEmpty : it->second;
}

bool ReadConfigStartTag(GameConfig& config, const XMLElement& element)
{
    const auto& tags = Tables().startTags;
    auto it = tags.find(element.mSection + "/" + element.mValue);
    if (it == tags.end())
        return false;
    // A tag that is present overwrites all its listed members, so an attribute it lacks resets its
    // member to zero, false or empty; a tag that is absent leaves them alone.
    for (const AttributeEntry& entry : it->second)
        entry.set(config, AttributeText(element, entry.attribute));
    return true;
}

bool ReadLocalText(LocalTexts& texts, const std::string& path, const std::string& text)
{
    const auto& keys = Tables().localKeys;
    auto it = keys.find(path);
    if (it == keys.end())
        return false;
    it->second(texts, text);
    return true;
}

int FamilyNumber(const std::string& name, const char* prefix, int low, int high)
{
    size_t prefixLength = std::strlen(prefix);
    // A name equal to the prefix has no digits and is refused here, which also makes the first
    // digit safe to look at below.
    if (name.size() <= prefixLength || name.compare(0, prefixLength, prefix) != 0)
        return -1;
    // As "%d" writes a number of our ranges: digits, no sign, no leading zero,
    // at most 9 of them so the value cannot overflow.
    size_t digits = name.size() - prefixLength;
    // A lone "0" passes; "07" does not.
    if (digits > 9 || (name[prefixLength] == '0' && digits > 1))
        return -1;
    // With prefix "Title" and range 1 to 20, "Title12" builds 1, then 12, and returns 12;
    // "Title21" gives -1.
    int n = 0;
    for (size_t i = prefixLength; i < name.size(); i++) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n >= low && n <= high ? n : -1;
}

} // namespace Lumo
