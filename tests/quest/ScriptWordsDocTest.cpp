// The authors' list of script words (docs/script-words.md) against the
// engine's own tables: every family of statement words, the statement
// shapes the families serve, the object events the conditions know, the
// expression's words and properties, the logic types and the scene words.
// A word a table holds and the list lacks fails, and so does a word the list
// names that no table holds.
#include "game/scenes/UCD.h"
#include "quest/MgLogicBase.h"
#include "quest/Quest.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandTable.h"
#include "quest/expr/KeLoEvaluator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

typedef std::multiset<std::string> Words;

// The list's words by the name of its "<!-- words: name -->" mark: the
// first word in backticks of each "- " line after the mark, up to the next
// mark or heading; for the lists of tokens, every word in backticks before
// the line's dash.
std::map<std::string, Words> ListedWords(const std::string& text, const std::set<std::string>& tokenLists)
{
    std::map<std::string, Words> listed;
    std::istringstream lines(text);
    std::string line, section;
    const std::string mark = "<!-- words: ";
    while (std::getline(lines, line)) {
        if (line.compare(0, mark.size(), mark) == 0) {
            section = line.substr(mark.size(), line.find(" -->") - mark.size());
            EXPECT_EQ(listed.count(section), 0u) << "a second list " << section;
            listed[section];
            continue;
        }
        if (line.compare(0, 3, "## ") == 0) {
            section.clear();
            continue;
        }
        if (section.empty() || line.compare(0, 3, "- `") != 0)
            continue;
        const size_t dash = line.find(" — ");
        EXPECT_NE(dash, std::string::npos) << line;
        const std::string head = line.substr(2, dash - 2);
        for (size_t open = head.find('`'); open != std::string::npos; open = head.find('`', open + 1)) {
            const size_t close = head.find('`', open + 1);
            if (close == std::string::npos)
                break;
            std::string word = head.substr(open + 1, close - open - 1);
            if (!tokenLists.count(section))
                word = word.substr(0, word.find(' '));
            listed[section].insert(word);
            if (!tokenLists.count(section))
                break;
            open = close;
        }
    }
    return listed;
}

// The words of a family as the list writes them: the statement shapes by
// the form an author types.
Words FamilyWords(CommandFamily family)
{
    static const std::map<std::string, std::string> kShapes = {
        {kOncePrefixShape, "once"}, {kRepeatShape, "<n>x"}, {kStringShape, "$<name>"}};
    Words words;
    for (size_t i = 0; i < family.mCount; i++) {
        const std::string word = family.mWords[i].mWord;
        auto shape = kShapes.find(word);
        words.insert(shape == kShapes.end() ? word : shape->second);
    }
    return words;
}

template <class List> Words AsWords(const List& list)
{
    return Words(list.begin(), list.end());
}

TEST(ScriptWordsDocTest, TheListHoldsEveryWordOfTheEngineTablesAndNoOther)
{
    const char* source = std::getenv("LUMO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream file(std::string(source) + "/docs/script-words.md");
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    const std::map<std::string, Words> listed =
        ListedWords(text.str(), {"expression words", "object properties", "string properties"});

    const std::pair<const char*, CommandFamily (*)()> families[] = {
        {"Flow", FlowCommands},
        {"State", StateCommands},
        {"Sound", SoundCommands},
        {"Creation", CreationCommands},
        {"Inventory", InventoryCommands},
        {"Placement", PlacementCommands},
        {"GameFlow", GameFlowCommands},
        {"String", StringCommands},
        {"Particle", ParticleCommands},
        {"Check", CheckCommands},
        {"Fade", FadeCommands},
        {"Path", PathCommands},
        {"Transform", TransformCommands},
        {"Iteration", IterationCommands},
        {"Counter", CounterCommands},
        {"Holding", HoldingCommands},
        {"Picture", PictureCommands},
        {"DelayPrint", DelayPrintCommands},
        {"MiniGame", MiniGameCommands},
        {"MiniGameBoard", MiniGameBoardCommands},
        {"MgLogic", MgLogicCommands},
        {"TimerHint", TimerHintCommands},
        {"HintMatrix", HintMatrixCommands},
        {"Panel", PanelCommands},
        {"Developer", DeveloperCommands},
    };
    std::map<std::string, Words> expected;
    Words everyFamily;
    for (const auto& [name, family] : families) {
        expected[name] = FamilyWords(family());
        everyFamily.insert(expected[name].begin(), expected[name].end());
    }
    // A family the engine adds is a family this test must list.
    Words dispatched;
    for (const std::string& word : CommandWords())
        dispatched.insert(word);
    for (const std::string& word : dispatched) {
        const CommandWord* entry = FindCommand(word);
        ASSERT_NE(entry, nullptr) << word;
    }
    EXPECT_EQ(everyFamily.size(), dispatched.size()) << "a family of the command table is not in this test";

    expected["object events"] = AsWords(Quest::ObjectEventWords());
    expected["expression words"] = AsWords(KeLoEvaluator::WordNames());
    expected["object properties"] = AsWords(KeLoEvaluator::ObjectPropertyNames());
    expected["string properties"] = AsWords(KeLoEvaluator::StringPropertyNames());
    expected["logic types"] = AsWords(c_MgLogicBase::TypeWords());
    expected["scene"] = AsWords(UCD::CommandWords());

    for (const auto& [name, words] : expected) {
        SCOPED_TRACE(name);
        auto found = listed.find(name);
        ASSERT_NE(found, listed.end()) << "no list of these words";
        Words missing, unknown, twice;
        for (const std::string& word : words)
            if (!found->second.count(word))
                missing.insert(word);
        for (const std::string& word : found->second) {
            if (!words.count(word))
                unknown.insert(word);
            if (found->second.count(word) > words.count(word) && words.count(word) > 0)
                twice.insert(word);
        }
        EXPECT_EQ(missing, Words()) << "words of the engine the list lacks";
        EXPECT_EQ(unknown, Words()) << "words the list names that the engine does not know";
        EXPECT_EQ(twice, Words()) << "words listed more often than the engine has them";
    }
    EXPECT_EQ(listed.size(), expected.size()) << "a list no table checks";
}

} // namespace
