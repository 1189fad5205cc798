#include "resources/ResourceManager.h"

namespace Lumo {

ResourceManager::ResourceManager(LumoAppBase* app) : mApp(app) {}

ResourceManager::~ResourceManager() = default;

bool ResourceManager::ParseResourcesFile(const std::string& fileName)
{
    // No manifest reader yet: report that nothing was read rather than pretend success.
    if (mError.empty())
        mError = "Resource manifest reading is not available: " + fileName;
    return false;
}

std::string ResourceManager::GetErrorText()
{
    return mError;
}

} // namespace Lumo
