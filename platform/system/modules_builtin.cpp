// The built-in modules. Each platform file that provides a module adds one
// call here (see platform/system/modules.h).
#include "platform/system/modules.h"

void RegisterShell32Module();
void RegisterDsoundModule();
void RegisterVersionModule();
void RegisterJ2KModule();
void RegisterUser32Module();
void RegisterFModModule();
void RegisterDDrawModule();
void RegisterBassModule();
void RegisterImageHlpModule();

void RegisterBuiltinModules()
{
    RegisterShell32Module();
    RegisterDsoundModule();
    RegisterVersionModule();
    RegisterJ2KModule();
    RegisterUser32Module();
    RegisterFModModule();
    RegisterDDrawModule();
    RegisterBassModule();
    RegisterImageHlpModule();
}
