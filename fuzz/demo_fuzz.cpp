// Reads damaged or hostile demo files: the header, then the record stream as
// playback consumes it, with every routed reader taking the records it finds.
// A refused file gives one of the reader's error texts; a stream that does not
// match stops with a report; nothing reads or writes outside its buffers.
#include "base/DemoFile.h"
#include "app/LumoAppBase.h"
#include "platform/user/input_inject.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    Lumo::DemoFileContents contents;
    std::string error;
    const std::string version = "1.0";
    if (!Lumo::DecodeDemoFile(data, size, &version, &contents, &error)) {
        if (error != "Invalid demo file." && error.rfind("This demo file appears to be for '", 0) != 0)
            abort();
        return 0;
    }
    if (contents.mStream.empty())
        abort();

    SetMessageBoxAnswerer([](const std::string&, const std::string&, UINT) { return IDOK; });
    {
        Lumo::LumoAppBase app;
        app.mDemoStream.WriteBytes(contents.mStream.data(), (int32_t)contents.mStream.size());
        app.mDemoStream.RewindRead();
        app.mDemoPlaying = true;
        app.mRegistryKey = "Fuzz";
        // Loading has been reported and its hook is about to read: result records wait for their readers.
        app.mDemoLoadingDone = true;
        for (int update = 0; update < 4096 && app.DemoSuppliesResults() && !app.mShutdown; update++) {
            app.mUpdateCount = update;
            app.PlayDemoRecords();
            for (int reads = 0; reads < 64 && app.DemoSuppliesResults() && !app.mDemoHeaderPending &&
                                app.mUpdateCount == app.mDemoRecordUpdate && !app.mDemoRecordIsInput;
                 reads++) {
                bool value = false;
                Lumo::Buffer out;
                // The readers production calls (no file or value is touched while a demo plays).
                switch (app.mDemoCommand) {
                case Lumo::DEMO_FILE_READ: app.ReadBufferFromFile("fuzz.dat", &out, false); break;
                case Lumo::DEMO_FILE_EXISTS: app.FileExists("fuzz.dat"); break;
                case Lumo::DEMO_DATA: app.RouteBufferThroughDemo(out); break;
                case Lumo::DEMO_REGISTRY_READ: {
                    uint8_t target[8 + 4];
                    std::memset(target, 0xA5, sizeof(target));
                    uint32_t length = 8, type = 0;
                    app.RegistryRead("Value", &type, target, &length);
                    for (int i = 8; i < 12; i++)
                        if (target[i] != 0xA5)
                            abort();
                    break;
                }
                default: app.ReplayDemoBit(app.mDemoCommand, &value); break;
                }
            }
            if (app.mDemoStream.mReadBit > 8 * (int32_t)app.mDemoStream.mBytes.size())
                abort();
        }
        app.mDemoPlaying = false;
    }
    SetMessageBoxAnswerer(nullptr);
    return 0;
}
