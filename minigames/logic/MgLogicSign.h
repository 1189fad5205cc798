// The sign tracing game: each pattern picture lies under the draw zone, the
// player traces it with the pen, the left button held, onto a canvas that
// replaces the draw zone's picture; on release the drawing is measured
// against the pattern's black line, its coloured band and its white ground
// by nine range tests. A good drawing completes the pattern, a bad one is
// reported and wiped.
#pragma once

#include "quest/MgLogicBase.h"

#include <functional>
#include <string>
#include <vector>

namespace Lumo {

class DDImage;
struct QuestObject;

// The allowed (min, max) of one measure for each pixel class: black,
// coloured, white.
struct SignRange {
    int mMin[3] = {};
    int mMax[3] = {};
};

// A pattern's config "min:max,min:max,min:max|" three times (counts, then
// coverage percentages, then shares): ":" ends a minimum, "," a maximum,
// "|" the third maximum and the group; other characters, spaces included,
// belong to the number, which `number` converts. Groups after the third are
// read and dropped, text after the last "|" is ignored. False, with the fault
// named, unless the first three groups are each exactly three pairs.
bool ParseSignPatternConfig(const std::string& text, const std::function<int(const std::string&)>& number,
                            SignRange (&records)[3], std::string& fault);

class c_MgLogicSign : public c_MgLogicBase {
public:
    enum State { kIdle = 0, kPrepare = 1, kWaitPress = 2, kDrawing = 3 };
    enum PixelClass { kBlack = 0, kColoured = 1, kWhite = 2 };

    // Drawn pixels over each class and all pixels of each class.
    struct Counts {
        int mDrawn[3] = {};
        int mAll[3] = {};
    };

    // Stored settings; only the pen spot is used by the game.
    int mCurveType = 0; // 0 "PATH", 1 "RANDOM", 2 "OFF"
    int mPathPointCount = 0;
    double mSavingDistance = 0.0;
    int mRandomZoneX = 0;
    int mRandomZoneY = 0;
    double mCurveSpeed = 0.0;
    bool mBigDotResets = false;
    int mPenSpotX = 0;
    int mPenSpotY = 0;

    std::vector<SignRange> mCountRanges;
    std::vector<SignRange> mCoverageRanges;
    std::vector<SignRange> mShareRanges;

    // Scene objects (not owned); the big dot and the path objects are only
    // looked up.
    QuestObject* mBigDot = nullptr;
    std::vector<QuestObject*> mPathObjects;
    QuestObject* mDrawZone = nullptr;
    std::vector<QuestObject*> mPatterns;
    QuestObject* mBrush = nullptr;
    QuestObject* mPen = nullptr;
    QuestObject* mSignWindow = nullptr;

    bool mStartPending = false;
    bool mDrawn = false;
    int mState = kIdle;
    size_t mCurrent = 0; // position in mPatterns; its size once all are done
    int mPrevX = -1;
    int mPrevY = -1;
    int mPointerX = 0;
    int mPointerY = 0;
    DDImage* mCanvas = nullptr; // owned; the draw zone's picture while the logic lives
    DDImage* mStroke = nullptr; // owned; the last segment, draw zone sized

    ~c_MgLogicSign() override;
    void Init() override;
    void DoUpdateF(float frameTime) override;

    // "$PAT_%.2d_CFG" for pattern k (from 0) into the three lists; false when
    // the quest has no such string, or when its text is refused.
    bool ReadPatternConfig(int k);
    // The segment from the previous pointer to this one, both on the current
    // pattern, stamped with the brush at each of its pixels.
    void DrawStroke();
    // The drawing over the current pattern passes its nine tests.
    bool CompareDrawing();
    void ClearCanvas();
    // False when the move went past the last pattern.
    bool NextPattern();

    // The drawn and total pixels of each class of the pattern; canvas pixels
    // outside the canvas count as not drawn.
    Counts CountPixels(const QuestObject& pattern);
    // The tests in order (count, coverage, share; black, coloured, white in
    // each): the first that fails, from 0 to 8, or -1 when all pass.
    static int FirstFailingTest(const Counts& counts, const SignRange& count, const SignRange& coverage,
                                const SignRange& share);
    // round(part / whole x 100), the part in single precision before the
    // division, the product in double, ties to even; false for a zero whole.
    static bool Percentage(int part, int whole, int& percent);
    // Whether some counts of drawn pixels of the three classes, none above the
    // class's pixels, pass all nine tests at once; when none do, `fault` says
    // which ranges stand apart. Where the brush can reach is not looked at.
    static bool RangesMetTogether(const Counts& counts, const SignRange& count, const SignRange& coverage,
                                  const SignRange& share, std::string& fault);

private:
    bool FindObjects();
    bool CheckPatterns();
    bool CheckRanges(int k, const Counts& counts);
    // The pattern's place on the canvas.
    void PatternOrigin(const QuestObject& pattern, int& x, int& y) const;
    void MarkCanvasChanged();
};

} // namespace Lumo
