// Presses of keys as the widget manager counts them (a key going down while it
// was up), watched from the moment the watch is made: a key already held then,
// or held on since with its automatic repeats, is no new press. A panel's key
// shortcut acts on these, so that the press that opened a panel never closes
// it and a held key acts once.
#pragma once

#include <initializer_list>

namespace Lumo {

class WidgetManager;

class KeyPressWatch {
public:
    // At most two keys (Return and Escape answer a message alike).
    KeyPressWatch(const WidgetManager* manager, std::initializer_list<int> keys);

    // A press counted since the watch was made or last taken: true once,
    // taking every press counted so far.
    bool Take();
    // A press counted since, not taken yet.
    bool Pending() const;
    // The presses counted so far go unanswered (they were meant for another panel).
    void Skip();

private:
    unsigned Count() const;

    const WidgetManager* mManager;
    int mKeys[2] = {-1, -1};
    unsigned mSeen = 0;
};

} // namespace Lumo
