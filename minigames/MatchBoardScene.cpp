#include "minigames/MatchBoardScene.h"

#include "app/Common.h"
#include "game/GameApp.h"
#include "game/panel/TutorialDialog.h"
#include "minigames/MatchBoard.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

int FoundSlot(Quest* quest, const std::string& name)
{
    const int slot = quest->FindObjSilent(name);
    return slot <= 0 || slot >= kPlaceholderSlot ? -1 : slot;
}

} // namespace

void ReadTokenPictures(GameApp* app, Quest* quest, MatchBoard& board, const char* game)
{
    board.mTokenPictureCount = 0;
    for (int i = 1;; i++) {
        const int slot = FoundSlot(quest, FormatString("MG_token_%d", i));
        if (slot < 0)
            return;
        if (i > MatchBoard::kMaxKinds) {
            MGRefuse(app, FormatString("%s mini-game takes %d token pictures; MG_token_%d and above are left out", game,
                                       MatchBoard::kMaxKinds, i));
            return;
        }
        board.mTokenPictures[board.mTokenPictureCount++] = quest->mObjects[slot].mImage;
    }
}

bool AddNetCell(Quest* quest, const std::string& name, MatchBoard& board, int column, int row, bool& full)
{
    const int slot = FoundSlot(quest, name);
    if (slot < 0)
        return false;
    const QuestObject& o = quest->mObjects[slot];
    full = !board.AddCell(o.mImage, column, row, (int)o.mCorners[0].x, (int)o.mCorners[0].y);
    return true;
}

void PostMatchesAndPercents(Quest* quest, MatchBoard& board, const MatchCheck& check, const char* matchFormat,
                            const char* percentFormat)
{
    for (int c = MatchCheck::kCounts - 1; c >= 1; c--)
        if (check.mCountSeen[c] > 0)
            quest->AddMessage(FormatString(matchFormat, c + 2));
    for (int p : board.TakePercents(check.mBrokenTokens))
        quest->AddMessage(FormatString(percentFormat, p));
}

void DrawTutorialTip(GameApp* app, Graphics* g)
{
    Quest* quest = MGCurrentQuest(app);
    if (quest && quest->TutorialTipActive() && quest->mTutorialAnchor && app->mTutorialDialog)
        app->mTutorialDialog->DrawTip(g, (int)quest->mTutorialAnchor->mEffX, (int)quest->mTutorialAnchor->mEffY);
}

} // namespace Lumo
