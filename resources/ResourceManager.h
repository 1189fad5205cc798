// The resource manager: reads the resource manifest. Only the operations the
// application frame calls exist so far; the manifest reader fills them in.
#pragma once

#include <string>

namespace Lumo {

class LumoAppBase;

class ResourceManager {
public:
    explicit ResourceManager(LumoAppBase* app);
    virtual ~ResourceManager();

    // Reads the resource manifest; false on failure, with an error text.
    virtual bool ParseResourcesFile(const std::string& fileName);
    // The text of the first error.
    virtual std::string GetErrorText();

protected:
    LumoAppBase* mApp = nullptr;
    std::string mError;
};

} // namespace Lumo
