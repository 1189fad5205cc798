// The demo stream: the demo file, record headers, the recording of dispatched
// input, the replay of input records and the routing of results through the
// stream. While recording, every source of non-determinism appends a record;
// while playing, the same code paths take their result from the next record.
#include "app/LumoAppBase.h"

#include "base/Common.h"
#include "base/Debug.h"
#include "base/MTRand.h"
#include "base/Paths.h"
#include "platform/system/files.h"
#include "platform/user/input_source.h"
#include "widgets/WidgetManager.h"

#include <cstdio>

namespace Lumo {

namespace {

// A demo file larger than this is not a recording (the stream counts bits in 32 bits).
constexpr size_t kMaxDemoFileBytes = 1u << 27;

// Results that only their reader consumes; the input replay never performs them.
bool IsResultCommand(int command)
{
    switch (command) {
    case DEMO_REGISTRY_READ:
    case DEMO_REGISTRY_WRITE:
    case DEMO_FILE_EXISTS:
    case DEMO_FILE_READ:
    case DEMO_FILE_WRITE:
    case DEMO_DATA:
        return true;
    }
    return false;
}

bool IsKnownCommand(int command)
{
    return (command >= DEMO_MOUSE_POSITION && command <= DEMO_LOADING_DONE) || IsResultCommand(command) ||
           command == DEMO_HTTP_RESULT || command == DEMO_MOUSE_WHEEL || command == DEMO_SCREEN_MODE ||
           command == DEMO_PADDING;
}

// Whole bytes that can still be read from the stream.
int32_t BytesLeft(const Buffer& stream)
{
    int64_t bits = (int64_t)stream.mBytes.size() * 8 - stream.mReadBit;
    return bits > 0 ? (int32_t)(bits / 8) : 0;
}

// The stream holds no further record: every record takes at least 10 bits, so
// the zero bits that pad the last byte are not one.
bool StreamEnded(const Buffer& stream)
{
    return (int64_t)stream.mBytes.size() * 8 - stream.mReadBit < 8;
}

// The display only runs at 60 to 100 Hz (it brings other rates into that
// range); a damaged demo's 0 would stop every update.
int32_t ReplayedRefreshRate(uint8_t rate)
{
    return rate < 60 ? 60 : rate > 100 ? 100 : rate;
}

// While a demo plays, polled keys are the replayed ones.
bool ReplayedKeyState(int virtualKey, SHORT* state)
{
    LumoAppBase* app = gAppBase;
    if (!app || !app->mDemoPlaying || !app->mWidgetManager || virtualKey < 0 || virtualKey >= 255)
        return false;
    *state = app->mWidgetManager->mKeyDown[virtualKey] ? (SHORT)0x8000 : (SHORT)0;
    return true;
}

} // namespace

void LumoAppBase::UseReplayedInputState()
{
    SetKeyStateSource(ReplayedKeyState);
}

// --- The demo file -----------------------------------------------------------------

bool LumoAppBase::ReadDemoBuffer(std::string& error)
{
    FILE* file = crt_fopen(mDemoFile.c_str(), "rb");
    if (!file) {
        error = "Demo file not found: " + mDemoFile;
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && bytes.size() <= kMaxDemoFileBytes)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    if (bytes.size() > kMaxDemoFileBytes) {
        error = "Invalid demo file.";
        return false;
    }

    DemoFileContents contents;
    if (!DecodeDemoFile(bytes.data(), bytes.size(), &mVersionText, &contents, &error))
        return false;
    mRandomSeed = contents.mRandomSeed;
    SeedRandom((uint32_t)mRandomSeed);
    mDemoMarkers = contents.mMarkers;
    mDemoLength = contents.mLength;
    mDemoStream.Clear();
    mDemoStream.WriteBytes(contents.mStream.data(), (int32_t)contents.mStream.size());
    mDemoStream.RewindRead();
    mDemoRecordUpdate = 0;
    mDemoHeaderPending = true;
    mDemoDesyncUpdate = -1;
    mDemoDesyncText.clear();
    UseReplayedInputState();
    return true;
}

void LumoAppBase::WriteDemoBuffer()
{
    if (!mDemoRecording)
        return;
    // A padding record at the current update lets the replay run up to it;
    // without it playback holds at the update of the last record.
    if (mUpdateCount != mDemoRecordUpdate || mDemoStream.GetDataLen() == 0) {
        WriteDemoRecordHeader();
        mDemoStream.WriteNumBits(0, 1);
        mDemoStream.WriteNumBits(DEMO_PADDING, 5);
    }
    std::vector<uint8_t> bytes = EncodeDemoFile(mRandomSeed, mVersionText, mDemoMarkers, mUpdateCount, mDemoStream);
    // The application-data folder may not exist yet on a first run.
    std::string folder = GetFileDir(mDemoFile, false);
    if (!folder.empty())
        MkDir(folder);
    // Whole or not at all: a failed write keeps the previous demo of that name.
    if (!WriteFileAtomically(mDemoFile, bytes))
        OutputDebug("Writing the demo file %s failed\r\n", mDemoFile.c_str());
}

// --- Record headers ----------------------------------------------------------------

void LumoAppBase::WriteDemoRecordHeader()
{
    while (mUpdateCount - mDemoRecordUpdate > 15) {
        mDemoStream.WriteNumBits(15, 4);
        mDemoRecordUpdate += 15;
        mDemoStream.WriteNumBits(0, 1);
        mDemoStream.WriteNumBits(DEMO_PADDING, 5);
    }
    int32_t delta = mUpdateCount - mDemoRecordUpdate;
    mDemoStream.WriteNumBits(delta > 0 ? delta : 0, 4);
    mDemoRecordUpdate = mUpdateCount;
}

bool LumoAppBase::ReadDemoRecordHeader()
{
    if (mDemoHeaderPending) {
        mDemoRecordUpdate += mDemoStream.ReadNumBits(4, false);
        mDemoRecordIsInput = mDemoStream.ReadNumBits(1, false) == 1;
        mDemoCommand = mDemoStream.ReadNumBits(mDemoRecordIsInput ? 1 : 5, false);
        mDemoHeaderPending = false;
    }
    return mUpdateCount == mDemoRecordUpdate;
}

void LumoAppBase::ReportDemoDesync(const std::string& what)
{
    if (mDemoDesyncUpdate >= 0)
        return;
    mDemoDesyncUpdate = mUpdateCount;
    mDemoDesyncText = FormatString("Demo out of sync at update %d: %s", mUpdateCount, what.c_str());
    OutputDebug("%s\r\n", mDemoDesyncText.c_str());
    // The rest of the run takes nothing more from the stream and stays a
    // replay: it holds as at the end of a demo, and its writes, like those
    // after a close, touch nothing on disk (DemoSuppliesResults).
    mDemoHeaderPending = true;
    ShowMessageBox(mDemoDesyncText, "Demo", MB_OK | MB_ICONERROR);
}

// --- Recording input ---------------------------------------------------------------

void LumoAppBase::RecordDemoInput(const DeferredMessage& msg)
{
    if (!mDemoRecording || mShutdown)
        return;
    Buffer& out = mDemoStream;
    auto header = [&](int command) {
        WriteDemoRecordHeader();
        out.WriteNumBits(0, 1);
        out.WriteNumBits(command, 5);
    };

    switch (msg.message) {
    case WM_ACTIVATEAPP:
        if (msg.hwnd == mHWnd) {
            header(DEMO_ACTIVATE);
            out.WriteNumBits(msg.wParam != 0 ? 1 : 0, 1);
        }
        return;
    case WM_CLOSE:
        if (msg.hwnd == mHWnd || msg.hwnd == mInvisibleHWnd)
            header(DEMO_CLOSE);
        return;
    case WM_SIZE:
        if (msg.hwnd == mHWnd) {
            header(DEMO_MINIMIZE);
            out.WriteBoolean(msg.wParam == SIZE_MINIMIZED);
        }
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        header(DEMO_KEY_DOWN);
        out.WriteNumBits((int32_t)(msg.wParam & 0xFF), 8);
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        header(DEMO_KEY_UP);
        out.WriteNumBits((int32_t)(msg.wParam & 0xFF), 8);
        return;
    case WM_CHAR:
        header(DEMO_CHAR);
        out.WriteNumBits(0, 1);
        out.WriteNumBits((int32_t)(msg.wParam & 0xFF), 8);
        return;
    case WM_MOUSEWHEEL:
        header(DEMO_MOUSE_WHEEL);
        out.WriteNumBits((short)HIWORD(msg.wParam) / 120, 8);
        return;
    }
    if (msg.message < WM_MOUSEMOVE || msg.message > WM_MBUTTONUP)
        return;

    int x = DemoPointerCoordinate((short)LOWORD(msg.lParam));
    int y = DemoPointerCoordinate((short)HIWORD(msg.lParam));
    int dx = x - mDemoMouseX;
    int dy = y - mDemoMouseY;
    // Every pointer message reaches the widgets as a move first, which a held
    // button turns into a drag; so a message at the same position still gets
    // its (zero) move record.
    if (dx > -32 && dx < 32 && dy > -32 && dy < 32) {
        WriteDemoRecordHeader();
        out.WriteNumBits(1, 1);
        out.WriteNumBits(DEMO_INPUT_MOVE, 1);
        out.WriteNumBits(dx, 6);
        out.WriteNumBits(dy, 6);
    } else {
        header(DEMO_MOUSE_POSITION);
        out.WriteNumBits(x, 12);
        out.WriteNumBits(y, 12);
    }

    int code = 0;
    bool down = false;
    switch (msg.message) {
    case WM_LBUTTONDOWN: code = 1; down = true; break;
    case WM_LBUTTONUP: code = 1; break;
    case WM_LBUTTONDBLCLK: code = 2; down = true; break;
    case WM_RBUTTONDOWN: code = -1; down = true; break;
    case WM_RBUTTONUP: code = -1; break;
    case WM_RBUTTONDBLCLK: code = -2; down = true; break;
    case WM_MBUTTONDOWN: code = 3; down = true; break;
    case WM_MBUTTONUP: code = 3; break;
    }
    if (code != 0) {
        WriteDemoRecordHeader();
        out.WriteNumBits(1, 1);
        out.WriteNumBits(DEMO_INPUT_BUTTON, 1);
        out.WriteNumBits(down ? 1 : 0, 1);
        out.WriteNumBits(code, 3);
    }
    mDemoMouseX = x;
    mDemoMouseY = y;
}

// --- Replaying input ---------------------------------------------------------------

void LumoAppBase::PlayDemoRecords()
{
    if (!mDemoPlaying || mShutdown || mDemoDesyncUpdate >= 0)
        return;
    WidgetManager* wm = mWidgetManager;
    // Replayed positions are window coordinates, mapped as live input is.
    auto mouseAt = [&](int& x, int& y) {
        x = mDemoMouseX;
        y = mDemoMouseY;
        wm->RemapMouse(x, y);
    };

    bool playedInput = false;
    while (mDemoPlaying && !mShutdown && mDemoDesyncUpdate < 0) {
        if (mUpdateCount != mDemoRecordUpdate)
            break;
        if (mDemoHeaderPending && StreamEnded(mDemoStream))
            break;
        if (!ReadDemoRecordHeader())
            break;
        int command = mDemoCommand;
        if (!mDemoRecordIsInput && IsResultCommand(command)) {
            // Loading that has just been reported done reads its files when it completes.
            if (mDemoLoadingDone && !mLoadingCompleted)
                break;
            // Input just played may end a wait whose code asks for this result
            // once the step returns; the records after it stay for the next
            // step, which finds the result still there if no one asked.
            if (playedInput)
                break;
            ReportDemoDesync("a " + DemoRecordName(false, command) + " record was not asked for");
            break;
        }
        if (!mDemoRecordIsInput && !IsKnownCommand(command)) {
            ReportDemoDesync("the stream holds an unknown record (command " + std::to_string(command) + ")");
            break;
        }
        mDemoHeaderPending = true;
        playedInput = true;
        Buffer& in = mDemoStream;
        int x = 0, y = 0;

        if (mDemoRecordIsInput) {
            if (command == DEMO_INPUT_MOVE) {
                int dx = in.ReadNumBits(6, true);
                int dy = in.ReadNumBits(6, true);
                mDemoMouseX = mDemoMouseX + dx;
                mDemoMouseY = mDemoMouseY + dy;
                mouseAt(x, y);
                wm->MouseMove(x, y);
            } else {
                bool down = in.ReadNumBits(1, false) != 0;
                int code = in.ReadNumBits(3, true);
                mouseAt(x, y);
                if (down)
                    wm->MouseDown(x, y, code);
                else
                    wm->MouseUp(x, y, code);
            }
            continue;
        }

        switch (command) {
        case DEMO_MOUSE_POSITION:
            mDemoMouseX = in.ReadNumBits(12, false);
            mDemoMouseY = in.ReadNumBits(12, false);
            mouseAt(x, y);
            wm->MouseMove(x, y);
            break;
        case DEMO_ACTIVATE:
            mActive = in.ReadNumBits(1, false) != 0;
            ActivationChanged();
            break;
        case DEMO_MINIMIZE:
            SetMinimized(in.ReadBoolean());
            UpdateFocusState();
            break;
        case DEMO_KEY_DOWN: wm->KeyDown(in.ReadNumBits(8, false)); break;
        case DEMO_KEY_UP: wm->KeyUp(in.ReadNumBits(8, false)); break;
        case DEMO_CHAR: {
            bool wide = in.ReadNumBits(1, false) != 0;
            int value = in.ReadNumBits(wide ? 16 : 8, false);
            wm->KeyChar((char)(value & 0xFF));
            break;
        }
        case DEMO_CLOSE: Shutdown(); break;
        case DEMO_MOUSE_ENTER:
            mMouseInWindow = true;
            ApplyCursor();
            break;
        case DEMO_MOUSE_LEAVE:
            wm->MouseExit();
            mMouseInWindow = false;
            ApplyCursor();
            break;
        case DEMO_LOADING_DONE: mDemoLoadingDone = true; break;
        case DEMO_MOUSE_WHEEL: wm->MouseWheel(in.ReadNumBits(8, true)); break;
        case DEMO_SCREEN_MODE:
            mWindowed = in.ReadBoolean();
            mRefreshRate = ReplayedRefreshRate(in.ReadByte());
            break;
        case DEMO_HTTP_RESULT:
            // A result no transfer asked for: passed over whole so the stream stays in step.
            in.ReadLong();
            in.ReadByte();
            in.ReadString();
            break;
        default: break; // padding
        }
    }
}

void LumoAppBase::ReadDemoScreenMode()
{
    if (!ReadDemoResultHeader(DEMO_SCREEN_MODE))
        return;
    mWindowed = mDemoStream.ReadBoolean();
    mRefreshRate = ReplayedRefreshRate(mDemoStream.ReadByte());
}

bool LumoAppBase::DemoCanAdvance()
{
    return mDemoDesyncUpdate < 0 && !(mDemoHeaderPending && StreamEnded(mDemoStream));
}

// --- Routed results ----------------------------------------------------------------

void LumoAppBase::WriteDemoResultHeader(int command)
{
    if (!mDemoRecording)
        return;
    WriteDemoRecordHeader();
    mDemoStream.WriteNumBits(0, 1);
    mDemoStream.WriteNumBits(command, 5);
}

bool LumoAppBase::ReadDemoResultHeader(int command)
{
    if (!DemoSuppliesResults())
        return false;
    std::string expected = DemoRecordName(false, command);
    if (mDemoHeaderPending && StreamEnded(mDemoStream)) {
        ReportDemoDesync("expected a " + expected + " record, found the end of the demo");
        return false;
    }
    bool due = ReadDemoRecordHeader();
    mDemoHeaderPending = true;
    if (mDemoRecordIsInput || mDemoCommand != command) {
        ReportDemoDesync("expected a " + expected + " record, found a " +
                         DemoRecordName(mDemoRecordIsInput, mDemoCommand) + " record");
        return false;
    }
    if (!due) {
        ReportDemoDesync("expected a " + expected + " record, found one for update " +
                         std::to_string(mDemoRecordUpdate));
        return false;
    }
    return true;
}

bool LumoAppBase::DemoRecordDueIs(int command)
{
    if (!DemoSuppliesResults() || (mDemoHeaderPending && StreamEnded(mDemoStream)))
        return false;
    return ReadDemoRecordHeader() && !mDemoRecordIsInput && mDemoCommand == command;
}

bool LumoAppBase::ReadDemoBytes(int command, Buffer* out)
{
    int32_t count = mDemoStream.ReadLong();
    int32_t left = BytesLeft(mDemoStream);
    if (count < 0 || count > left) {
        ReportDemoDesync(FormatString("the %s record claims %d bytes, the stream holds %d",
                                      DemoRecordName(false, command).c_str(), count, left));
        return false;
    }
    out->Clear();
    for (int32_t i = 0; i < count; i++)
        out->WriteByte(mDemoStream.ReadByte());
    return true;
}

void LumoAppBase::RouteBufferThroughDemo(Buffer& data)
{
    if (mDemoPlaying) {
        if (ReadDemoResultHeader(DEMO_DATA))
            ReadDemoBytes(DEMO_DATA, &data);
    } else if (mDemoRecording) {
        WriteDemoResultHeader(DEMO_DATA);
        mDemoStream.WriteLong(data.GetDataLen());
        mDemoStream.WriteBytes(data.GetDataPtr(), data.GetDataLen());
    }
}

void LumoAppBase::RouteStringThroughDemo(std::string& text)
{
    Buffer buffer;
    buffer.WriteString(text);
    RouteBufferThroughDemo(buffer);
    buffer.RewindRead();
    text = buffer.ReadString();
}

void LumoAppBase::RouteBoolThroughDemo(bool& value)
{
    Buffer buffer;
    buffer.WriteBoolean(value);
    RouteBufferThroughDemo(buffer);
    buffer.RewindRead();
    value = buffer.ReadBoolean();
}

void LumoAppBase::RecordDemoBit(int command, bool value)
{
    if (!mDemoRecording)
        return;
    WriteDemoResultHeader(command);
    mDemoStream.WriteNumBits(value ? 1 : 0, 1);
}

bool LumoAppBase::ReplayDemoBit(int command, bool* value)
{
    if (!ReadDemoResultHeader(command))
        return false;
    *value = mDemoStream.ReadNumBits(1, false) != 0;
    return true;
}

void LumoAppBase::RecordDemoFileRead(bool read, const uint8_t* data, int32_t length)
{
    if (!mDemoRecording)
        return;
    WriteDemoResultHeader(DEMO_FILE_READ);
    mDemoStream.WriteNumBits(read ? 1 : 0, 1);
    if (read) {
        mDemoStream.WriteLong(length);
        mDemoStream.WriteBytes(data, length);
    }
}

bool LumoAppBase::ReplayDemoFileRead(bool* read, Buffer* out)
{
    if (!ReadDemoResultHeader(DEMO_FILE_READ))
        return false;
    *read = mDemoStream.ReadNumBits(1, false) != 0;
    if (*read && !ReadDemoBytes(DEMO_FILE_READ, out)) {
        *read = false;
        return false;
    }
    return true;
}

void LumoAppBase::RecordDemoRegistryRead(bool found, uint32_t type, const uint8_t* data, uint32_t length)
{
    if (!mDemoRecording)
        return;
    WriteDemoResultHeader(DEMO_REGISTRY_READ);
    mDemoStream.WriteNumBits(found ? 1 : 0, 1);
    if (found) {
        mDemoStream.WriteLong((int32_t)type);
        mDemoStream.WriteLong((int32_t)length);
        mDemoStream.WriteBytes(data, (int32_t)length);
    }
}

bool LumoAppBase::ReplayDemoRegistryRead(bool* found, uint32_t* type, uint8_t* data, uint32_t* length)
{
    if (!ReadDemoResultHeader(DEMO_REGISTRY_READ))
        return false;
    *found = mDemoStream.ReadNumBits(1, false) != 0;
    if (!*found)
        return true;
    uint32_t recordedType = (uint32_t)mDemoStream.ReadLong();
    int32_t count = mDemoStream.ReadLong();
    int32_t left = BytesLeft(mDemoStream);
    if (count < 0 || count > left) {
        *found = false;
        ReportDemoDesync(FormatString("the registry read record claims %d bytes, the stream holds %d", count, left));
        return false;
    }
    uint32_t capacity = data ? *length : 0;
    // The whole recorded value is consumed; a value that does not fit is not
    // copied at all and does not count as found, as a live read reports it.
    bool fits = !data || (uint32_t)count <= capacity;
    for (int32_t i = 0; i < count; i++) {
        uint8_t byte = mDemoStream.ReadByte();
        if (data && fits)
            data[i] = byte;
    }
    *type = recordedType;
    *length = (uint32_t)count;
    *found = fits;
    return true;
}

} // namespace Lumo
