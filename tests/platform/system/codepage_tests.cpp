/*
 * Checks text conversion between Windows-1251 bytes, Unicode code points, UTF-8 and wide strings.
 * Single characters are tried first, then whole strings through UTF-8 and back, then the
 * Win32-style calls with their size queries and buffer limits. Throughout, a character that the
 * code page lacks turns into a question mark instead of stopping the conversion.
 */
#include "platform/system/codepage.h"

#include <gtest/gtest.h>

#include <cwchar>

TEST(Codepage, KnownBytesMapToTheirCharacters)
{
    struct Case {
        unsigned char byte;
        uint32_t codepoint;
    };
    // Byte 0x98 has no character in Windows-1251; it maps to the code point of the same number, so
    // that it too can be converted back.
    const Case cases[] = {
        {'A', 'A'},      {0x7F, 0x7F},     {0x80, 0x0402}, {0x88, 0x20AC}, {0x98, 0x0098}, {0xA0, 0x00A0},
        {0xA8, 0x0401},  {0xB8, 0x0451},   {0xB9, 0x2116}, {0xC0, 0x0410}, {0xDF, 0x042F}, {0xE0, 0x0430},
        {0xE6, 0x0436},  {0xFF, 0x044F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1251ToUnicode(c.byte), c.codepoint) << int(c.byte);
        EXPECT_EQ(UnicodeToCp1251(c.codepoint), c.byte) << int(c.byte);
    }
}

TEST(Codepage, EveryByteRoundTripsThroughUtf8)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    std::string utf8 = Cp1251ToUtf8(all);
    // Without this check, a conversion that changed nothing would pass the round trip.
    EXPECT_NE(utf8, all);
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
}

TEST(Codepage, CharactersWithoutAByteAndBadUtf8BecomeQuestionMarks)
{
    struct Case {
        const char* utf8;
        const char* expected;
    };
    // A well-formed character without a byte costs one question mark whatever its length, but
    // malformed input costs one for each bad byte: the three-byte CJK character gives one, the
    // three-byte surrogate three.
    const Case cases[] = {
        {"\xD0\x96\xD0\xB6", "\xC6\xE6"},        // Жж
        {"caf\xC3\xA9", "caf?"},                 // é has no byte in this code page
        {"\xE6\x97\xA5x", "?x"},                 // a CJK character
        {"\xF0\x9F\x98\x80!", "?!"},             // a four-byte character
        {"a\x80z", "a?z"},                       // lone continuation byte
        {"a\xD0", "a?"},                         // truncated sequence at the end
        {"\xC0\xAF", "??"},                      // overlong '/'
        {"\xED\xA0\x80", "???"},                 // encoded surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.expected) << c.utf8;
}

TEST(Codepage, MultiByteToWideCharSizesAndBounds)
{
    const char* text = "\xCF\xF0\xE8";  // При
    // A length of -1 includes the ending zero, giving 4; an explicit 3 does not.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 3, nullptr, 0), 3);

    wchar_t wide[8];
    std::wmemset(wide, L'#', 8);
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, wide, 8), 4);
    EXPECT_EQ(std::wstring(wide), L"\u041F\u0440\u0438");

    std::wmemset(wide, L'#', 8);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 3), 0);  // no room for the zero
    EXPECT_EQ(wide[3], L'#');
    EXPECT_EQ(MultiByteToWideChar(65001, 0, text, -1, wide, 8), 0);    // only the ANSI code page
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 8), 0);
}

TEST(Codepage, WideCharToMultiByteReportsTheDefaultCharacter)
{
    char out[8] = {};
    // Starts as TRUE so that the first call has to clear it.
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, L"\u0416a", -1, out, 8, nullptr, &usedDefault), 3);
    // The literal is split because the compiler would otherwise read the a as another hex digit of
    // the escape.
    EXPECT_STREQ(out, "\xC6" "a");
    EXPECT_FALSE(usedDefault);

    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, L"x\u00E9", 2, out, 8, nullptr, &usedDefault), 2);
    EXPECT_EQ(std::string(out, 2), "x?");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", -1, out, 2, nullptr, nullptr), 0);
}

TEST(Codepage, WideToUtf8)
{
    EXPECT_EQ(WideToUtf8(L"\u0416 ok"), "\xD0\x96 ok");
    EXPECT_EQ(WideToUtf8(nullptr), "");
}
