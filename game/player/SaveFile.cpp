#include "game/player/SaveFile.h"

#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/seams/QuestBase.h"

#include <algorithm>
#include <cstring>

namespace Lumo {

namespace {

const int kMaxHintRows = 100;

// Smallest number of bytes one item takes in the file: what a count is held
// against before anything is read for it.
const int64_t kStringBytes = 2;
const int64_t kLongBytes = 4;
const int64_t kCounterBytes = kStringBytes + kLongBytes;
const int64_t kHintRowBytes = 3 * kLongBytes + kStringBytes;

// Reads a save's fields without looking past its data. Once the data has
// ended (a value it does not hold whole, or a count larger than the bytes
// left could hold), every further value reads as 0 or empty.
class SaveReader {
public:
    explicit SaveReader(Buffer& data) : mData(data) {}

    bool mEnded = false;

    int64_t BytesLeft() const { return ((int64_t)mData.mBitCount - mData.mReadBit) / 8; }

    // Whether count items of at least itemBytes each can still follow; a
    // count of 0 or less always can (nothing is read for it).
    bool Fits(int64_t count, int64_t itemBytes)
    {
        if (!mEnded && count > 0 && count * itemBytes > BytesLeft())
            mEnded = true;
        return !mEnded;
    }

    uint8_t Byte() { return Fits(1, 1) ? mData.ReadByte() : 0; }
    bool Bool() { return Byte() != 0; }
    int32_t Long() { return Fits(1, kLongBytes) ? mData.ReadLong() : 0; }

    std::string String()
    {
        if (!Fits(1, kStringBytes))
            return std::string();
        int count = mData.ReadShort();
        if (count <= 0 || !Fits(count, 1))
            return std::string();
        std::string text((size_t)count, '\0');
        mData.ReadBytes(reinterpret_cast<uint8_t*>(&text[0]), count);
        return text;
    }

private:
    Buffer& mData;
};

void WriteBits(Buffer& out, const std::vector<bool>& bits)
{
    out.WriteLong((int32_t)bits.size());
    for (bool bit : bits)
        out.WriteBoolean(bit);
}

void ReadBits(SaveReader& in, std::vector<bool>& bits)
{
    int32_t count = in.Long();
    if (!in.Fits(count, 1))
        return;
    for (int32_t i = 0; i < count; i++)
        bits.push_back(in.Bool());
}

void WriteStrings(Buffer& out, const std::vector<std::string>& strings, size_t limit)
{
    size_t count = std::min(strings.size(), limit);
    out.WriteLong((int32_t)count);
    for (size_t i = 0; i < count; i++)
        out.WriteString(strings[i]);
}

void WriteHintMatrix(Buffer& out, const std::list<HintMatrixRow>& matrix, const std::string& path)
{
    out.WriteLong((int32_t)matrix.size());
    out.WriteString(path);
    for (const HintMatrixRow& row : matrix) {
        WriteBits(out, row.mDone);
        out.WriteLong((int32_t)row.mCells.size());
        for (const std::vector<int>& cell : row.mCells) {
            out.WriteLong((int32_t)cell.size());
            for (int value : cell)
                out.WriteLong(value);
        }
        WriteBits(out, row.mSeparated);
        out.WriteString(row.mName);
    }
}

// False when the data ended inside the row.
bool ReadHintRow(SaveReader& in, HintMatrixRow& row)
{
    ReadBits(in, row.mDone);
    int32_t cellCount = in.Long();
    if (in.Fits(cellCount, kLongBytes)) {
        for (int32_t i = 0; i < cellCount; i++) {
            std::vector<int> cell;
            int32_t count = in.Long();
            if (in.Fits(count, kLongBytes))
                for (int32_t k = 0; k < count; k++)
                    cell.push_back(in.Long());
            row.mCells.push_back(cell);
        }
    }
    ReadBits(in, row.mSeparated);
    row.mName = in.String();
    return !in.mEnded;
}

// The folder of a quest's script: up to its last "\" (else its last "/").
std::string QuestFolder(const std::string& scriptPath)
{
    size_t cut = scriptPath.rfind('\\');
    if (cut == std::string::npos)
        cut = scriptPath.rfind('/');
    return cut == std::string::npos ? std::string() : scriptPath.substr(0, cut + 1);
}

void WriteLiveSceneState(GameApp& app, Buffer& out)
{
    if (!app.mQuest || !app.mQuest->IsReady()) {
        out.WriteLong(0);
        return;
    }
    std::vector<std::string> chain = QuestFolderChain(app.mQuest);
    WriteStrings(out, chain, chain.size());
    WriteStrings(out, app.mNotesCopy, kQuestNoteCapacity);
    for (int slot = 0; slot < kQuestCapacity; slot++)
        WriteHintMatrix(out, app.mSlotHintMatrices[slot], app.mSlotScriptPaths[slot]);
}

void WriteStoredSceneState(const SceneState& scene, Buffer& out)
{
    WriteStrings(out, scene.mQuestChain, scene.mQuestChain.size());
    WriteStrings(out, scene.mNotes, kQuestNoteCapacity);
    for (int slot = 0; slot < kQuestCapacity; slot++)
        WriteHintMatrix(out, scene.mHintMatrices[slot], scene.mScriptPaths[slot]);
}

SaveReadResult ReadSceneState(GameApp& app, SaveReader& in)
{
    SceneState& scene = app.mSceneState;
    int32_t chainCount = in.Long();
    scene.mQuestChain.clear();
    scene.mNotes.clear();
    app.mNotesCopy.clear();
    if (chainCount <= 0 || !in.Fits(chainCount, kStringBytes))
        return in.mEnded ? SAVE_ENDED_EARLY : SAVE_READ;
    for (int32_t i = 0; i < chainCount; i++)
        scene.mQuestChain.push_back(in.String());

    int32_t noteCount = in.Long();
    if (noteCount > kQuestNoteCapacity)
        return SAVE_DAMAGED;
    if (in.Fits(noteCount, kStringBytes))
        for (int32_t i = 0; i < noteCount; i++)
            scene.mNotes.push_back(in.String());
    if (std::find(scene.mNotes.begin(), scene.mNotes.end(), kNoSaveNote) != scene.mNotes.end() &&
        scene.mQuestChain.size() > 1)
        scene.mQuestChain.resize(1);

    // The slots past the place where reading stops keep what they hold.
    for (int slot = 0; slot < kQuestCapacity; slot++) {
        int32_t rowCount = in.Long();
        std::string path = in.String();
        if (in.mEnded)
            break;
        std::list<HintMatrixRow>& matrix = scene.mHintMatrices[slot];
        matrix.clear();
        scene.mScriptPaths[slot] = path;
        if (rowCount > kMaxHintRows)
            return SAVE_BAD_HINT_MATRIX;
        if (!in.Fits(rowCount, kHintRowBytes))
            break;
        for (int32_t i = 0; i < rowCount; i++) {
            HintMatrixRow row;
            if (!ReadHintRow(in, row))
                break;
            matrix.push_back(row);
        }
    }
    return in.mEnded ? SAVE_ENDED_EARLY : SAVE_READ;
}

bool Flag(SaveReader& in, int* sum = nullptr)
{
    const uint8_t value = in.Byte();
    if (sum)
        *sum += value;
    return value <= 1;
}

bool WholeStrings(SaveReader& in, int32_t limit)
{
    const int32_t count = in.Long();
    if (count < 0 || count > limit || !in.Fits(count, kStringBytes))
        return false;
    for (int32_t i = 0; i < count; i++)
        in.String();
    return !in.mEnded;
}

bool WholeBits(SaveReader& in)
{
    const int32_t count = in.Long();
    if (count < 0 || !in.Fits(count, 1))
        return false;
    bool whole = true;
    for (int32_t i = 0; i < count; i++)
        whole = Flag(in) && whole;
    return whole;
}

bool WholeHintMatrix(SaveReader& in)
{
    const int32_t rows = in.Long();
    in.String();
    if (rows < 0 || !in.Fits(rows, kHintRowBytes))
        return false;
    for (int32_t r = 0; r < rows; r++) {
        if (!WholeBits(in))
            return false;
        const int32_t cells = in.Long();
        if (cells < 0 || !in.Fits(cells, kLongBytes))
            return false;
        for (int32_t c = 0; c < cells; c++) {
            const int32_t count = in.Long();
            if (count < 0 || !in.Fits(count, kLongBytes))
                return false;
            for (int32_t k = 0; k < count; k++)
                in.Long();
        }
        if (!WholeBits(in))
            return false;
        in.String();
    }
    return !in.mEnded;
}

// Whether the data is, to its last byte, a save as the writer makes it for a
// book of this many pages: the header tied to those pages' flags, every flag
// 0 or 1, every count within its table, the padding zero, and nothing after
// the scene state.
bool WholeSave(SaveReader& in, const uint8_t signature[4], int pages)
{
    const uint8_t header[4] = {in.Byte(), in.Byte(), in.Byte(), in.Byte()};
    int openPages = 0;
    int donePages = 0;
    for (int i = 0; i < pages; i++)
        if (!Flag(in, &openPages) || !Flag(in, &donePages) || !Flag(in) || !Flag(in) || !Flag(in))
            return false;
    uint8_t expected[4];
    MakeSaveHeader(signature, openPages, donePages, expected);
    if (in.mEnded || std::memcmp(header, expected, 4) != 0 || !Flag(in) || !Flag(in))
        return false;
    if (!WholeStrings(in, kSaveCapacity))
        return false;
    const int32_t counters = in.Long();
    if (counters < 1 || counters > kCounterCapacity || !in.Fits(counters - 1, kCounterBytes))
        return false;
    for (int32_t i = 1; i < counters; i++) {
        in.String();
        in.Long();
    }
    in.Long();
    in.Long();
    if (!Flag(in) || in.Byte() != 0 || in.Byte() != 0 || in.Byte() != 0)
        return false;
    // The scene state: a chain count of 0 may end the file.
    const int32_t chain = in.Long();
    if (in.mEnded || chain < 0 || !in.Fits(chain, kStringBytes))
        return false;
    if (chain == 0 && in.BytesLeft() == 0)
        return true;
    for (int32_t i = 0; i < chain; i++)
        in.String();
    if (!WholeStrings(in, kQuestNoteCapacity))
        return false;
    for (int slot = 0; slot < kQuestCapacity; slot++)
        if (!WholeHintMatrix(in))
            return false;
    return !in.mEnded && in.BytesLeft() == 0;
}

// The number of pages the book had when the save was written: the book's own
// count when the save reads whole with it, else the nearest count with which
// it does; the book's own when none does (the reading then finds the damage).
// The file holds no page count, and a save written for another count shifts
// every field after the pages, so only the right count reads to the end.
int SavedPageCount(Buffer& data, const uint8_t signature[4], int bookPages)
{
    const int32_t start = data.mReadBit;
    auto whole = [&](int pages) {
        data.mReadBit = start;
        SaveReader in(data);
        const bool result = WholeSave(in, signature, pages);
        data.mReadBit = start;
        return result;
    };
    if (whole(bookPages))
        return bookPages;
    for (int step = 1; step <= kPageCapacity; step++)
        for (int pages : {bookPages - step, bookPages + step})
            if (pages >= 0 && pages <= kPageCapacity && whole(pages))
                return pages;
    return bookPages;
}

} // namespace

std::vector<std::string> QuestFolderChain(const QuestBase* current)
{
    // A chain never holds more quests than the table; the bound also ends a
    // chain that would loop.
    std::vector<std::string> chain;
    for (const QuestBase* quest = current; quest && (int)chain.size() < kQuestCapacity; quest = quest->mPrevQuest)
        chain.push_back(QuestFolder(quest->mScriptPath));
    std::reverse(chain.begin(), chain.end());
    return chain;
}

void MakeSaveHeader(const uint8_t signature[4], int openPages, int donePages, uint8_t header[4])
{
    header[0] = signature[0];
    header[1] = (uint8_t)(signature[1] ^ (uint8_t)openPages);
    header[2] = (uint8_t)(signature[2] ^ (uint8_t)donePages);
    header[3] = signature[3];
}

void WriteSaveData(GameApp& app, Buffer& out)
{
    const int pageCount = std::clamp(app.mPageCount, 0, kPageCapacity);
    int openPages = 0;
    int donePages = 0;
    for (int i = 0; i < pageCount; i++) {
        openPages += app.mPages[i].mOpen;
        donePages += app.mPages[i].mDone;
    }
    uint8_t header[4];
    MakeSaveHeader(app.mSaveSignature, openPages, donePages, header);
    out.WriteBytes(header, 4);

    for (int i = 0; i < pageCount; i++) {
        const PageRecord& page = app.mPages[i];
        out.WriteBoolean(page.mOpen);
        out.WriteBoolean(page.mDone);
        out.WriteBoolean(page.mProgress2);
        out.WriteBoolean(page.mProgress3);
        out.WriteBoolean(page.mProgress4);
    }
    out.WriteBoolean(app.mProfileFlag1);
    out.WriteBoolean(app.mProfileFlag2);

    const int saveCount = std::clamp(app.mSaveCount, 0, kSaveCapacity);
    out.WriteLong(saveCount);
    for (int i = 0; i < saveCount; i++)
        out.WriteString(app.mSaves[i]);

    const int counterCount = std::clamp(app.mCounterCount, 1, kCounterCapacity);
    out.WriteLong(counterCount);
    for (int i = 1; i < counterCount; i++) {
        out.WriteString(app.mCounters[i].mName);
        out.WriteLong(app.mCounters[i].mValue);
    }

    out.WriteLong(app.mTutorialState.mMouseAniCount);
    out.WriteLong(app.mTutorialState.mStoredHints);
    out.WriteBoolean(app.mTutorialState.mTutorialOn);
    const uint8_t padding[3] = {};
    out.WriteBytes(padding, 3);

    if (app.mLiveSceneState)
        WriteLiveSceneState(app, out);
    else
        WriteStoredSceneState(app.mSceneState, out);
}

SaveReadResult ReadSaveData(GameApp& app, Buffer& data, int* savedPages)
{
    // The pages both books have take the save's flags; the book's further
    // pages keep the file's, and the save's further pages are passed over.
    const int bookPages = std::clamp(app.mPageCount, 0, kPageCapacity);
    const int pageCount = SavedPageCount(data, app.mSaveSignature, bookPages);
    if (savedPages)
        *savedPages = pageCount;

    SaveReader in(data);
    // Four plain reads: GCC's Release build misreads a range loop here as writing past the array.
    const uint8_t header[4] = {in.Byte(), in.Byte(), in.Byte(), in.Byte()};

    int openPages = 0;
    int donePages = 0;
    for (int i = 0; i < pageCount; i++) {
        PageRecord read;
        read.mOpen = in.Bool();
        read.mDone = in.Bool();
        read.mProgress2 = in.Bool();
        read.mProgress3 = in.Bool();
        read.mProgress4 = in.Bool();
        openPages += read.mOpen;
        donePages += read.mDone;
        if (i >= bookPages)
            continue;
        PageRecord& page = app.mPages[i];
        page.mOpen = read.mOpen;
        page.mDone = read.mDone;
        page.mProgress2 = read.mProgress2;
        page.mProgress3 = read.mProgress3;
        page.mProgress4 = read.mProgress4;
    }
    app.mProfileFlag1 = in.Bool();
    app.mProfileFlag2 = in.Bool();

    int32_t saveCount = in.Long();
    uint8_t expected[4];
    MakeSaveHeader(app.mSaveSignature, openPages, donePages, expected);
    if (saveCount < 0 || saveCount > kSaveCapacity || std::memcmp(header, expected, 4) != 0)
        return SAVE_DAMAGED;
    if (!in.Fits(saveCount, kStringBytes))
        saveCount = 0;
    app.mSaveCount = saveCount;
    for (int32_t i = 0; i < saveCount; i++)
        app.mSaves[i] = in.String();

    int32_t counterCount = in.Long();
    if (in.mEnded)
        counterCount = 1;
    else if (counterCount < 1 || counterCount > kCounterCapacity)
        return SAVE_DAMAGED;
    if (!in.Fits(counterCount - 1, kCounterBytes))
        counterCount = 1;
    app.mCounterCount = counterCount;
    app.mCounterMap.clear();
    for (int32_t i = 1; i < counterCount; i++) {
        QuestCounter& counter = app.mCounters[i];
        counter.mName = in.String();
        counter.mValue = in.Long();
        counter.mDoubleValue = counter.mValue;
        app.mCounterMap[counter.mName] = i;
    }

    app.mTutorialState.mMouseAniCount = in.Long();
    app.mTutorialState.mStoredHints = in.Long();
    app.mTutorialState.mTutorialOn = in.Bool();
    for (int i = 0; i < 3; i++)
        in.Byte();

    return ReadSceneState(app, in);
}

} // namespace Lumo
