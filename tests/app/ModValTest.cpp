// Tunable values: the value parsers and the reparse of edited source files.
#include "base/ModVal.h"

#include "app/LumoAppBase.h"
#include "widgets/WidgetManager.h"

#include "platform/user/input_inject.h"
#include "platform/user/win32_user.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>
#include <unistd.h>
#include <utime.h>
#include <vector>

using namespace Lumo;

namespace {

// Checks how tuning values written in source code are read back from it while the program runs.
// The fixture supplies a temporary tree and a message box answerer that stores Box entries, so a
// report can be compared as text. A typical test writes a source, creates sites that name it,
// registers one and calls ReparseModValues, then looks at the returned bool, the bound records and
// the boxes. Registry, answerer and working folder belong to the whole process, so SetUp and
// TearDown change them in pairs. The parser test calls the parsers directly, without the fixture.
struct Box {
    std::string text;
    std::string caption;
    UINT flags;
};

// Runs each test in <tmp>/run, so that "../" + a site's path lands in <tmp>.
class ModValTest : public testing::Test {
protected:
    TempDir mTmp;
    std::vector<Box> mBoxes;
    std::string mOldDir;

    void SetUp() override
    {
        // Starts with no sites from an earlier test; the "none" in the first test's warning
        // depends on it.
        ModValTestReset();
        char cwd[PATH_MAX];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        mOldDir = cwd;
        ASSERT_EQ(0, chdir(mTmp.MakeDir("run").c_str()));
        // The lambda captures this, so it must not outlive the fixture; TearDown takes it out
        // again.
        SetMessageBoxAnswerer([this](const std::string& text, const std::string& caption, UINT flags) {
            mBoxes.push_back({text, caption, flags});
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxAnswerer(nullptr);
        // mOldDir is the absolute path from getcwd, so it still works from inside the run folder.
        // Leaving that folder comes before mTmp is destroyed.
        ASSERT_EQ(0, chdir(mOldDir.c_str()));
        ModValTestReset();
    }
    // A source file newer than the program.
    void WriteSource(const std::string& relative, const std::string& text)
    {
        std::string path = mTmp.WriteFile(relative, text);
        utimbuf times;
        times.actime = times.modtime = std::time(nullptr) + 3600;
        ASSERT_EQ(0, utime(path.c_str(), &times));
    }
};

TEST_F(ModValTest, WithoutSitesEveryReparseWarnsWithNone)
{
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(ReparseModValues());
        // One more box per call: the warning is repeated, not shown just the first time.
        ASSERT_EQ(static_cast<size_t>(i + 1), mBoxes.size());
        EXPECT_EQ("WARNING: No file changes detected.  Files parsed: \r\n  none", mBoxes[i].text);
        EXPECT_EQ("MODVAL WARNING!", mBoxes[i].caption);
        EXPECT_EQ(MB_ICONWARNING, mBoxes[i].flags);
    }
}

TEST_F(ModValTest, AltMDebugKeyReparsesAndClearsHeldKeysWhenNothingChanged)
{
    LumoAppBase app;
    EXPECT_FALSE(app.HandleDebugKey(0x4D)); // debug keys off
    EXPECT_TRUE(mBoxes.empty());
    app.mDebugKeys = true;
    // Alt counts as held through the widget manager's mKeyDown table, so the test sets it there.
    app.mWidgetManager->mKeyDown[VK_MENU] = true;
    app.mWidgetManager->mKeyDown['X'] = true;
    // The result is false even though the reparse ran; the new box is what proves it.
    EXPECT_FALSE(app.HandleDebugKey(0x4D));
    ASSERT_EQ(1u, mBoxes.size());
    EXPECT_EQ("MODVAL WARNING!", mBoxes[0].caption);
    EXPECT_FALSE(app.mWidgetManager->mKeyDown['X']);
    EXPECT_FALSE(app.mWidgetManager->mKeyDown[VK_MENU]);
    // The reparse above also released VK_MENU, so the next press comes without Alt. X is held
    // again to show that such a press clears nothing.
    app.mWidgetManager->mKeyDown['X'] = true;
    EXPECT_FALSE(app.HandleDebugKey(0x4D)); // without Alt: nothing
    EXPECT_EQ(1u, mBoxes.size());
    EXPECT_TRUE(app.mWidgetManager->mKeyDown['X']);
}

TEST(ModValParsers, ValueTexts)
{
    // The table of names is shared by the process, so it is cleared at the end; otherwise SPEED
    // would stay known to later tests.
    ModValNamedConstants()["SPEED"] = 7;
    // A value must run right up to the closing parenthesis, so "12 )" fails on its space and
    // "1.5ff)" on its second suffix. Decimal integers pass as int and double, but hex and named
    // constants as int only: 0XaB gives 10 * 16 + 11 = 171.
    struct Case {
        const char* text;
        bool isString, isInt, isDouble;
        const char* string;
        int integer;
        double real;
    } cases[] = {
        {"2.5f)", false, false, true, "", 0, 2.5},
        {"-0.25)", false, false, true, "", 0, -0.25},
        {"0x1F)", false, true, false, "", 31, 0.0},
        {"0XaB)", false, true, false, "", 171, 0.0},
        {"-12)", false, true, true, "", -12, -12.0},
        {"SPEED)", false, true, false, "", 7, 0.0},
        {"UNKNOWN)", false, false, false, "", 0, 0.0},
        {"\"a\\tb\\\"\\\\\")", true, false, false, "a\tb\"\\", 0, 0.0},
        {"\"bad \\q\")", false, false, false, "", 0, 0.0},
        {"\"open)", false, false, false, "", 0, 0.0},
        {"12 )", false, false, false, "", 0, 0.0},
        {"0x)", false, false, false, "", 0, 0.0},
        {"1.5ff)", false, false, false, "", 0, 0.0},
    };
    for (const Case& c : cases) {
        std::string s;
        // Starting at -1 shows that a parser that refuses the text still writes 0 to its number.
        int n = -1;
        double d = -1;
        EXPECT_EQ(c.isString, ParseModValString(c.text, &s)) << c.text;
        EXPECT_EQ(c.isInt, ParseModValInt(c.text, &n)) << c.text;
        EXPECT_EQ(c.isDouble, ParseModValDouble(c.text, &d)) << c.text;
        if (c.isString) {
            EXPECT_EQ(c.string, s) << c.text;
        }
        EXPECT_EQ(c.isInt ? c.integer : 0, n) << c.text;
        EXPECT_EQ(c.isDouble ? c.real : 0.0, d) << c.text;
    }
    ModValNamedConstants().clear();
}

TEST_F(ModValTest, EditedSitesTakeTheirValuesAndOnlyRealSitesCount)
{
    WriteSource("src/tune.cpp", "int a = M(5);\n"
                                "const char* s = \"M(9)\";\n"
                                "// M(7) in a comment \\\n"
                                "   M(7) still in it\n"
                                "/* M(8)\n"
                                "   M(8) */ double d = M1(2.5f);\n"
                                "M(3) has nothing before its M\n"
                                "int h = M12(4);\n"
                                "const char* t = M(\"a\\tb\");\n");
    ModValSite first("src/tune.cpp0,1");
    ModValSite second("src/tune.cpp1,6");
    ModValSite third("src/tune.cpp2,9");
    ModValSite unsplittable("no numbers here");
    ModValRecord* a = RegisterModValSite(&first);
    // State 0 means bound to a record. Creating a site leaves it nonzero until it is registered or
    // a reparse binds it.
    EXPECT_EQ(0, first.state);
    EXPECT_EQ(a, RegisterModValSite(&first)); // bound once
    EXPECT_NE(0, second.state);

    EXPECT_TRUE(ReparseModValues());
    EXPECT_TRUE(mBoxes.empty());
    EXPECT_TRUE(a->hasValue);
    EXPECT_EQ(5, a->intValue);
    // ParseModValDouble accepts integer texts too, as "-12)" shows, yet a record filled with an
    // int keeps 0 as its double.
    EXPECT_EQ(0.0, a->doubleValue) << "only the parser that succeeded fills its field";
    ASSERT_EQ(0, second.state) << "the reparse binds an unbound site of a bound file";
    EXPECT_EQ(0, second.valueRecord->intValue);
    EXPECT_EQ(2.5, second.valueRecord->doubleValue);
    ASSERT_EQ(0, third.state);
    EXPECT_EQ("a\tb", third.valueRecord->stringValue);
    EXPECT_NE(0, unsplittable.state);

    // Unchanged: parsed again, but it only warns.
    a->intValue = 99;
    // False means that no file had changed, not that parsing failed: the 99 is overwritten with
    // the 5 from the source.
    EXPECT_FALSE(ReparseModValues());
    EXPECT_EQ(5, a->intValue);
    ASSERT_EQ(1u, mBoxes.size());
    EXPECT_EQ("WARNING: No file changes detected.  Files parsed: \r\n  ../src/tune.cpp", mBoxes[0].text);
}

TEST_F(ModValTest, DamagedSourcesStopTheReparseWithTheirLine)
{
    struct Case {
        const char* source;
        const char* box;
    } cases[] = {
        {"int a = M(5);\nconst char* s = \"open;\nint b;\n", "ERROR in ../src/bad.cpp on line 2: Error parsing quotes"},
        {"int a = M(5);\nconst char* s = \"goes on \\\n", "ERROR in ../src/bad.cpp on line 2: Error parsing quotes"},
        {"int a = M(5);\n/* never closed\n\n", "ERROR in ../src/bad.cpp on line 3: Error parsing c comment"},
        {"int a = M(5);\n// goes on \\\n", "ERROR in ../src/bad.cpp on line 2: Error parsing c++ comment"},
        {"int a = M(five);\n", "ERROR in ../src/bad.cpp on line 1.  Parsing Error."},
    };
    for (const Case& c : cases) {
        // Each round uses the same path and expects exactly one box, so sites and boxes of the
        // round before must go first.
        ModValTestReset();
        mBoxes.clear();
        WriteSource("src/bad.cpp", c.source);
        ModValSite site("src/bad.cpp0,1");
        RegisterModValSite(&site);
        EXPECT_FALSE(ReparseModValues()) << c.source;
        ASSERT_EQ(1u, mBoxes.size()) << c.source;
        EXPECT_EQ(c.box, mBoxes[0].text);
        EXPECT_EQ("MODVAL ERROR", mBoxes[0].caption);
        EXPECT_EQ(MB_ICONERROR, mBoxes[0].flags);
    }
    ModValTestReset();
    mBoxes.clear();
    // This source is never written. Its caption ends in an exclamation mark, unlike that of the
    // parsing errors.
    ModValSite missing("src/missing.cpp0,1");
    RegisterModValSite(&missing);
    EXPECT_FALSE(ReparseModValues());
    ASSERT_EQ(1u, mBoxes.size());
    EXPECT_EQ("ERROR: Unable to open ../src/missing.cpp for reparsing.", mBoxes[0].text);
    EXPECT_EQ("MODVAL ERROR!", mBoxes[0].caption);
}

} // namespace
