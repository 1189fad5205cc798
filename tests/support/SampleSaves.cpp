/*
 * Builds the bytes of a returning player's files in memory. A save comes from filling a fresh game
 * object and passing it to the game's own writer, while the players list is put together here byte
 * by byte.
 */
#include "support/SampleSaves.h"

#include "base/Buffer.h"
#include "game/GameApp.h"
#include "game/player/SaveFile.h"

#include <algorithm>

namespace LumoTest {

std::string SampleSave(bool greenhouseDone, const std::vector<std::string>& saves, int mouseHints)
{
    Lumo::GameApp app;
    app.mTutorialState.mMouseAniCount = mouseHints;
    app.mPageCount = kSamplePages;
    for (int i = 0; i < kSamplePages; i++)
        app.mPages[i].mOpen = true;
    app.mPages[kSampleComic].mDone = true;
    app.mPages[kSampleGreenhouse].mDone = greenhouseDone;
    app.mPages[kSampleTheEnd].mDone = greenhouseDone;
    app.mPages[kSampleGreenhouse].mProgress4 = true;
    for (const std::string& save : saves)
        app.mSaves[app.mSaveCount++] = save;
    Lumo::Buffer bytes;
    Lumo::WriteSaveData(app, bytes);
    return std::string(reinterpret_cast<const char*>(bytes.GetDataPtr()), (size_t)bytes.GetDataLen());
}

std::string PlayersListOf(const std::string& last, const std::vector<std::string>& names)
{
    // The list's number is the chosen line: the last player's.
    const auto at = std::find(names.begin(), names.end(), last);
    // With last "Bo" and names "Al", "Bo" the list is "1|Al|Bo|"; a last player who isn't listed
    // gives 0.
    std::string list = std::to_string(at == names.end() ? 0 : at - names.begin()) + "|";
    for (const std::string& name : names)
        list += name + "|";
    int32_t check = 0;
    // Bytes count as signed whatever the platform's char is: 0xC3 adds -61.
    for (char c : last + list)
        check += (int8_t)c;
    std::string bytes;
    // Low byte first, so a sum of -61 becomes C3 FF FF FF.
    for (int i = 0; i < 4; i++)
        bytes += (char)((uint32_t)check >> (8 * i));
    for (const std::string* text : {&last, static_cast<const std::string*>(&list)}) {
        // Two length bytes precede each text, which must therefore stay below 65536 bytes.
        bytes += (char)text->size();
        bytes += (char)(text->size() >> 8);
        bytes += *text;
    }
    return bytes;
}

} // namespace LumoTest
