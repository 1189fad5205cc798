// The families of command words, one file of this folder each. A new family
// declares its function here and adds it to the list in CommandTable.cpp.
#pragma once

#include "quest/commands/CommandTable.h"

namespace Lumo {

// Blocks, jumps and the query string (FlowCommands.cpp).
CommandFamily FlowCommands();
// Assignments, messages, notes and saves (StateCommands.cpp).
CommandFamily StateCommands();
// Sound effects, the click request and the music (SoundCommands.cpp).
CommandFamily SoundCommands();
// Creating objects, parents, groups and hint sets (CreationCommands.cpp).
CommandFamily CreationCommands();
// Showing, hiding, drawing order and the inventory (InventoryCommands.cpp).
CommandFamily InventoryCommands();
// Placing and moving objects and strings (PlacementCommands.cpp).
CommandFamily PlacementCommands();
// Book pages, quest switches, endings, links, scenes (GameFlowCommands.cpp).
CommandFamily GameFlowCommands();
// On-screen strings, display names and references (StringCommands.cpp).
CommandFamily StringCommands();
// Particle effects on objects, scrolling and animation strips (ParticleCommands.cpp).
CommandFamily ParticleCommands();
// Checks that post the state of objects, counters, timers and segments (CheckCommands.cpp).
CommandFamily CheckCommands();
// Fades, fade steps, opacity, readiness and the script cover (FadeCommands.cpp).
CommandFamily FadeCommands();
// Motion paths of objects (PathCommands.cpp).
CommandFamily PathCommands();
// Rotation, scale, stretch and swing of objects (TransformCommands.cpp).
CommandFamily TransformCommands();
// Message iteration and the query fills (IterationCommands.cpp).
CommandFamily IterationCommands();
// Counters and lists (CounterCommands.cpp).
CommandFamily CounterCommands();
// Once, repetition, holding and picking up items (HoldingCommands.cpp).
CommandFamily HoldingCommands();
// Drawing into pictures and moving the system pointer (PictureCommands.cpp).
CommandFamily PictureCommands();
// Delayed statements, printing into pictures and the background (DelayPrintCommands.cpp).
CommandFamily DelayPrintCommands();
// Starting, tuning and stopping the magnifier, flashlight, wire tiles, letter
// keyboard, gears, jigsaw and comparison games (MiniGameCommands.cpp).
CommandFamily MiniGameCommands();
// The same for match-three, sliding lines, sliced picture, breakout, the duel,
// the towers and the sequence games (MiniGameBoardCommands.cpp).
CommandFamily MiniGameBoardCommands();
// Script-driven logics and the line-untangling check (MgLogicCommands.cpp).
CommandFamily MgLogicCommands();
// Timers, the hint, the top-strip cursor and forbidden clicks (TimerHintCommands.cpp).
CommandFamily TimerHintCommands();
// The hint matrix, highlight modes, cursor letters and click flags (HintMatrixCommands.cpp).
CommandFamily HintMatrixCommands();
// The heads-up panel, the tip, the boxes, pauses and input locks (PanelCommands.cpp).
CommandFamily PanelCommands();
// The say timer, the hint request, the skip button and the developers' words (DeveloperCommands.cpp).
CommandFamily DeveloperCommands();

} // namespace Lumo
