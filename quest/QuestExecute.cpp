// Running one statement.
#include "quest/Quest.h"

namespace Lumo {

bool Quest::Execute(const std::string&)
{
    mObjectNamed = false;
    return true;
}

} // namespace Lumo
