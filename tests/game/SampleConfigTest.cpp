// The sample book's config.xml gives every key the game reads, and its
// local.xml every text.
#include "game/config/GameConfig.h"

#include "resources/XMLParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

using namespace Lumo;

namespace {

// Every element's path (a text key given, perhaps empty: an effect or script
// left out) and every "section/element attribute" the file gives.
std::set<std::string> KeysOf(const std::string& file)
{
    std::set<std::string> keys;
    XMLParser parser;
    const char* source = getenv("LUMO_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    // A missing variable fails the check above, but EXPECT lets the function go on. The "." keeps
    // a null pointer out of std::string, which would be undefined behaviour.
    std::string path = std::string(source ? source : ".") + "/data/properties/" + file;
    EXPECT_TRUE(parser.OpenFile(path)) << parser.GetErrorText();
    XMLElement e;
    while (parser.NextElement(&e)) {
        // Only opening tags count, so an element with empty text is still recorded as given.
        if (e.mType != XMLElement::TYPE_START)
            continue;
        // An Item1 inside Desktop with an x attribute yields "Desktop/Item1" here and
        // "Desktop/Item1 x" in the loop below.
        keys.insert(e.mSection.empty() ? e.mValue : e.mSection + "/" + e.mValue);
        for (const auto& attribute : e.mAttributes)
            keys.insert(e.mSection + "/" + e.mValue + " " + attribute.first);
    }
    // The end of the loop alone does not tell whether the whole file was read; this check reports
    // a parse error with its place.
    EXPECT_FALSE(parser.HasFailed()) << file << ": " << parser.GetErrorText() << " at line "
                                     << parser.GetCurrentLineNum();
    return keys;
}

std::vector<std::string> ExpectedConfigKeys()
{
    // Keys written out by hand. The larger part comes from the LUMO_CONFIG lists, so a key added
    // to one of those is expected here without touching this test.
    std::vector<std::string> keys = {
        "Common/debug_mode", "Common/save_switches", "Common/Local", "Desktop/ItemsCount", "Desktop/DSpeed",
        "Desktop/DT0", "Desktop/DT1", "Desktop/DT2", "Desktop/DT3", "Desktop/DT4",
    };
// The section must be a string literal, as it is joined with "/" by the preprocessor. Each lambda
// appends to the local keys by reference and so is usable only inside this function.
#define LUMO_KEY(section) [&](const char* name) { keys.push_back(std::string(section "/") + name); }
    auto common = LUMO_KEY("Common");
    auto graphics = LUMO_KEY("Graphics");
    auto pages = LUMO_KEY("Pages");
#undef LUMO_KEY
// The lists call the macro they are given once for each key. The type is dropped and # turns the
// name into text.
#define LUMO_COMMON(type, name) common(#name);
#define LUMO_GRAPHICS(type, name) graphics(#name);
#define LUMO_PAGES(type, name) pages(#name);
#define LUMO_COMMON_TAG(type, element, attribute) keys.push_back("Common/" #element " " #attribute);
#define LUMO_HUD_POS_TAG(type, element, attribute) keys.push_back("Common/HUD__Pos/" #element " " #attribute);
    LUMO_CONFIG_COMMON_KEYS(LUMO_COMMON)
    LUMO_CONFIG_GRAPHICS_KEYS(LUMO_GRAPHICS)
    LUMO_CONFIG_PAGES_KEYS(LUMO_PAGES)
    LUMO_CONFIG_COMMON_TAGS(LUMO_COMMON_TAG)
    LUMO_CONFIG_HUD_POS_TAGS(LUMO_HUD_POS_TAG)
#undef LUMO_HUD_POS_TAG
#undef LUMO_COMMON_TAG
#undef LUMO_PAGES
#undef LUMO_GRAPHICS
#undef LUMO_COMMON
    // The families: at least their first element, with every attribute.
    for (const char* a : {"page", "x", "y", "w", "il", "IL"})
        keys.push_back(std::string("Pages/Title3 ") + a);
    for (const char* a : {"face", "done_face", "dir", "type", "open", "time", "items"})
        keys.push_back(std::string("Pages/Story3 ") + a);
    for (const char* a : {"x", "y"}) {
        keys.push_back(std::string("Gameplay/i_slot1 ") + a);
        keys.push_back(std::string("Gameplay/h_slot1 ") + a);
    }
    for (const char* a : {"image", "x", "y"})
        keys.push_back(std::string("Desktop/Item1 ") + a);
    for (const char* a : {"x1", "x2", "x3", "y1", "y2", "y3", "z1", "z2"})
        keys.push_back(std::string("Desktop/TriPointU ") + a);
    return keys;
}

} // namespace

TEST(SampleConfigTest, ConfigGivesEveryKey)
{
    std::set<std::string> given = KeysOf("config.xml");
    std::vector<std::string> expected = ExpectedConfigKeys();
    // A floor on the number of keys: if a list came out empty, the loop below would pass without
    // having checked much.
    EXPECT_GT(expected.size(), 440u);
    // The check runs one way. A key missing from the file fails by name, while extra keys in the
    // file go unnoticed.
    for (const std::string& key : expected)
        EXPECT_EQ(given.count(key), 1u) << key;
}

TEST(SampleConfigTest, LocalGivesEveryText)
{
    std::set<std::string> given = KeysOf("local.xml");
    std::vector<std::string> expected = {"Common/default_name", "Titles/Title3", "Titles/Text3"};
// Each name in the interface list becomes "Interface/" and the name, added to the three texts
// given by hand.
#define LUMO_TEXT(name) expected.push_back("Interface/" #name);
    LUMO_LOCAL_INTERFACE_KEYS(LUMO_TEXT)
#undef LUMO_TEXT
    for (const std::string& key : expected)
        EXPECT_EQ(given.count(key), 1u) << key;
}
