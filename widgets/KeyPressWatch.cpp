/*
 * Compares the sum of the manager's press counters for the watched keys with the sum last taken.
 */
#include "widgets/KeyPressWatch.h"

#include "widgets/WidgetManager.h"

namespace Lumo {

KeyPressWatch::KeyPressWatch(const WidgetManager* manager, std::initializer_list<int> keys) : mManager(manager)
{
    int n = 0;
    // Keys past the second or outside 0 to 254 are left out; an unused slot stays -1 and counts
    // nothing.
    for (int key : keys)
        if (n < 2 && key >= 0 && key <= 254)
            mKeys[n++] = key;
    mSeen = Count();
}

unsigned KeyPressWatch::Count() const
{
    unsigned count = 0;
    if (mManager)
        for (int key : mKeys)
            if (key >= 0)
                count += mManager->mKeyPresses[key];
    return count;
}

bool KeyPressWatch::Pending() const
{
    return Count() != mSeen;
}

bool KeyPressWatch::Take()
{
    if (!Pending())
        return false;
    mSeen = Count();
    return true;
}

void KeyPressWatch::Skip()
{
    mSeen = Count();
}

} // namespace Lumo
