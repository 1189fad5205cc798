// The redraw check, a test mode (off unless a test or LUMO_CHECK_REDRAWS
// turns it on): after every draw pass, what the window was handed (a copy of
// the parts each present sent) is compared pixel for pixel with the whole
// widget tree drawn again, from the bottom up, from the state as it stands
// (by the renderer's four-pixel loops where it draws with its eight-pixel ones).
// A difference is a fault: a change of the picture that no widget marked, a
// part drawn wrongly, or a draw that changed what a later draw reads. Each
// fault names the update, the part that differs and the widgets shown there.
// Below the widgets, what the display shows (the primary, the cursor's
// picture aside) is compared with the frames the window was handed: a
// difference there is a fault of the present or of the cursor's drawing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Rect.h"

namespace Lumo {

class LumoAppBase;

class RedrawCheck {
public:
    explicit RedrawCheck(LumoAppBase* app);

    // A present went to the window: the parts of the frame it took, or the
    // whole frame when area is null.
    void Presented(const Rect* area, const std::vector<Rect>& parts);
    // After a draw pass that could present, whether it did or not. A pass
    // that drew the whole screen and presented it is the reference itself.
    void AfterPass(bool drewWhole);
    // The display was made again: nothing is known of the window until the
    // next whole present.
    void Forget();
    // "redraw check: N draw passes checked (K at 16 bits), M differed".
    std::string Summary() const;

    std::vector<std::string> mFaults; // every fault found, in order
    int32_t mPassesChecked = 0;
    int32_t mPassesChecked16 = 0; // of them, on a screen of 16 bits a pixel
    int32_t mPassesDiffered = 0;
    bool mPrint = false;       // each fault (up to kPrinted) also goes to standard error
    static constexpr int kPrinted = 50;

private:
    // The draw surface's rows as the window has them (width x bytes per pixel
    // each); empty until the first whole present.
    struct Frame {
        int width = 0;
        int height = 0;
        int bytes = 0;
        std::vector<uint8_t> rows;
    };
    // Copies the draw surface into frame: whole, or only the given parts
    // when the frame already has the surface's size; false when it cannot.
    bool ReadScreen(Frame& frame, const std::vector<Rect>* parts = nullptr);
    bool WriteScreen(const Frame& frame);
    std::string Describe(const Rect& part, int64_t pixels);
    // The display's frame against mWindow: true (and a fault) when they differ.
    bool CheckShown();
    void AddFault(const std::string& fault);

    LumoAppBase* mApp;
    Frame mWindow;
    Frame mDrawn, mWhole;          // a pass's frame and its full redraw, kept for the next pass
    std::vector<Rect> mOnePart;
    std::vector<uint8_t> mShown;   // the display's frame, read after each pass
    uint32_t mMask = 0xFFFFFFFFu; // the colour bits of the surface's pixels
};

} // namespace Lumo
