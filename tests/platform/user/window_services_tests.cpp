// Clipboard, message boxes, cursors and the user32 module entry.
#include "user_fixture.h"

#include "platform/system/modules.h"
#include "platform/user/user_internal.h"

#include <cstring>
#include <cwchar>

namespace {

// Puts text on the clipboard the way the application object does.
bool CopyText(UINT format, const void* data, size_t bytes)
{
    // The block must be movable global memory because SetClipboardData takes over the handle
    // itself. The clipboard has to be open already, otherwise the block is refused and the
    // function returns false.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
    if (block == nullptr)
        return false;
    std::memcpy(GlobalLock(block), data, bytes);
    GlobalUnlock(block);
    // On success the block belongs to the clipboard and must not be freed here. Only a refused
    // block still belongs to this function, so that path frees it.
    if (SetClipboardData(format, block) == nullptr) {
        GlobalFree(block);
        return false;
    }
    return true;
}

std::string ReadNarrow()
{
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data == nullptr)
        return "<none>";
    std::string text(static_cast<const char*>(GlobalLock(data)));
    GlobalUnlock(data);
    return text;
}

// Wide twin of ReadNarrow. It asks for CF_UNICODETEXT whatever format was stored, so after a
// CF_TEXT copy it exercises the conversion between the two.
std::wstring ReadWide()
{
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr)
        return L"<none>";
    std::wstring text(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    return text;
}

}  // namespace

// Adds nothing to UserTest; the separate name just groups the clipboard tests in a suite of their
// own.
class Clipboard : public UserTest {};

TEST_F(Clipboard, TextRoundTripsInWindows1251)
{
    // sizeof counts the terminator too: 11 characters make 12 bytes, so the stored block ends in a
    // zero and can be read back as a C string.
    const char privet[] = "\xCF\xF0\xE8\xE2\xE5\xF2, \xB9 5";  // "Привет, № 5"
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CopyText(CF_TEXT, privet, sizeof(privet)));
    ASSERT_TRUE(CloseClipboard());

    // Opening again shows that the text outlives the CloseClipboard call that ended the copy.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(ReadNarrow(), privet);
    // Only CF_TEXT was stored, so this text is converted through the code page: byte CF becomes
    // U+041F and byte B9 becomes U+2116.
    EXPECT_EQ(ReadWide(), L"\u041F\u0440\u0438\u0432\u0435\u0442, \u2116 5");
    EXPECT_TRUE(CloseClipboard());

    // Unicode text in: the narrow form keeps what the code page has.
    const wchar_t wide[] = L"\u0416\u00E9!";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_TRUE(CopyText(CF_UNICODETEXT, wide, sizeof(wide)));
    // U+0416 has the code C6 in Windows-1251, U+00E9 has none and turns into a question mark, and
    // the exclamation mark is the same in both.
    EXPECT_EQ(ReadNarrow(), "\xC6?!");
    EXPECT_EQ(ReadWide(), wide);
    CloseClipboard();

    // Emptied: nothing to read.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
}

TEST_F(Clipboard, OwnershipAndMisuse)
{
    // Exactly four bytes, which leaves no room for a terminator; the size check further down
    // depends on that.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 4u);
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);  // not open: the caller keeps the block
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));  // already open
    // A refused format leaves the block with the caller, which is why the next lines may still
    // lock and fill it.
    EXPECT_EQ(SetClipboardData(2 /* CF_BITMAP */, block), nullptr);
    std::memcpy(GlobalLock(block), "abcd", 4);  // no terminator: the clipboard adds one
    GlobalUnlock(block);
    ASSERT_EQ(SetClipboardData(CF_TEXT, block), block);
    // GlobalFree returns the handle on failure and null on success, so getting the block back
    // means it was not freed.
    EXPECT_EQ(GlobalFree(block), block);  // the clipboard owns it now
    EXPECT_EQ(ReadNarrow(), "abcd");
    // Four stored bytes plus the added terminator give 5.
    EXPECT_EQ(GlobalSize(GetClipboardData(CF_TEXT)), 5u);
    CloseClipboard();
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed

    HGLOBAL other = GlobalAlloc(0, 1);
    EXPECT_EQ(GlobalFree(other), nullptr);
    EXPECT_EQ(GlobalLock(other), nullptr);  // freed handles are invalid
}

class MessageBoxes : public UserTest {};

TEST_F(MessageBoxes, InstalledAnswersSeeTheBox)
{
    std::string seenText, seenCaption;
    UINT seenFlags = 0;
    // Captures by reference so that what the answerer saw can be checked after MessageBoxA
    // returns. Its return value becomes the result of the box.
    SetMessageBoxAnswerer([&](const std::string& text, const std::string& caption, UINT flags) {
        seenText = text;
        seenCaption = caption;
        seenFlags = flags;
        return IDNO;
    });
    // 36 is hex 24: 4 for MB_YESNO plus hex 20 for MB_ICONQUESTION, the same pair the flags check
    // spells out.
    EXPECT_EQ(MessageBoxA(nullptr, "Keep it?", "Question", 36), IDNO);
    EXPECT_EQ(seenText, "Keep it?");
    EXPECT_EQ(seenCaption, "Question");
    EXPECT_EQ(seenFlags, MB_YESNO | MB_ICONQUESTION);

    // Wide text reaches the answer in the program's code page.
    MessageBoxW(nullptr, L"\u0416", L"W", MB_OK);
    EXPECT_EQ(seenText, "\xC6");
}

TEST_F(MessageBoxes, HeadlessWithoutAnswerLogsAndReturnsTheDefault)
{
    // With no answerer installed the default button decides. The flags first select the set of
    // buttons, then which of them is the default: MB_YESNO with MB_DEFBUTTON2 picks the second,
    // IDNO.
    struct Case {
        UINT flags;
        int expected;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_ICONERROR, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OK | MB_DEFBUTTON3, IDOK},  // no third button: the first
    };
    for (const Case& c : cases) {
        // Capturing starts before the box and is collected once per round, so each row is checked
        // against its own log output.
        testing::internal::CaptureStderr();
        int result = MessageBoxA(nullptr, "\xCE\xF8\xE8\xE1\xEA\xE0", "FATAL ERROR", c.flags);  // "Ошибка"
        std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.expected) << c.flags;
        EXPECT_NE(logged.find("FATAL ERROR"), std::string::npos);
        EXPECT_NE(logged.find("\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"), std::string::npos);  // as UTF-8
    }
}

class Cursors : public UserTest {};

TEST_F(Cursors, SystemAndMadeCursors)
{
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    // System cursors are shared: asking for the same one again gives the same handle, and
    // DestroyCursor refuses to destroy it below.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorA(nullptr, IDC_IBEAM), arrow);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_FALSE(DestroyCursor(arrow));

    // One bit per pixel: 32 pixels take 4 bytes a row, and 32 rows make 128 bytes for each mask.
    uint8_t andMask[128], xorMask[128];
    std::memset(andMask, 0xFF, sizeof(andMask));
    std::memset(xorMask, 0, sizeof(xorMask));
    HCURSOR hand = CreateCursor(nullptr, 11, 4, 32, 32, andMask, xorMask);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(CreateCursor(nullptr, 40, 4, 32, 32, andMask, xorMask), nullptr);  // hot spot outside
    EXPECT_EQ(CreateCursor(nullptr, 0, 0, 32, 32, nullptr, xorMask), nullptr);

    // SetCursor returns the cursor it replaces, null here because none was set before. The hand is
    // made current again afterwards so that destroying it hits the current cursor.
    EXPECT_EQ(SetCursor(hand), nullptr);
    EXPECT_EQ(SetCursor(arrow), hand);
    SetCursor(hand);
    EXPECT_TRUE(DestroyCursor(hand));
    EXPECT_EQ(GetCursor(), arrow);  // a destroyed current cursor gives way to the arrow
    EXPECT_FALSE(DestroyCursor(hand));

    // ShowCursor returns the new value of a counter that starts at 0, so two hides need two shows
    // to get back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);

    const uint32_t pixels[4] = {0xFFFF0000u, 0, 0x80FFFFFFu, 0xFF000000u};
    HCURSOR colour = CreateColorCursor(pixels, 2, 2, 1, 1);
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(DestroyCursor(colour));
}

TEST_F(Cursors, MonochromeMasksBecomePixels)
{
    // One row of 16 pixels (2 bytes): pairs (AND, XOR) per pixel.
    const uint8_t andMask[2] = {0xF0, 0x00};  // pixels 0-3 AND 1
    // The highest bit is the leftmost pixel: CC is 11001100, which sets pixels 0, 1, 4 and 5,
    // while F0 in the AND mask sets 0 to 3. Together they give all four combinations within the
    // first eight pixels.
    const uint8_t xorMask[2] = {0xCC, 0x00};  // pixels 0,1,4,5 XOR 1
    std::vector<uint32_t> p = CursorMasksToArgb(16, 1, andMask, xorMask);
    EXPECT_EQ(p[0], 0xFF000000u);  // AND 1, XOR 1: inverted, drawn black
    EXPECT_EQ(p[2], 0x00000000u);  // AND 1, XOR 0: transparent
    EXPECT_EQ(p[4], 0xFFFFFFFFu);  // AND 0, XOR 1: white
    EXPECT_EQ(p[6], 0xFF000000u);  // AND 0, XOR 0: black
}

TEST(User32Module, GetLastInputInfoIsFoundAtRunTime)
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    ASSERT_NE(user32, nullptr);
    typedef BOOL(WINAPI * GetLastInputInfoFn)(PLASTINPUTINFO);
    GetLastInputInfoFn fn = reinterpret_cast<GetLastInputInfoFn>(GetProcAddress(user32, "GetLastInputInfo"));
    ASSERT_NE(fn, nullptr);
    // The size field must be filled in before the call, as GetLastInputInfo requires of its
    // caller.
    LASTINPUTINFO info = {sizeof(info), 0};
    EXPECT_TRUE(fn(&info));
}
