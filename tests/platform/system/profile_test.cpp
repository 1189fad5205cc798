/*
 * Checks how ini files are read through the GetPrivateProfile calls: single values, numbers, lists
 * of names, small buffers and a missing file. Each test writes its own file into a TempDir, and
 * three of them share the text in kIni. The expected lists, lengths and cut positions follow from
 * that text, so a change to it must be carried through to those tests.
 */
#include "platform/system/profile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps from name to name until it meets an empty one. For "Birds\0wind\0\0" it stops at offsets
// 0, 6 and 11, where the last NUL ends the list. Without that second NUL it would read on past the
// list; a buffer that starts with NUL gives no names.
std::vector<std::string> SplitList(const char* buffer)
{
    std::vector<std::string> names;
    for (const char* p = buffer; *p; p += names.back().size() + 1)
        names.push_back(p);
    return names;
}

// Mixes a byte order mark, both line endings, uneven blanks, stray quotes and a section repeated
// in another case, so that one text covers the parser's special cases.
const char* kIni =
    "\xEF\xBB\xBF; ambient sounds\r\n"
    "[Birds]\r\n"
    "  Volume = 0.5, 1 \r\n"
    "pan=\"-1, 1\"\r\n"
    "\r\n"
    "[wind]\n"
    "delay=10\n"
    "count = -3\n"
    "empty=\"\"\n"
    "single = 'a b'\n"
    "lone=\"\n"
    "mixed=\"x'\n"
    "broken line without equals\n"
    "[birds]\n"
    "extra=yes\n"
    "volume=ignored\n";

} // namespace

TEST(Profile, ValuesAreFoundWithoutCaseAndTrimmed)
{
    TempDir dir;
    std::string path = dir.WriteFile("Environmental/Hall.ini", kIni);
    std::string wrongCase = dir.Path() + "\\environmental\\hall.INI";
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Birds", "Volume", "0.5, 1"},
        {"BIRDS", "volume", "0.5, 1"},      // the first of repeated keys wins
        {"birds", "pan", "-1, 1"},          // quotes removed
        {"wind", "empty", ""},              // a pair of quotes alone is the empty text
        {"wind", "single", "a b"},
        {"wind", "lone", "\""},              // one quote is no pair
        {"wind", "mixed", "\"x'"},
        {"birds", "extra", "yes"},          // repeated sections merge
        {"Wind", "delay", "10"},
        {"wind", "missing", "dflt"},
        {"none", "delay", "dflt"},
    };
    for (const Case& c : cases) {
        char value[256];
        // The default has two trailing blanks, yet "dflt" is expected: they are stripped from it.
        // The returned length leaves out the terminator.
        DWORD length = GetPrivateProfileStringA(c.section, c.key, "dflt  ", value, sizeof value, wrongCase.c_str());
        EXPECT_STREQ(value, c.expected) << c.section << "/" << c.key;
        EXPECT_EQ(length, strlen(c.expected));
    }
    EXPECT_EQ(GetPrivateProfileIntA("wind", "delay", 7, path.c_str()), 10u);
    // The call returns an unsigned number, so a negative value has to be cast back.
    EXPECT_EQ(int(GetPrivateProfileIntA("wind", "count", 7, path.c_str())), -3);
    EXPECT_EQ(GetPrivateProfileIntA("wind", "nothing", 7, path.c_str()), 7u);
    // The key exists but its text "yes" is no number: the result is 0 and not the default 7.
    EXPECT_EQ(GetPrivateProfileIntA("birds", "extra", 7, path.c_str()), 0u);
}

TEST(Profile, SectionAndKeyListsAreDoubleNulTerminated)
{
    TempDir dir;
    std::string path = dir.WriteFile("a.ini", kIni);
    char buffer[1024];
    GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path.c_str());
    // The two bird sections appear once, under the spelling that came first.
    EXPECT_EQ(SplitList(buffer), (std::vector<std::string>{"Birds", "wind"}));
    DWORD length = GetPrivateProfileSectionNamesA(buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(length, 11u); // "Birds\0wind\0"
    // The NUL that ends the list follows the 11 counted bytes and is not part of the length.
    EXPECT_EQ(buffer[11], '\0');
    GetPrivateProfileStringA("birds", nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(SplitList(buffer), (std::vector<std::string>{"Volume", "pan", "extra"}));
    GetPrivateProfileStringA("none", nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(SplitList(buffer), std::vector<std::string>{});
}

TEST(Profile, EmptyNamesAreLeftOutOfLists)
{
    TempDir dir;
    // An empty name inside a list would look like its end and hide the names after it, so "[]" and
    // "=v" must not appear. "[ s ]" is listed without its blanks.
    std::string path = dir.WriteFile("a.ini", "[]\nhidden=1\n[ s ]\n=v\nk=w\n");
    char buffer[64];
    GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(SplitList(buffer), std::vector<std::string>{"s"});
    GetPrivateProfileStringA("S", nullptr, "", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(SplitList(buffer), std::vector<std::string>{"k"});
}

TEST(Profile, TooSmallBuffersAreCutAndTerminated)
{
    TempDir dir;
    std::string path = dir.WriteFile("a.ini", kIni);
    char buffer[12];
    memset(buffer, 'Q', sizeof buffer);
    // Size 4 leaves room for "0.5" and the terminator; the return value counts the 3 characters.
    EXPECT_EQ(GetPrivateProfileStringA("birds", "volume", "", buffer, 4, path.c_str()), 3u);
    EXPECT_STREQ(buffer, "0.5");
    EXPECT_EQ(buffer[4], 'Q') << "nothing written past the size";

    // A list: the last name is cut and two NULs end it.
    memset(buffer, 'Q', sizeof buffer);
    // Of 10 bytes, "Birds" and its NUL take 6, "wi" takes 2 and the closing NULs take 2, so the
    // result is 8.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, 10, path.c_str()), 8u);
    EXPECT_EQ(std::string(buffer, 11), std::string("Birds\0wi\0\0Q", 11));
}

TEST(Profile, MissingFileGivesTheDefault)
{
    TempDir dir;
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileStringA("a", "b", "", buffer, sizeof buffer, dir.Join("none.ini").c_str()), 0u);
    EXPECT_STREQ(buffer, "");
    // Even without a file a list must end in two NULs, or a reader that steps over names would run
    // on.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, dir.Join("none.ini").c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
}
