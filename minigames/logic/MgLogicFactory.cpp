// The logic factory: the type words in the order they are compared, exact
// and case-sensitive. Words whose class is not built yet make nothing, like
// an unknown word.
#include "minigames/logic/MgFireFly.h"
#include "minigames/logic/MgLogicButtons.h"
#include "minigames/logic/MgLogicPursuit.h"
#include "minigames/logic/MgLogicRoad.h"
#include "minigames/logic/MgLogicSign.h"
#include "minigames/logic/MgLogicSudoku.h"
#include "minigames/logic/MgLogicTank3.h"

namespace Lumo {

namespace {

template <class Logic> c_MgLogicBase* Make()
{
    return new Logic;
}

struct FactoryRow {
    const char* word;
    c_MgLogicBase* (*make)();
};

const FactoryRow kFactory[] = {
    {"tank3", Make<c_MgLogicTank3>},
    {"road", Make<c_MgLogicRoad>},
    {"buttons", Make<c_MgLogicButtons>},
    {"sign", Make<c_MgLogicSign>},
    {"sudoku", Make<c_MgLogicSudoku>},
    {"pursuit", Make<c_MgLogicPursuit>},
    {"firefly", Make<c_MgFireFly>},
};

} // namespace

std::vector<std::string> c_MgLogicBase::TypeWords()
{
    std::vector<std::string> words;
    for (const FactoryRow& row : kFactory)
        words.push_back(row.word);
    return words;
}

c_MgLogicBase* c_MgLogicBase::Create(const std::string& type, Quest* quest, bool autoUpdate)
{
    for (const FactoryRow& row : kFactory) {
        if (type != row.word)
            continue;
        if (!row.make)
            return nullptr;
        c_MgLogicBase* logic = row.make();
        logic->Attach(quest, autoUpdate);
        if (logic->IsRefused()) {
            delete logic;
            return nullptr;
        }
        return logic;
    }
    return nullptr;
}

} // namespace Lumo
