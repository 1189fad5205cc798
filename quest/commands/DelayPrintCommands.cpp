// The words that queue a statement for later, print text into scene pictures
// (straight, or as a text box in a nine-part frame), clear part of a picture
// to transparent and set the scene's background.
#include "quest/Quest.h"

#include "base/Common.h"
#include "game/GameApp.h"
#include "game/config/ResourceIds.h"
#include "graphics/DDImage.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "quest/commands/CommandFamilies.h"
#include "quest/commands/CommandHelpers.h"
#include "quest/commands/PictureHelpers.h"
#include "quest/script/ScriptPaths.h"
#include "quest/script/StatementWords.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Lumo {

namespace {

constexpr int kLiteralWrapWidth = 10000;
// Statements waiting at once: a delay queued every frame, or in a loop, would
// otherwise grow the queue without end.
constexpr size_t kDelayedStatementLimit = 100000;
// And the bytes of their text: '?' makes long statements from short ones.
constexpr size_t kDelayedByteLimit = size_t(16) << 20;

bool HasSeparator(const std::string& word)
{
    return std::any_of(word.begin(), word.end(), [](char ch) { return IsStatementSeparator(ch); });
}

bool Delay(Quest& q, int count)
{
    if (count < 3) {
        q.ScriptError("'delay' requires time and at least one command");
        return true;
    }
    if (q.mDelayed.size() >= kDelayedStatementLimit) {
        q.ScriptError(FormatString("'delay' finds %zu statements waiting; at most %zu wait at once",
                                   q.mDelayed.size(), kDelayedStatementLimit));
        return true;
    }
    double time = 0.0;
    q.GetDoubleParam(q.mWords[1], time);
    // The words are copied first: the lookup of "it" may show an error box.
    std::vector<std::string> words(q.mWords + 2, q.mWords + std::min(count, kQuestWordCapacity));
    std::string statement;
    for (size_t i = 0; i < words.size(); i++) {
        std::string word = words[i];
        if (word == "it")
            word = q.mObjects[q.find_obj("it")].mName;
        if (HasSeparator(word))
            word = "\"" + word + "\"";
        if (i > 0)
            statement += "|";
        statement += word;
    }
    // The words were copied and scanned a few times over to make the waiting text.
    if (!q.SpendWork(int64_t(4 * statement.size()) / kCopiedBytesPerStep))
        return true;
    if (q.mDelayedBytes + statement.size() > kDelayedByteLimit) {
        q.ScriptError(FormatString("'delay' finds %zu bytes of statements waiting; at most %zu bytes wait at once",
                                   q.mDelayedBytes, kDelayedByteLimit));
        return true;
    }
    DelayedStatement entry;
    entry.mDueTime = time;
    entry.mStatement = statement;
    entry.mLine = q.mCurLine;
    entry.mFile = q.mCurFile;
    q.mDelayedBytes += entry.mStatement.size();
    q.mDelayed.push_back(std::move(entry));
    return true;
}

bool Print(Quest& q, int count)
{
    if (count < 4) {
        q.ScriptError("No data for printing");
        return true;
    }
    if (q.mWords[2] != "on" && q.mWords[2] != "to") {
        q.ScriptError("No 'on' or 'to' in print");
        return true;
    }
    std::string text = q.mWords[1];
    int width = kLiteralWrapWidth;
    // A literal starts at x: centred in its 10000 pixels it would land far
    // beyond any picture.
    int justify = -1;
    Color color = q.mTextColor;
    if (!text.empty() && text[0] == '$') {
        const QuestString* string = StringNamed(q, text);
        if (!string)
            return true;
        text = string->mText;
        width = string->mWrapWidth;
        justify = string->mJustify;
        color = string->mColor;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[3]);
    const int x = count >= 5 ? IntWord(q, 4) : 0;
    const int y = count >= 6 ? IntWord(q, 5) : 0;
    if (count >= 7)
        width = IntWord(q, 6);
    if (count >= 8)
        justify = IntWord(q, 7);
    int* channels[3] = {&color.mRed, &color.mGreen, &color.mBlue};
    for (int i = 0; i < 3 && 8 + i < count; i++)
        *channels[i] = std::clamp(IntWord(q, 8 + i), 0, 255);
    if (count >= 12)
        IntWord(q, 11); // the alpha word is read; the print is opaque
    color.mAlpha = 255;
    if (!object->mImage) {
        q.ScriptError("'print' needs a bitmap to print on");
        return true;
    }
    if (!q.SpendWork(int64_t(text.size()) / kPrintedCharsPerStep))
        return true;
    Graphics g(object->mImage);
    g.SetFont(FONT_DEFAULT);
    g.SetColor(color);
    g.DrawStringWordWrapped(text, x, y, width, -1, justify);
    MarkPictureChanged(*object);
    return true;
}

bool PrintOnImgbox(Quest& q, int count)
{
    if (!q.CheckParamCount(count, 8, 8))
        return true;
    const QuestString* string = StringNamed(q, q.mWords[1]);
    if (!string)
        return true;
    QuestObject* frame = q.FindObjRecord(q.mWords[2]);
    QuestObject* target = q.FindObjRecord(q.mWords[3]);
    const int x = IntWord(q, 4), y = IntWord(q, 5), right = IntWord(q, 6), bottom = IntWord(q, 7);
    if (!HasPicture(q, *frame, "print_on_imgbox"))
        return true;

    Graphics measure;
    measure.SetFont(FONT_DEFAULT);
    int widest = 0;
    const int height = measure.GetWordWrappedHeight(string->mWrapWidth, string->mText, -1, &widest);
    const int fontHeight = FONT_DEFAULT ? FONT_DEFAULT->GetHeight() : 0;
    const int64_t wideWidth = int64_t(x) + right + widest;
    const int64_t wideHeight = int64_t(y) + bottom + height - fontHeight;
    if (!PictureSizeAllowed(q, "print_on_imgbox", wideWidth, wideHeight, target->mImage) ||
        !q.SpendWork(int64_t(string->mText.size()) / kPrintedCharsPerStep))
        return true;
    // A side below 0 makes an empty picture.
    const int boxWidth = int(std::max<int64_t>(wideWidth, 0));
    const int boxHeight = int(std::max<int64_t>(wideHeight, 0));

    MemoryImage* picture = dynamic_cast<MemoryImage*>(target->mImage);
    if (!target->mImage) {
        // Registered, so that unloading the quest frees it.
        DDImage* made = NewPicture(q, boxWidth, boxHeight);
        QuestBitmap* entry = RegisterPicture(q, made, "Generated by 'print_on_imgbox'", true);
        if (!entry)
            return true;
        target->mImage = picture = made;
        target->mBitmap = entry;
    }
    if (!picture)
        return true;
    // The picture is made again at the box size, blank. A palette of a loaded
    // picture belongs to its old size: the pixels are unpacked first.
    picture->GetBits();
    picture->Create(boxWidth, boxHeight);
    picture->Clear();
    target->mWidth = picture->mWidth;
    target->mHeight = picture->mHeight;

    Graphics g(picture);
    g.DrawImageBox(frame->mImage, Rect(0, 0, boxWidth, boxHeight));
    g.SetFont(FONT_DEFAULT);
    g.SetColor(string->mColor);
    g.DrawStringWordWrapped(string->mText, x, y, string->mWrapWidth, -1, string->mJustify);
    MarkPictureChanged(*target);
    return true;
}

bool ClearFrom(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("'clear_from' requires more data");
        return true;
    }
    QuestObject* object = q.FindObjRecord(q.mWords[1]);
    const int x = count >= 3 ? IntWord(q, 2) : 0;
    const int y = count >= 4 ? IntWord(q, 3) : 0;
    const int w = count >= 5 ? IntWord(q, 4) : object->mWidth;
    const int h = count >= 6 ? IntWord(q, 5) : object->mHeight;
    MemoryImage* picture = dynamic_cast<MemoryImage*>(object->mImage);
    if (!picture) {
        q.ScriptError("'clear_from' needs a bitmap to clear");
        return true;
    }
    uint32_t* bits = picture->GetBits();
    if (!bits)
        return true;
    // Kept inside the picture, whatever the object's size or the words say.
    const Rect area = ClipToPicture(x, y, w, h, picture->mWidth, picture->mHeight);
    if (!q.SpendWork(int64_t(area.mWidth) * area.mHeight / kChangedPixelsPerStep))
        return true;
    for (int row = area.mY; row < area.mY + area.mHeight; row++)
        for (int column = area.mX; column < area.mX + area.mWidth; column++)
            bits[(size_t)row * picture->mWidth + column] &= 0x00FFFFFFu;
    picture->BitsChanged();
    MarkPictureChanged(*object);
    return true;
}

bool Back(Quest& q, int count)
{
    if (count < 2) {
        q.ScriptError("No name for a background loading");
        return true;
    }
    bool fullAlpha = false;
    if (count == 3) {
        if (q.mWords[2] == "32bit")
            fullAlpha = true;
        else if (!q.mWords[2].empty())
            q.ScriptError(FormatString("Not supported flag: %s", q.mWords[2].c_str()));
    }
    if (!StaysInDataFolder(q.mFolder, q.mWords[1])) {
        q.ScriptError(OutsideDataError(q.mWords[1], "'back'"));
        return true;
    }
    if (QuestBitmap* entry = q.GetBitmap(q.mFolder + q.mWords[1], fullAlpha))
        q.mBackground = entry->mImage;
    return true;
}

const CommandWord kWords[] = {
    {"delay", kNoCounterSlot, Delay},
    {"print", 66, Print},
    {"print_on_imgbox", 67, PrintOnImgbox},
    {"clear_from", 66, ClearFrom},
    {"back", 109, Back},
};

} // namespace

CommandFamily DelayPrintCommands()
{
    return MakeFamily(kWords);
}

} // namespace Lumo
