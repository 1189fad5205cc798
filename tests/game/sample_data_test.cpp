// The sample book's text sources and files: config.xml and local.xml parse with
// the game's parser and carry every key with usable values; every picture that a
// page record, a desk item or a scene names is there; and the generators give
// the same bytes when run again.
#include "SampleSupport.h"

#include "support/TempDir.h"

#include "game/config/GameConfig.h"
#include "resources/XMLParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

using namespace Lumo;
using namespace SampleTest;

namespace {

// A parsed configuration file: text keys by path, start tags by section path
// and name (attributes), in file order.
struct ConfigFile {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::map<std::string, std::string>> tags; // "Section/Name" -> attributes
    std::vector<std::string> tagOrder;
    std::map<std::string, std::set<std::string>> elementNames; // section -> names of the elements in it
    std::string error;
};

ConfigFile ReadConfig(const std::string& path)
{
    ConfigFile file;
    XMLParser parser;
    if (!parser.OpenFile(path)) {
        file.error = parser.GetErrorText();
        return file;
    }
    XMLElement element;
    while (parser.NextElement(&element)) {
        if (element.mType == XMLElement::TYPE_TEXT) {
            file.texts[element.mSection] = element.mValue;
        } else if (element.mType == XMLElement::TYPE_START) {
            std::string key = element.mSection.empty() ? element.mValue : element.mSection + "/" + element.mValue;
            file.tags[key] = std::map<std::string, std::string>(element.mAttributes.begin(), element.mAttributes.end());
            file.tagOrder.push_back(key);
            file.elementNames[element.mSection].insert(element.mValue);
        }
    }
    if (parser.HasFailed())
        file.error = parser.GetErrorText();
    return file;
}

// The number n of a name formed as prefix + n; -1 for any other name.
int Numbered(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    for (size_t i = prefix.size(); i < name.size(); i++)
        if (name[i] < '0' || name[i] > '9')
            return -1;
    return std::atoi(name.c_str() + prefix.size());
}

// The bracketed commands of a scene script, each split into words at spaces, tabs and commas.
std::vector<std::vector<std::string>> SceneCommands(const std::string& script)
{
    std::vector<std::vector<std::string>> commands;
    size_t open = 0;
    while ((open = script.find('[', open)) != std::string::npos) {
        size_t close = script.find(']', open);
        if (close == std::string::npos)
            break;
        std::vector<std::string> words(1);
        for (size_t i = open + 1; i < close; i++) {
            char c = script[i];
            if (c == ' ' || c == '\t' || c == ',') {
                if (!words.back().empty())
                    words.emplace_back();
            } else {
                words.back() += c;
            }
        }
        if (words.back().empty())
            words.pop_back();
        commands.push_back(words);
        open = close;
    }
    return commands;
}

double Number(const std::string& text)
{
    return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
}

// A picture named as the game names it (no extension) is in the sample.
bool PictureExists(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    for (const char* ext : {".png", ".jpg"})
        if (std::filesystem::exists(SampleDir() + "/" + path + ext))
            return true;
    return false;
}

class SampleDataTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sConfig = new ConfigFile(ReadConfig(SampleDir() + "/properties/config.xml"));
        sLocal = new ConfigFile(ReadConfig(SampleDir() + "/properties/local.xml"));
    }
    static void TearDownTestSuite()
    {
        delete sConfig;
        delete sLocal;
    }
    static ConfigFile* sConfig;
    static ConfigFile* sLocal;

    static double Text(const std::string& key) { return Number(sConfig->texts[key]); }
    static double Attr(const std::string& tag, const std::string& attribute)
    {
        return Number(sConfig->tags[tag][attribute]);
    }
};

ConfigFile* SampleDataTest::sConfig = nullptr;
ConfigFile* SampleDataTest::sLocal = nullptr;

TEST_F(SampleDataTest, ConfigurationHasEveryKeyAndNoValueThatHangsOrDivides)
{
    ASSERT_EQ(sConfig->error, "");
    ASSERT_FALSE(sConfig->texts.empty());

    // Every key of the game's key lists is written, and nothing else beside the
    // element families: a misspelt key would be skipped without a word.
    std::map<std::string, std::set<std::string>> keys; // section -> names
#define SAMPLE_COMMON_KEY(type, name) keys["Common"].insert(#name);
#define SAMPLE_GRAPHICS_KEY(type, name) keys["Graphics"].insert(#name);
#define SAMPLE_PAGES_KEY(type, name) keys["Pages"].insert(#name);
    LUMO_CONFIG_COMMON_KEYS(SAMPLE_COMMON_KEY)
    LUMO_CONFIG_GRAPHICS_KEYS(SAMPLE_GRAPHICS_KEY)
    LUMO_CONFIG_PAGES_KEYS(SAMPLE_PAGES_KEY)
#undef SAMPLE_COMMON_KEY
#undef SAMPLE_GRAPHICS_KEY
#undef SAMPLE_PAGES_KEY
    std::map<std::string, std::set<std::string>> attributes; // "Section/Element" -> attribute names
#define SAMPLE_COMMON_TAG(type, element, attribute) attributes["Common/" #element].insert(#attribute);
#define SAMPLE_HUD_POS_TAG(type, element, attribute) attributes["Common/HUD__Pos/" #element].insert(#attribute);
    LUMO_CONFIG_COMMON_TAGS(SAMPLE_COMMON_TAG)
    LUMO_CONFIG_HUD_POS_TAGS(SAMPLE_HUD_POS_TAG)
#undef SAMPLE_COMMON_TAG
#undef SAMPLE_HUD_POS_TAG
    // Keys the game object reads itself, and the element families.
    for (const char* name : {"debug_mode", "save_switches", "Local", "HUD__Pos"})
        keys["Common"].insert(name);
    for (const char* name : {"ItemsCount", "DSpeed", "DT0", "DT1", "DT2", "DT3", "DT4", "TriPointU"})
        keys["Desktop"].insert(name);
    for (const auto& tag : attributes) {
        size_t slash = tag.first.rfind('/');
        keys[tag.first.substr(0, slash)].insert(tag.first.substr(slash + 1));
    }
    auto isFamily = [](const std::string& section, const std::string& name) {
        return (section == "Pages" &&
                (Numbered(name, "Title") >= 0 || Numbered(name, "Story") >= 0 || Numbered(name, "Page") >= 0)) ||
               (section == "Desktop" && Numbered(name, "Item") >= 0) ||
               (section == "Gameplay" && (Numbered(name, "i_slot") >= 0 || Numbered(name, "h_slot") >= 0));
    };
    for (auto& section : keys)
        for (const std::string& name : section.second)
            EXPECT_TRUE(sConfig->elementNames[section.first].count(name)) << section.first << "/" << name << " missing";
    for (auto& section : sConfig->elementNames) {
        if (section.first.empty())
            continue; // the sections themselves
        for (const std::string& name : section.second)
            EXPECT_TRUE(keys[section.first].count(name) || isFamily(section.first, name))
                << section.first << "/" << name << " is no key";
    }
    for (const auto& tag : attributes)
        for (const std::string& attribute : tag.second)
            EXPECT_TRUE(sConfig->tags[tag.first].count(attribute)) << tag.first << " " << attribute << " missing";
    EXPECT_EQ(keys["Graphics"].size(), 210u);
    EXPECT_TRUE(sConfig->texts.count("Common/BoardX"));
    EXPECT_EQ(sConfig->texts["Common/debug_mode"], "false");

    // Values that would freeze a panel, a page turn, the book or the desk intro at 0,
    // or divide by 0, are not 0.
    const char* notZero[] = {
        "Graphics/XANIM", "Graphics/XDANIM", "Graphics/WANIM", "Graphics/WDANIM", "Graphics/DANIM",
        "Graphics/DDANIM", "Graphics/EANIM", "Graphics/EDANIM", "Graphics/LANIM", "Graphics/LDANIM",
        "Graphics/OANIM", "Graphics/ODANIM", "Graphics/PANIM", "Graphics/PDANIM", "Pages/ListSpeed",
        "Pages/CLDT", "Pages/BlurSpeed", "Desktop/DSpeed", "Common/COVERT", "Pages/ProfileDT",
        "Pages/OptionsDT", "Pages/MinigameDT", "Pages/PlayDT", "Pages/ExitDT", "Common/LongestName",
        "Common/LongestNameInPixels", "Pages/PageB", "Pages/TGT", "Pages/cDX"};
    for (const char* key : notZero)
        EXPECT_GT(Text(key), 0.0) << key;
    EXPECT_GT(Text("Desktop/DT1") + Text("Desktop/DT2") + Text("Desktop/DT3") + Text("Desktop/DT4"), 0.0);
    EXPECT_GE(Text("Common/MaxListPagesCount"), 1.0);
    EXPECT_LE(Text("Common/MaxListPagesCount"), 10.0);
    EXPECT_LT(Text("Pages/PageA"), 1.0);
    EXPECT_NE(Text("Pages/PageProp"), -1.0);
    EXPECT_LT(Text("Graphics/CRPMA"), 1.0);
    for (const char* attribute : {"btn_down_time", "btn_up_time", "task_show_time", "task_hide_time",
                                  "task_anim_fade_time", "say_fade_in_time", "say_fade_out_time",
                                  "no_hint_board_show_time", "no_hint_board_hide_time",
                                  "no_hint_board_pickup_roll_time", "skip_blink_time"})
        EXPECT_GT(Attr("Common/HUD__Anim", attribute), 0.0) << attribute;
    for (const char* attribute : {"pickup_roll_time", "bang_roll_time", "bang_rollback_time"})
        EXPECT_GT(Attr("Common/HUD__Hints", attribute), 0.0) << attribute;
    EXPECT_GT(Attr("Common/Say_mouse_ani", "frame_delay"), 0.0);
    EXPECT_GT(Attr("Common/Skip", "default_time"), 0.0);
}

TEST_F(SampleDataTest, TextsHaveEveryKeyFilled)
{
    ASSERT_EQ(sLocal->error, "");
    std::set<std::string> interfaceKeys;
#define SAMPLE_LOCAL_KEY(name) interfaceKeys.insert(#name);
    LUMO_LOCAL_INTERFACE_KEYS(SAMPLE_LOCAL_KEY)
#undef SAMPLE_LOCAL_KEY
    for (const std::string& key : interfaceKeys)
        EXPECT_NE(sLocal->texts["Interface/" + key], "") << key;
    EXPECT_EQ(sLocal->elementNames["Interface"], interfaceKeys);
    EXPECT_NE(sLocal->texts["Common/default_name"], "");
    // Texts are drawn byte for byte by the image fonts: printable ASCII only.
    for (const auto& text : sLocal->texts)
        for (unsigned char c : text.second)
            EXPECT_TRUE(c >= 32 && c < 127) << text.first;

    // Every contents title of the configuration has its title and text.
    int titles = 0;
    for (const std::string& tag : sConfig->tagOrder) {
        int n = Numbered(tag, "Pages/Title");
        if (n >= 0) {
            titles++;
            EXPECT_NE(sLocal->texts["Titles/Title" + std::to_string(n)], "") << tag;
            EXPECT_NE(sLocal->texts["Titles/Text" + std::to_string(n)], "") << tag;
        }
    }
    EXPECT_GT(titles, 0);
}

TEST_F(SampleDataTest, EveryPictureThePagesTheDeskAndTheScenesNameExists)
{
    // The page records, in order, with their faces, quest folders and scenes:
    // the player's book and the developer's (every page open).
    for (const std::string family : {"Story", "Page"}) {
        SCOPED_TRACE(family);
        int pages = 0;
        for (const std::string& tag : sConfig->tagOrder) {
            int n = Numbered(tag, "Pages/" + family);
            if (n < 0)
                continue;
            pages++;
            EXPECT_EQ(n, pages) << "pages out of order";
            auto& record = sConfig->tags[tag];
            EXPECT_TRUE(PictureExists(record["face"])) << tag << " face " << record["face"];
            if (!record["done_face"].empty()) {
                EXPECT_TRUE(PictureExists(record["done_face"])) << tag << " done_face " << record["done_face"];
            }
            const std::string& type = record["type"];
            std::string dir = record["dir"];
            for (char& c : dir)
                if (c == '\\')
                    c = '/';
            if (type == "Quest" || type == "Title") {
                EXPECT_EQ(dir.back(), '/') << tag;
                EXPECT_TRUE(std::filesystem::is_directory(SampleDir() + "/" + dir)) << tag << " " << dir;
            } else if (type == "Comix") {
                EXPECT_TRUE(std::filesystem::exists(SampleDir() + "/scenes/" + dir + ".scr")) << tag << " " << dir;
            }
        }
        EXPECT_EQ(pages, 6);
    }

    int items = 0;
    for (const std::string& tag : sConfig->tagOrder)
        if (Numbered(tag, "Desktop/Item") >= 0) {
            items++;
            EXPECT_TRUE(PictureExists(sConfig->tags[tag]["image"])) << tag;
        }
    EXPECT_EQ(items, int(Text("Desktop/ItemsCount")));

    // Pictures of the scene scripts: the image argument of each command that loads one.
    const std::map<std::string, int> imageToken = {{"img", 1}, {"im0", 1}, {"bkg", 1}, {"btn", 1},
                                                   {"char", 2}, {"anim", 3}, {"load", 1}};
    int named = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SampleDir() + "/scenes")) {
        for (const std::vector<std::string>& words : SceneCommands(TempDir::ReadFile(entry.path().string()))) {
            auto found = imageToken.find(words.empty() ? "" : words[0]);
            if (found == imageToken.end())
                continue;
            ASSERT_GT(words.size(), size_t(found->second)) << entry.path() << ": " << words[0];
            named++;
            EXPECT_TRUE(PictureExists(words[size_t(found->second)])) << entry.path() << ": " << words[0];
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_TRUE(std::filesystem::exists(SampleDir() + "/scenes/logos.scr"));
    EXPECT_TRUE(PictureExists("images/splash"));
    EXPECT_TRUE(PictureExists("images/404"));
    EXPECT_TRUE(PictureExists("images/Logo/studio"));
    // No link file ships: one would open a browser at every quit.
    for (const char* link : {"survey.url", "guide.url", "tm1.url"})
        EXPECT_FALSE(std::filesystem::exists(SampleDir() + "/" + link)) << link;
}

// Runs a command line; true when it exits with 0.
bool RunCommand(const std::string& command)
{
    return std::system((command + " >/dev/null").c_str()) == 0;
}

std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// Every file below `folder` is byte-identical to the file of the same name below `reference`.
void ExpectSameFiles(const std::string& folder, const std::string& reference, size_t atLeast)
{
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::string name = std::filesystem::relative(entry.path(), folder).string();
        std::string bytes = TempDir::ReadFile(entry.path().string());
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == TempDir::ReadFile(reference + "/" + name)) << name << " differs from the build's";
        compared++;
    }
    EXPECT_GE(compared, atLeast);
}

TEST(SampleGeneratorTest, RunsAgainGiveTheSameBytes)
{
    const std::string tools = BinaryDir() + "/tools/";
    const std::string fonts = "/usr/share/fonts/truetype/dejavu/";
    TempDir temp;
    std::string sample = temp.MakeDir("sample"), scratch = temp.MakeDir("scratch"), ogg = temp.MakeDir("music"),
                face = temp.MakeDir("fonts");

    // Pictures and sounds against the build's own run.
    ASSERT_TRUE(RunCommand(Quote(tools + "makesample") + " " + Quote(sample) + " " + Quote(scratch) + " " +
                    Quote(fonts + "DejaVuSans.ttf") + " " + Quote(fonts + "DejaVuSans-Bold.ttf")));
    ExpectSameFiles(sample, SampleDir(), 101 + 17);
    ExpectSameFiles(scratch, BinaryDir() + "/sample-scratch", 2);

    // The music loops with their stream serials, and an image font.
    ASSERT_TRUE(RunCommand(Quote(tools + "makeogg") + " " + Quote(scratch + "/menu.wav") + " " + Quote(ogg + "/menu.ogg") +
                    " 7101"));
    ASSERT_TRUE(RunCommand(Quote(tools + "makeogg") + " " + Quote(scratch + "/comix.wav") + " " +
                    Quote(ogg + "/comix.ogg") + " 7103"));
    ExpectSameFiles(ogg, SampleDir() + "/music", 2);
    ASSERT_TRUE(RunCommand(Quote(tools + "makefont") + " " + Quote(fonts + "DejaVuSans.ttf") + " " + Quote(face) +
                    " sans18 18 18"));
    ExpectSameFiles(face, SampleDir() + "/fonts", 2);
}

} // namespace
