// Start-up errors that end the program after their box end it with a failing
// exit code, so that a script or a desktop launcher sees the failure.
#include "AppTestSupport.h"

#include "platform/system/modules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Lumo;

namespace {

int gQuitCode = -1;

class StartingApp : public LumoAppBase {
public:
    bool HandleChangeDir(const char*) override { return true; }
};

struct ExitCase {
    const char* name;
    std::function<void()> before;         // before the application is made
    std::function<void(StartingApp&)> run; // what fails
    const char* box;                       // the start of the box's text
};

const ExitCase kExitCases[] = {
    {"no sound library", [] { ModuleTestLeaveOut("dsound.dll"); }, [](StartingApp& app) { app.Init(); },
     "This application requires DirectX to run."},
    {"a demo that cannot be read", [] {},
     [](StartingApp& app) {
         app.mDemoFile = "missing.dmo";
         app.mDemoPlaying = true;
         app.Init();
     },
     "Demo file not found: "},
    {"an unknown option", [] {}, [](StartingApp& app) { app.ApplyCommandLineOption("-bogus", ""); },
     "Invalid command line parameter: -bogus"},
    {"a resource manifest that cannot be read", [] {},
     [](StartingApp& app) {
         app.Init();
         ASSERT_EQ(gQuitCode, -1);
         app.LoadResourceManifest(); // no "properties" folder in the working folder
     },
     ""},
};

} // namespace

TEST(FatalExitTest, StartUpErrorsEndWithAFailingCode)
{
    for (const ExitCase& c : kExitCases) {
        ScopedManualClock clock(100000);
        TempDir runtime, data;
        chmod(runtime.Path().c_str(), 0700);
        ScopedEnv env;
        env.Set("XDG_RUNTIME_DIR", runtime.Path());
        env.Set("XDG_DATA_HOME", data.Path());
        ResetUserStateForTests();
        std::vector<std::string> boxes;
        SetMessageBoxAnswerer([&boxes](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        gQuitCode = -1;
        SetQuitProcessHandler([](int code) { gQuitCode = code; });
        c.before();
        {
            StartingApp app;
            app.mProductName = "FatalExit" + std::to_string(getpid());
            app.mCommandLineRead = true;
            app.mNoSound = true;
            c.run(app);
        }
        EXPECT_EQ(gQuitCode, 1) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << c.name << ": " << boxes[0];
        SetQuitProcessHandler(nullptr);
        ModuleTestReset();
        ResetUserStateForTests();
    }
}
