/*
 * Checks the shared text helpers, the reduction of ratios and the random number generator. Most
 * tests run a table of inputs and expected results, with the rejected or unusual inputs listed
 * beside the ordinary ones. The generator is compared with the standard library's Mersenne
 * Twister, and the global random functions with a second generator given the same seed. Those
 * functions share one state, so each test that uses them seeds it first, and the number and order
 * of draws matter.
 */
#include "base/Common.h"
#include "base/MTRand.h"
#include "base/Ratio.h"

#include <gtest/gtest.h>

#include <random>

using namespace Lumo;

TEST(Common, FormatString)
{
    EXPECT_EQ(FormatString("%d-%s-%.2f", 7, "x", 1.5), "7-x-1.50");
    EXPECT_EQ(FormatString("%s", ""), "");

    // Past the 160-character local buffer: every character comes back.
    std::string long200(200, 'a');
    // A different last character shows that the tail itself came back, not just the right number
    // of characters.
    long200[199] = 'z';
    EXPECT_EQ(FormatString("%s", long200.c_str()), long200);
    std::string exact160(160, 'b');
    EXPECT_EQ(FormatString("%s", exact160.c_str()), exact160);
    // 159 characters plus the terminator fill 160 exactly, while 160 characters need one more
    // place. The two checks sit on either side of that edge.
    EXPECT_EQ(FormatString("%s", exact160.substr(1).c_str()), exact160.substr(1));

    // The result is cut at the limit.
    std::string huge(kMaxFormattedLength + 10, 'c');
    std::string text = FormatString("%s", huge.c_str());
    // The input is ten characters over the limit, and the result keeps its first
    // kMaxFormattedLength characters.
    EXPECT_EQ(text.size(), kMaxFormattedLength);
    EXPECT_EQ(text, huge.substr(0, kMaxFormattedLength));
}

TEST(Common, CommaSeparate)
{
    // Commas start at four digits, and negative numbers give an empty string rather than a signed
    // one.
    struct Case {
        int32_t n;
        const char* text;
    } cases[] = {
        {0, "0"}, {5, "5"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"},
        {INT32_MAX, "2,147,483,647"}, {-5, ""}, {INT32_MIN, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommaSeparate(c.n), c.text) << c.n;
}

TEST(Common, CaseAndTrim)
{
    // Only ASCII letters change case. Bytes above 127, such as 0xE9, pass through untouched.
    EXPECT_EQ(StringToUpper("abZ9\xe9_"), "ABZ9\xe9_");
    EXPECT_EQ(StringToLower("ABz9\xc9_"), "abz9\xc9_");
    EXPECT_EQ(StringCopy("same"), "same");

    // Trimming removes the six ASCII whitespace characters from both ends and keeps inner spaces.
    // Byte 0xA0 does not count as whitespace.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""}, {"  ", ""}, {" \t\n\v\f\rab c\r\n", "ab c"}, {"x", "x"}, {"\xa0x\xa0", "\xa0x\xa0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trim(c.in), c.out) << c.in;
}

TEST(Common, WideStrings)
{
    std::string bytes("a\xe9\xff", 3);
    std::wstring wide = StringToWString(bytes);
    ASSERT_EQ(wide.size(), 3u);
    // Each byte becomes the character with the same number. Where char is signed, widening 0xE9
    // directly would give a negative value, so this check guards the unsigned conversion.
    EXPECT_EQ((int)wide[1], 0xE9);
    EXPECT_EQ((int)wide[2], 0xFF);
    EXPECT_EQ(WStringToString(wide), bytes);

    // A character with no byte spoils the whole conversion.
    EXPECT_EQ(WStringToString(std::wstring(L"ab") + (wchar_t)0x100), "");
    EXPECT_EQ(WStringToString(L""), "");
    // The text ends at the first null, as in the C runtime.
    EXPECT_EQ(WStringToString(std::wstring(L"ab\0cd", 5)), "ab");
    // Long results too.
    std::string big(20000, 'k');
    EXPECT_EQ(WStringToString(StringToWString(big)), big);
}

TEST(Common, StringToInt)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"0", true, 0},
        {"-12", true, -12},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"-x1F", true, -31},       // "x" as the second character also after a minus
        {"0x", true, 0},
        {"-", true, 0},            // a lone minus sign succeeds
        {"", false, 0},
        {"12a", false, 0},
        {"1F", false, 0},          // hex digits only after the switch
        {"5x1", false, 0},         // the value so far must be 0
        {"00x1", false, 0},        // only the second character may switch
        {"-0x1", false, 0},
        {"x1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"--1", false, 0},
        {"+1", false, 0},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"4294967295", true, -1},  // wraps
        {"0xFFFFFFFF", true, -1},
    };
    for (const Case& c : cases) {
        // The starting value differs from every expected one, so the checks show that the output
        // is written even on failure, when it becomes 0.
        int32_t value = 12345;
        EXPECT_EQ(StringToInt(c.text, &value), c.ok) << c.text;
        // Overflow wraps modulo 2^32: 4294967295 is 2^32 - 1, which as a signed 32-bit number is
        // -1. It counts as success.
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(Common, StringToDouble)
{
    // The accepted form is an optional minus, digits and at most one point. Exponents, commas and
    // spaces are refused, and a lone minus counts as zero.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.25", true, 1.25},
        {"1.", true, 1.0},
        {".5", true, 0.5},
        {"-2.5", true, -2.5},
        {"0", true, 0.0},
        {"-", true, 0.0},
        {"", false, 0.0},
        {"1.2.3", false, 0.0},
        {"1e3", false, 0.0},
        {"1,5", false, 0.0},
        {" 1", false, 0.0},
        {"--1", false, 0.0},
    };
    for (const Case& c : cases) {
        // A failed conversion must overwrite this with 0.0.
        double value = 99.0;
        EXPECT_EQ(StringToDouble(c.text, &value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(Common, FindNoCase)
{
    // An empty word is found at index 0 of any non-empty text in the table, but empty text gives
    // -1 even for an empty word.
    struct Case {
        const char* text;
        const char* word;
        int index;
    } cases[] = {
        {"Hello World", "world", 6}, {"Hello", "HELLO", 0}, {"abc", "", 0}, {"", "", -1}, {"", "a", -1},
        {"abc", "abcd", -1}, {"aab", "ab", 1}, {"abc", "x", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNoCase(c.text, c.word), c.index) << c.text << " / " << c.word;
    // A null on either side counts as not found.
    EXPECT_EQ(FindNoCase(nullptr, "a"), -1);
    EXPECT_EQ(FindNoCase("a", nullptr), -1);
}

TEST(Common, DecodeXmlEntities)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a&lt;b", "a<b"},
        {"&amp;&gt;&quot;&apos;", "&>\"'"},
        {"x&nbsp;y&cr;z", "x y\nz"},
        {"&foo;bar", "&bar"},       // unknown entity: a lone ampersand
        {"&LT;", "&"},              // names are case-sensitive
        {"a & b", "a & b"},         // no semicolon after it: unchanged
        {"&", "&"},
        {"&;", "&"},
        {"&amp;lt;", "&lt;"},       // decoded once, not again
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeXmlEntities(c.in), c.out) << c.in;
        // The same table drives the wide version. Its entries contain only single-byte characters,
        // so converting there and back loses nothing.
        EXPECT_EQ(WStringToString(DecodeXmlEntitiesWide(StringToWString(c.in))), c.out) << c.in;
    }
    // Wide characters above 255 pass through untouched.
    std::wstring wide = std::wstring(1, (wchar_t)0x416) + L"&lt;";
    // The comparison stays in wide characters because WStringToString would turn 0x416, which has
    // no byte, into an empty string.
    EXPECT_EQ(DecodeXmlEntitiesWide(wide), std::wstring(1, (wchar_t)0x416) + L"<");
}

TEST(Common, ClampFloat)
{
    // Exact comparison is fine, since the result is one of the three arguments and not a computed
    // number.
    EXPECT_EQ(ClampFloat(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(ClampFloat(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(ClampFloat(0.5f, 0.0f, 1.0f), 0.5f);
    // min wins when the bounds are crossed.
    EXPECT_EQ(ClampFloat(0.5f, 2.0f, 1.0f), 2.0f);
}

TEST(Ratio, Set)
{
    Ratio r;
    EXPECT_EQ(r.mNumerator, 1);
    EXPECT_EQ(r.mDenominator, 1);

    // Both parts are divided by their greatest common divisor: for 1280 and 960 that is 320,
    // giving 4 and 3. With one part zero the divisor is the other part, so 5/0 becomes 1/0 and 0/7
    // becomes 0/1. The sign stays on the numerator.
    struct Case {
        int32_t n, d, outN, outD;
    } cases[] = {
        {4, 6, 2, 3}, {5, 0, 1, 0}, {0, 7, 0, 1}, {3, 4, 3, 4}, {16, 9, 16, 9}, {1280, 960, 4, 3}, {-4, 6, -2, 3},
    };
    for (const Case& c : cases) {
        r.Set(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.outN) << c.n << "/" << c.d;
        EXPECT_EQ(r.mDenominator, c.outD) << c.n << "/" << c.d;
    }
    r.Set(4, 6);
    // 0/0 has no usable divisor, so the call leaves the earlier 2/3 in place.
    r.Set(0, 0);
    EXPECT_EQ(r.mNumerator, 2);
    EXPECT_EQ(r.mDenominator, 3);
}

TEST(MTRand, MatchesTheReferenceGenerator)
{
    // Published MT19937 outputs for seed 5489, with the top bit cleared.
    MTRand gen(5489);
    const uint32_t first[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (uint32_t expected : first)
        EXPECT_EQ(gen.Next(), expected & 0x7FFFFFFFu);
    // The 10000th output is 4123659995.
    for (int i = 5; i < 9999; i++)
        gen.Next();
    // Five numbers were drawn above and the loop discards 9994 more, so this call is the 10000th.
    EXPECT_EQ(gen.Next(), 4123659995u & 0x7FFFFFFFu);

    for (uint32_t seed : {1u, 4357u, 0xFFFFFFFFu, 123456789u}) {
        MTRand ours(seed);
        // The standard generator returns all 32 bits, so its top bit is masked off before
        // comparing.
        std::mt19937 reference(seed);
        for (int i = 0; i < 2000; i++)
            ASSERT_EQ(ours.Next(), reference() & 0x7FFFFFFFu) << "seed " << seed << " output " << i;
    }
}

TEST(MTRand, SeedZeroIsSeed4357AndReseedingRestarts)
{
    MTRand a(0);
    MTRand b(4357);
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(a.Next(), b.Next());

    // The process-wide generator: same seed, same numbers.
    SeedRandom(0);
    int32_t x1 = Rand(1000000);
    float f1 = Rand(2.0f);
    SeedRandom(4357);
    // The calls repeat the order used after the first seeding, because each result depends on how
    // many numbers were drawn before it.
    EXPECT_EQ(Rand(1000000), x1);
    EXPECT_EQ(Rand(2.0f), f1);
}

TEST(MTRand, RandRanges)
{
    SeedRandom(99);
    // Seeded alike and advanced once per Rand call, this copy predicts the raw number behind each
    // result.
    MTRand mirror(99);
    for (int i = 0; i < 200; i++) {
        uint32_t raw = mirror.Next();
        // Ranges run from 1 to 1 + 199 * 37 = 7364, and each result is the remainder of the raw
        // number.
        int32_t range = 1 + i * 37;
        EXPECT_EQ(Rand(range), (int32_t)(raw % (uint32_t)range));
    }

    // Range 1 always gives 0; ranges below 1 give 0 too instead of dividing by zero,
    // and still use up a number like range 1 does.
    SeedRandom(7);
    for (int32_t range : {1, 0, -1, INT32_MIN}) {
        EXPECT_EQ(Rand(range), 0) << range;
    }
    // Four numbers are skipped to match the four calls above. If a range below 1 returned without
    // drawing, the next comparison would be out of step.
    MTRand after(7);
    for (int i = 0; i < 4; i++)
        after.Next();
    EXPECT_EQ(Rand(INT32_MAX), (int32_t)(after.Next() % (uint32_t)INT32_MAX));

    SeedRandom(5);
    for (int i = 0; i < 1000; i++) {
        float f = Rand(3.0f);
        EXPECT_GE(f, 0.0f);
        // The upper bound is included, so callers should not assume the result stays below the
        // range.
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_EQ(Rand(0.0f), 0.0f);
}
