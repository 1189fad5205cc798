/*
 * Builds the logging form of each mini-game widget and names the kinds. MakeSpy takes the name
 * from KindName and passes it with the log to the spy, which puts it into its stop and draw
 * entries. The spies keep the pointer to the caller's log, so the log must outlive them.
 */
#include "MiniGameSpies.h"

#include "minigames/MGArcanoid.h"
#include "minigames/MGComp.h"
#include "minigames/MGCompare.h"
#include "minigames/MGElectrics.h"
#include "minigames/MGFlashlight.h"
#include "minigames/MGGears.h"
#include "minigames/MGHanoi.h"
#include "minigames/MGLoupe.h"
#include "minigames/MGMatch3.h"
#include "minigames/MGMemento.h"
#include "minigames/MGPong.h"
#include "minigames/MGPuzzle.h"
#include "minigames/MGSquidge.h"
#include "minigames/P_MGBalance.h"
#include "minigames/P_MGCashr.h"

using namespace Lumo;

namespace MiniGameTest {

const char* KindName(int kind)
{
    // The kind indexes this table directly, so the names must stay in the order of the MG_ values.
    // A kind below 0 or from MG_COUNT up gives "?" instead of a read outside the table.
    static const char* const kNames[MG_COUNT] = {"MGLoupe",  "MGElectrics", "MGFlashlight", "MGComp",  "MGGears",
                                                 "MGPuzzle", "MGCompare",   "MGMatch3",     "MGSquidge", "MGMemento",
                                                 "MGArcanoid", "MGPong",    "MGHanoi",      "P_MGCashr", "P_MGBalance"};
    return kind >= 0 && kind < MG_COUNT ? kNames[kind] : "?";
}

MiniGameWidget* MakeSpy(GameApp* app, int kind, std::vector<std::string>* log)
{
    const char* name = KindName(kind);
    // The spied class is a template argument, fixed at compile time, so a kind known at run time
    // needs a case of its own.
    switch (kind) {
    case MG_LOUPE: return new Spy<MGLoupe>(app, name, log);
    case MG_ELECTRICS: return new Spy<MGElectrics>(app, name, log);
    case MG_FLASHLIGHT: return new Spy<MGFlashlight>(app, name, log);
    case MG_COMP: return new Spy<MGComp>(app, name, log);
    case MG_GEARS: return new Spy<MGGears>(app, name, log);
    case MG_PUZZLE: return new Spy<MGPuzzle>(app, name, log);
    case MG_COMPARE: return new Spy<MGCompare>(app, name, log);
    case MG_MATCH3: return new Spy<MGMatch3>(app, name, log);
    case MG_SQUIDGE: return new Spy<MGSquidge>(app, name, log);
    case MG_MEMENTO: return new Spy<MGMemento>(app, name, log);
    case MG_ARCANOID: return new Spy<MGArcanoid>(app, name, log);
    case MG_PONG: return new Spy<MGPong>(app, name, log);
    case MG_HANOI: return new Spy<MGHanoi>(app, name, log);
    case MG_CASHR: return new Spy<P_MGCashr>(app, name, log);
    case MG_BALANCE: return new Spy<P_MGBalance>(app, name, log);
    // MiniGameApp::CreateMiniGame takes null as no replacement and makes the program's widget.
    default: return nullptr;
    }
}

} // namespace MiniGameTest
