/*
 * Holds one replaceable key-state callback in an atomic pointer, so it can be swapped while other
 * threads query it.
 */
#include "platform/user/input_source.h"

#include <atomic>

namespace {
std::atomic<KeyStateSource> gSource{nullptr};
} // namespace

void SetKeyStateSource(KeyStateSource source)
{
    gSource = source;
}

bool KeyStateFromSource(int virtualKey, SHORT* state)
{
    // Loaded once, so the null test and the call use the same pointer even if it is replaced in
    // between.
    KeyStateSource source = gSource;
    return source && source(virtualKey, state);
}
