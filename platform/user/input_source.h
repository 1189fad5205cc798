// Where GetKeyState takes its answers while another source stands in for the
// keyboard (a played demo: the keys game logic polls must be the replayed
// ones, not the live ones). The source returns false to let the live state
// answer. It may be asked from any thread.
#pragma once

#include "platform/user/win32_user.h"

typedef bool (*KeyStateSource)(int virtualKey, SHORT* state);
void SetKeyStateSource(KeyStateSource source);

// For GetKeyState: true when the source answered.
bool KeyStateFromSource(int virtualKey, SHORT* state);
