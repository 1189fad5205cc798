/*
 * Runs a tracing game over a list of pattern pictures and reports its progress to the script by
 * messages. Init reads the range records, finds the scene objects and refuses the game when some
 * pattern could never be passed. DoUpdateF then drives a state machine in mState: wait for the
 * press, draw while the button is held, compare after the release. Strokes are stamped into
 * mCanvas, which CountPixels later reads side by side with the pattern's own pixels. The
 * percentage helpers below search with the same rounding that the play tests use, so the check at
 * Init and the verdict in play agree.
 */
#include "minigames/logic/MgLogicSign.h"

#include "base/Common.h"
#include "app/LumoAppBase.h"
#include "game/GameApp.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "quest/Quest.h"
#include "quest/commands/PictureHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Lumo {

namespace {

// Names ending in "_to_cpp" are notes DoUpdateF takes from the script; the others go out through
// AddMessage. "%.2d" takes the pattern's number counted from 1, so the first pattern sends
// SIGN_PREPARE_FOR_01.
constexpr const char* kInitRequest = "SIGN_LOGIC_INIT_to_cpp";
constexpr const char* kDeinitRequest = "SIGN_LOGIC_DEINIT_to_cpp";
constexpr const char* kPrepareMessage = "SIGN_PREPARE_FOR_%.2d";
constexpr const char* kDoneMessage = "SIGN_PATH_%.2d_DONE_cpp";
constexpr const char* kAllDoneMessage = "SIGN_PATH_DONE_ALL_cpp";
constexpr const char* kFailMessage = "SIGN_PATH_FAIL_cpp";

// Words for the refusal texts only. The order must stay that of PixelClass, since the class number
// is the index.
const char* const kClassNames[3] = {"black", "coloured", "white"};
const char* const kGroupNames[3] = {"count", "coverage", "share"};

// Half-way values go to the even neighbour, whatever the rounding mode.
int RoundHalfEven(double value)
{
    // 2.5 splits into 2 and 0.5, and as 2 is even the result is 2; 3.5 splits into 3 and 0.5 and
    // gives 4. Comparing the remainder with zero, not with one, also catches negative odd values,
    // for which fmod gives -1.
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0))
        return int(down) + 1;
    return int(down);
}

bool Within(int value, int min, int max)
{
    return value >= min && value <= max;
}

// Only exact black and exact white get their own class; a pixel of 0x010101 is already coloured.
// The alpha byte is masked off, so a see-through pattern pixel whose colour bits are zero counts
// as black.
int ClassOf(uint32_t pixel)
{
    const uint32_t rgb = pixel & 0xFFFFFF;
    if (rgb == 0)
        return c_MgLogicSign::kBlack;
    if (rgb == 0xFFFFFF)
        return c_MgLogicSign::kWhite;
    return c_MgLogicSign::kColoured;
}

// Null when the object has no picture or one of another kind, since dynamic_cast gives null for
// both; callers test for it.
MemoryImage* PictureOf(const QuestObject& object)
{
    return dynamic_cast<MemoryImage*>(object.mImage);
}

// A see-through picture of the size. Its alpha flags are fixed: the canvas
// always has see-through pixels, and fixed flags spare a scan of the whole
// picture at every stamp of the brush.
DDImage* NewWorkPicture(GameApp* app, int width, int height)
{
    // Without an app or a display interface the picture is made by the plain constructor. The
    // caller owns the result; this logic deletes its two in the destructor.
    DDInterface* display = app ? app->mDDInterface : nullptr;
    DDImage* picture = display ? new DDImage(display) : new DDImage();
    picture->SetForcedAlphaFlags(true, true);
    picture->Create(width, height);
    picture->Clear();
    return picture;
}

// Percentages grow with the part: the least part of the whole at or above
// the percent (whole + 1 when none), and the greatest at or below it (-1 when
// none). A first guess from the rounding, then single steps.
int PercentAt(int part, int whole)
{
    int percent = 0;
    c_MgLogicSign::Percentage(part, whole, percent);
    return percent;
}

// For a whole of 8 and 38 percent the guess is floor(37.5 x 8 / 100) = 3. Two of 8 make 25
// percent, too few, and 3 of 8 make 37.5, rounded to 38, so 3 is returned. The loops correct a
// guess that the rounding put a step off.
int LeastPartReaching(int whole, int percent)
{
    if (whole <= 0)
        return whole + 1; // no percentage of nothing
    if (percent <= 0)
        return 0;
    if (percent > 100)
        return whole + 1;
    int n = std::clamp(int(std::floor((percent - 0.5) * whole / 100.0)), 0, whole);
    while (n > 0 && PercentAt(n - 1, whole) >= percent)
        n--;
    // Needs no upper limit: the percent is at most 100 here, and the whole of itself gives 100.
    while (PercentAt(n, whole) < percent)
        n++;
    return n;
}

// For a whole of 8 and 37 percent the guess is floor(37.5 x 8 / 100) = 3, but 3 of 8 round to 38,
// which is above the limit. The second loop steps down to 2, which gives 25.
int GreatestPartWithin(int whole, int percent)
{
    if (whole <= 0)
        return -1;
    if (percent >= 100)
        return whole;
    if (percent < 0)
        return -1;
    int n = std::clamp(int(std::floor((percent + 0.5) * whole / 100.0)), 0, whole);
    while (n < whole && PercentAt(n + 1, whole) <= percent)
        n++;
    while (n >= 0 && PercentAt(n, whole) > percent)
        n--;
    return n;
}

} // namespace

bool ParseSignPatternConfig(const std::string& text, const std::function<int(const std::string&)>& number,
                            SignRange (&records)[3], std::string& fault)
{
    // The separator alone decides where a number goes. In "1:5,2:6,3:7|" the colon stores 1 as the
    // first minimum, the comma stores 5 as its maximum and moves to the next pair, and the bar
    // stores 7 and closes the group.
    int group = 0;
    int pair = 0;     // the pair the next number belongs to
    bool min = false; // the pair's minimum was read
    // A misplaced separator only clears this flag; the fault is raised at the group's closing bar,
    // and only for the first three groups.
    bool shaped = true;
    SignRange record;
    std::string token;
    for (char c : text) {
        if (c != ':' && c != ',' && c != '|') {
            token += c;
            continue;
        }
        const int value = number(token);
        token.clear();
        if (c == ':') {
            // The pair can run past 2 when a group has too many commas, so both branches test it
            // before they index the record.
            if (min || pair > 2)
                shaped = false;
            else
                record.mMin[pair] = value;
            min = true;
            continue;
        }
        if (!min || pair > 2 || (c == ',' && pair == 2) || (c == '|' && pair != 2))
            shaped = false;
        else
            record.mMax[pair] = value;
        min = false;
        if (c == ',') {
            pair++;
            continue;
        }
        // A good group is copied out at once, so after a later fault the earlier records are
        // already filled. The caller must look at the result before it uses them.
        if (group < 3) {
            if (!shaped) {
                fault = FormatString("group %d is not three pairs min:max,min:max,min:max|", group + 1);
                return false;
            }
            records[group] = record;
        }
        group++;
        pair = 0;
        shaped = true;
        record = SignRange();
    }
    if (group < 3) {
        fault = FormatString("%d of the three groups min:max,min:max,min:max| found", group);
        return false;
    }
    return true;
}

c_MgLogicSign::~c_MgLogicSign()
{
    // The zone outlives this logic and must not keep a pointer to a deleted canvas. If the script
    // has given it another picture meanwhile, that one is left in place.
    if (mDrawZone && mDrawZone->mImage == mCanvas)
        mDrawZone->mImage = nullptr;
    delete mCanvas;
    delete mStroke;
}

void c_MgLogicSign::Init()
{
    const std::string& curve = GetString("$MOUSE_CURVE_TYPE");
    // Any other text leaves the type as it was, 0 by default.
    if (curve == "PATH")
        mCurveType = 0;
    else if (curve == "RANDOM")
        mCurveType = 1;
    else if (curve == "OFF")
        mCurveType = 2;
    mPathPointCount = GetCounter("N_MOUSE_PNTS_TO_CREATE_PATH");
    mSavingDistance = GetCounterReal("L_BETWEEN_2_POINTS_TO_SAVE_EM");
    mRandomZoneX = GetCounter("CURVE_PNT_RAND_ZONE_X");
    mRandomZoneY = GetCounter("CURVE_PNT_RAND_ZONE_Y");
    mCurveSpeed = GetCounterReal("MOUSE_CURVE_MOVE_SPEED");
    mBigDotResets = GetCounter("BIG_DOT_RESETS_PATH_ON_FAIL") > 0;
    mPenSpotX = GetCounter("CURSOR_PEN_SPOT_X");
    mPenSpotY = GetCounter("CURSOR_PEN_SPOT_Y");
    // The call does the work and also ends the loop: the configs are numbered without gaps, and
    // the first missing one stops the reading. A refused text gives false as well, which is why
    // IsRefused is asked next.
    for (int k = 0; ReadPatternConfig(k); k++) {
    }
    // The order matters: CheckPatterns measures against the zone, the canvas and the pattern list
    // that FindObjects sets up.
    if (IsRefused() || !FindObjects() || !CheckPatterns())
        return;
    // The first update starts the game by this flag, just as if the script had sent its init note.
    mStartPending = true;
    mCurrent = 0;
}

bool c_MgLogicSign::ReadPatternConfig(int k)
{
    const std::string name = FormatString("$PAT_%.2d_CFG", k + 1);
    const QuestString* config = mQuest->GetStringRecord(name);
    if (!config)
        return false;
    // A copy: a number's error box may run frames that change the variable.
    const std::string text = config->mText;
    SignRange records[3];
    std::string fault;
    if (!ParseSignPatternConfig(
            text, [this](const std::string& word) { return ParseInt(word); }, records, fault)) {
        Refuse(FormatString("Sign tracing: %s \"%s\": %s", name.c_str(), text.c_str(), fault.c_str()));
        return false;
    }
    // The three lists grow together and only for a good text, so an index that is valid in one is
    // valid in all. CheckPatterns relies on this and tests only the first.
    mCountRanges.push_back(records[0]);
    mCoverageRanges.push_back(records[1]);
    mShareRanges.push_back(records[2]);
    return true;
}

bool c_MgLogicSign::FindObjects()
{
    mBigDot = &mQuest->mObjects[mQuest->find_obj("SIGN_DOT_BIG")];
    mPen = &mQuest->mObjects[mQuest->find_obj("CURSOR_PEN")];
    mSignWindow = &mQuest->mObjects[mQuest->find_obj("window_sign")];
    // Numbering ends at the first gap: with 01, 02 and 04 in the scene only two are taken. Slot 0
    // counts as not found.
    for (int n = 1;; n++) {
        const int slot = mQuest->FindObjSilent(FormatString("SIGN_PATH_%.2d", n));
        if (slot <= 0 || slot >= kQuestObjectCapacity)
            break;
        mPathObjects.push_back(&mQuest->mObjects[slot]);
    }
    mDrawZone = NeedObject("DRAW_ZONE");
    if (!mDrawZone)
        return false;
    // The canvas and the stroke picture are the zone's size.
    if (!PictureSizeAllowed(*mQuest, "mg_logic_init", mDrawZone->mWidth, mDrawZone->mHeight)) {
        RefuseReported();
        return false;
    }
    mCanvas = NewWorkPicture(mApp, mDrawZone->mWidth, mDrawZone->mHeight);
    mDrawZone->mImage = mCanvas;
    mStroke = NewWorkPicture(mApp, mDrawZone->mWidth, mDrawZone->mHeight);
    // Comes after the zone has its new picture, because ClearCanvas uses both the canvas and the
    // zone.
    ClearCanvas();
    for (int n = 1;; n++) {
        const int slot = mQuest->FindObjSilent(FormatString("SIGN_PAT_%.2d", n));
        if (slot <= 0 || slot >= kQuestObjectCapacity)
            break;
        mPatterns.push_back(&mQuest->mObjects[slot]);
    }
    mBrush = NeedObject("SIGN_BRUSH");
    if (!mBrush)
        return false;
    // DrawStroke hands this picture to DrawImage without a test of its own.
    if (!mBrush->mImage) {
        Refuse("Sign tracing: the brush SIGN_BRUSH has no picture");
        return false;
    }
    return true;
}

// Each pattern lies wholly on the canvas, has its three range records, has
// pixels of every class, and every range can be met by some drawing.
bool c_MgLogicSign::CheckPatterns()
{
    if (mPatterns.empty()) {
        Refuse("Sign tracing: there is no pattern SIGN_PAT_01");
        return false;
    }
    for (size_t p = 0; p < mPatterns.size(); p++) {
        const QuestObject& pattern = *mPatterns[p];
        const int number = int(p) + 1;
        MemoryImage* picture = PictureOf(pattern);
        if (!picture) {
            Refuse(FormatString("Sign tracing: the pattern SIGN_PAT_%.2d has no picture", number));
            return false;
        }
        int x = 0, y = 0;
        PatternOrigin(pattern, x, y);
        // The larger of the two sizes is taken because DrawStroke limits the pen by the object's
        // size while CountPixels walks the picture's size; both areas must fit on the canvas.
        const int w = std::max(pattern.mWidth, picture->mWidth), h = std::max(pattern.mHeight, picture->mHeight);
        // The sums are made in 64 bits, so a far-off pattern cannot wrap around and seem to fit.
        if (x < 0 || y < 0 || int64_t(x) + w > mDrawZone->mWidth || int64_t(y) + h > mDrawZone->mHeight) {
            Refuse(FormatString("Sign tracing: the pattern SIGN_PAT_%.2d (%d x %d at %d,%d) reaches outside "
                                "DRAW_ZONE (%d x %d)",
                                number, w, h, x, y, mDrawZone->mWidth, mDrawZone->mHeight));
            return false;
        }
        // Configs beyond the last pattern are never looked at; a pattern without one is refused.
        if (p >= mCountRanges.size()) {
            Refuse(FormatString("Sign tracing: the pattern SIGN_PAT_%.2d has no $PAT_%.2d_CFG", number, number));
            return false;
        }
        const Counts counts = CountPixels(pattern);
        // A class without pixels has no coverage percentage, so FirstFailingTest could never pass
        // such a pattern.
        for (int c = 0; c < 3; c++)
            if (counts.mAll[c] == 0) {
                Refuse(FormatString("Sign tracing: the pattern SIGN_PAT_%.2d has no %s pixel", number,
                                    kClassNames[c]));
                return false;
            }
        if (!CheckRanges(int(p), counts))
            return false;
    }
    return true;
}

// Tests the nine ranges one by one first, so that the message can name the single bad one, and
// then asks whether they can hold together.
bool c_MgLogicSign::CheckRanges(int k, const Counts& counts)
{
    const SignRange* groups[3] = {&mCountRanges[k], &mCoverageRanges[k], &mShareRanges[k]};
    for (int g = 0; g < 3; g++)
        for (int c = 0; c < 3; c++) {
            const int min = groups[g]->mMin[c], max = groups[g]->mMax[c];
            // Counts run from 0 to the class's pixels, percentages from 0 to 100.
            const int top = g == 0 ? counts.mAll[c] : 100;
            // A range may stick out on either side as long as it overlaps the possible values: a
            // coverage of 90:110 passes, 101:110 does not.
            if (min <= max && max >= 0 && min <= top)
                continue;
            Refuse(FormatString("Sign tracing: $PAT_%.2d_CFG: the %s range %d:%d of the %s pixels can never be met",
                                k + 1, kGroupNames[g], min, max, kClassNames[c]));
            return false;
        }
    std::string fault;
    if (RangesMetTogether(counts, *groups[0], *groups[1], *groups[2], fault))
        return true;
    Refuse(FormatString("Sign tracing: $PAT_%.2d_CFG: %s", k + 1, fault.c_str()));
    return false;
}

bool c_MgLogicSign::RangesMetTogether(const Counts& counts, const SignRange& count, const SignRange& coverage,
                                      const SignRange& share, std::string& fault)
{
    // The drawn pixels of each class that pass its count and coverage tests:
    // one run of counts, the percentages growing with the count.
    int low[3], high[3];
    for (int c = 0; c < 3; c++) {
        const int all = counts.mAll[c];
        // With 8 pixels, a count range 0:6 and a coverage range 50:100, the least count is 4 (half
        // of 8) and the greatest is 6, so the run is 4 to 6.
        low[c] = std::max({count.mMin[c], 0, LeastPartReaching(all, coverage.mMin[c])});
        high[c] = std::min({count.mMax[c], all, GreatestPartWithin(all, coverage.mMax[c])});
        if (all == 0 || low[c] > high[c]) {
            fault = FormatString("no count of the %d %s pixels meets both the count range %d:%d and the coverage "
                                 "range %d:%d",
                                 all, kClassNames[c], count.mMin[c], count.mMax[c], coverage.mMin[c],
                                 coverage.mMax[c]);
            return false;
        }
    }
    // For each total of drawn pixels the share tests narrow each class's run
    // again; the total can be made when it lies between the sums of the runs.
    const int64_t first = std::max<int64_t>(1, int64_t(low[0]) + low[1] + low[2]);
    const int64_t last = int64_t(high[0]) + high[1] + high[2];
    for (int64_t t = first; t <= last; t++) {
        int64_t least = 0, most = 0;
        bool open = true;
        for (int c = 0; c < 3 && open; c++) {
            // Runs of 4 to 6, 1 to 2 and 0 to 3 at a total of 8 have sums from 5 to 11. As each
            // run has no holes, single pixels can be added until 8 is met, for instance by 5, 1
            // and 2.
            const int from = std::max(low[c], LeastPartReaching(int(t), share.mMin[c]));
            const int to = std::min(high[c], GreatestPartWithin(int(t), share.mMax[c]));
            open = from <= to;
            least += from;
            most += to;
        }
        // When a class left no run, the loop stopped early and the sums are incomplete, so the
        // flag is tested first.
        if (open && least <= t && t <= most)
            return true;
    }
    fault = FormatString("no drawing meets the share ranges %d:%d, %d:%d, %d:%d with the counts the other ranges allow",
                         share.mMin[0], share.mMax[0], share.mMin[1], share.mMax[1], share.mMin[2], share.mMax[2]);
    return false;
}

// A pattern at 130 on a zone at 100 starts in canvas column 30. CheckPatterns, DrawStroke and
// CountPixels all take the place from here, so they speak of the same pixels.
void c_MgLogicSign::PatternOrigin(const QuestObject& pattern, int& x, int& y) const
{
    x = int(pattern.mEffX - mDrawZone->mEffX);
    y = int(pattern.mEffY - mDrawZone->mEffY);
}

// Follows a change of the canvas pixels; with no bitmap on the zone there is nothing to flag.
void c_MgLogicSign::MarkCanvasChanged()
{
    if (mDrawZone && mDrawZone->mBitmap)
        mDrawZone->mBitmap->mFlag = true;
}

void c_MgLogicSign::DoUpdateF(float)
{
    mPointerX = mQuest->mMouseX;
    mPointerY = mQuest->mMouseY;

    // Asked for before the test, so a pending start cannot skip the call and leave the note lying.
    const bool initRequest = TakeNote(kInitRequest);
    if (initRequest || mStartPending) {
        // Once all patterns are done the state stays as it is. Otherwise a new init note prepares
        // the current pattern again, as mCurrent is not set back.
        if (mCurrent < mPatterns.size())
            mState = kPrepare;
        // The value -1 means "no pointer yet". It is put into the current position too, because
        // the end of this update copies that into mPrevX, and the next update must not draw a line
        // from an old place.
        mPrevX = mPointerX = -1;
        mStartPending = false;
        mQuest->mButtonWentDown[0] = false;
        mActive = true;
        mApp->SetCursor(CURSOR_NONE);
    } else if (TakeNote(kDeinitRequest)) {
        mActive = false;
    }

    // With the pointer at 300 and a pen spot of 4 the object goes to 296, so the tip lies under
    // the pointer.
    mPen->mX = mPointerX - mPenSpotX;
    mPen->mY = mPointerY - mPenSpotY;
    // The pen replaces the cursor only over a hit pixel of the window, and gives way to the hand
    // and to animated cursors.
    if (mApp->GetCursor() != CURSOR_HAND && !mQuest->mAnimatedCursor &&
        mSignWindow->Contains(mPointerX, mPointerY) && mSignWindow->HitTestPixel(mPointerX, mPointerY)) {
        mQuest->mWantedCursor = CURSOR_NONE;
        mPen->mOpacity = 1.0;
    } else {
        mPen->mOpacity = 0.0;
    }

    // Taken before NextPattern moves on, so the done message names the finished pattern.
    const int number = int(mCurrent) + 1;
    switch (mState) {
    case kPrepare:
        mState = kWaitPress;
        mQuest->AddMessage(FormatString(kPrepareMessage, number));
        break;
    case kWaitPress:
        if (mQuest->mButtonWentDown[0]) {
            mState = kDrawing;
            mDrawn = false;
        }
        break;
    case kDrawing:
        if (mQuest->mButtonHeld[0]) {
            // Letting go before any segment was drawn changes nothing: the state stays kDrawing
            // and the next hold goes on, so a mere click is not judged.
            DrawStroke();
        } else if (mDrawn) {
            if (CompareDrawing()) {
                mQuest->AddMessage(FormatString(kDoneMessage, number));
                if (NextPattern()) {
                    mState = kPrepare;
                } else {
                    mState = kIdle;
                    mQuest->AddMessage(kAllDoneMessage);
                }
            } else {
                mQuest->AddMessage(kFailMessage);
                // The same pattern is tried again, without a new prepare message.
                mState = kWaitPress;
            }
            // Wiped after a pass and a fail alike, but only after CompareDrawing has read the
            // pixels.
            ClearCanvas();
        }
        break;
    default:
        break;
    }

    mPrevX = mPointerX;
    mPrevY = mPointerY;
}

void c_MgLogicSign::DrawStroke()
{
    if (mPrevX == -1 || mPointerX == -1 || (mPrevX == mPointerX && mPrevY == mPointerY))
        return;
    if (mCurrent >= mPatterns.size())
        return;
    const int zoneX = int(mDrawZone->mEffX), zoneY = int(mDrawZone->mEffY);
    const int x1 = mPrevX - zoneX, y1 = mPrevY - zoneY;
    const int x2 = mPointerX - zoneX, y2 = mPointerY - zoneY;
    const QuestObject& pattern = *mPatterns[mCurrent];
    int left = 0, top = 0;
    PatternOrigin(pattern, left, top);
    // Both ends must lie on the pattern object, or the whole segment is dropped; a pen that leaves
    // and returns leaves a gap.
    auto onPattern = [&](int x, int y) {
        return x >= left && y >= top && x < left + pattern.mWidth && y < top + pattern.mHeight;
    };
    if (!onPattern(x1, y1) || !onPattern(x2, y2))
        return;

    uint32_t* stroke = mStroke->GetBits();
    if (!stroke)
        return;
    const int width = mStroke->mWidth, height = mStroke->mHeight;
    // Removes the last segment, which would otherwise be stamped again.
    std::fill(stroke, stroke + mStroke->PixelCount(), 0u);
    mStroke->BitsChanged();
    Graphics line(mStroke);
    line.SetColor(Color(255, 255, 255, 255));
    line.DrawLine(x1, y1, x2, y2);

    Image* brush = mBrush->mImage;
    // Centres the brush on the line's pixel: a brush 9 wide is shifted by 4. Stamps may reach past
    // the pattern's edge, where CountPixels does not look.
    const int offsetX = mBrush->mWidth / 2, offsetY = mBrush->mHeight / 2;
    Graphics canvas(mCanvas);
    stroke = mStroke->GetBits();
    // Reads the line back from the work picture and stamps at each pixel found. The whole picture
    // is scanned for every segment, so the cost grows with the zone's size.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (stroke[size_t(y) * width + x] != 0)
                canvas.DrawImage(brush, x - offsetX, y - offsetY);
    MarkCanvasChanged();
    mDrawn = true;
}

c_MgLogicSign::Counts c_MgLogicSign::CountPixels(const QuestObject& pattern)
{
    Counts counts;
    MemoryImage* picture = PictureOf(pattern);
    const uint32_t* bits = picture ? picture->GetBits() : nullptr;
    // All counts stay zero, which the coverage tests then reject.
    if (!bits)
        return counts;
    const uint32_t* canvas = mCanvas ? mCanvas->GetBits() : nullptr;
    const int canvasWidth = canvas ? mCanvas->mWidth : 0, canvasHeight = canvas ? mCanvas->mHeight : 0;
    int left = 0, top = 0;
    PatternOrigin(pattern, left, top);
    const int width = picture->mWidth, height = picture->mHeight;
    for (int y = 0; y < height; y++) {
        const int cy = top + y;
        const bool rowOn = cy >= 0 && cy < canvasHeight;
        for (int x = 0; x < width; x++) {
            const int c = ClassOf(bits[size_t(y) * width + x]);
            counts.mAll[c]++;
            const int cx = left + x;
            // Any alpha above zero counts as drawn, however faint. For a pattern at 30,10 its
            // pixel 3,2 is looked up at 33,12.
            if (rowOn && cx >= 0 && cx < canvasWidth && (canvas[size_t(cy) * canvasWidth + cx] >> 24) != 0)
                counts.mDrawn[c]++;
        }
    }
    return counts;
}

bool c_MgLogicSign::Percentage(int part, int whole, int& percent)
{
    if (whole == 0)
        return false;
    // 3 of 8 gives 37.5 and becomes 38, while 5 of 8 gives 62.5 and becomes 62. On a zero whole
    // the output is left untouched.
    const float quotient = float(part) / float(whole);
    percent = RoundHalfEven(double(quotient) * 100.0);
    return true;
}

int c_MgLogicSign::FirstFailingTest(const Counts& counts, const SignRange& count, const SignRange& coverage,
                                    const SignRange& share)
{
    for (int c = 0; c < 3; c++)
        if (!Within(counts.mDrawn[c], count.mMin[c], count.mMax[c]))
            return c;
    for (int c = 0; c < 3; c++) {
        int percent = 0;
        // A failed coverage of the coloured class gives 3 + 1 = 4.
        if (!Percentage(counts.mDrawn[c], counts.mAll[c], percent) ||
            !Within(percent, coverage.mMin[c], coverage.mMax[c]))
            return 3 + c;
    }
    // With nothing drawn the total is zero and the first share test fails with 6, even if every
    // range allows 0.
    const int total = counts.mDrawn[0] + counts.mDrawn[1] + counts.mDrawn[2];
    for (int c = 0; c < 3; c++) {
        int percent = 0;
        if (!Percentage(counts.mDrawn[c], total, percent) || !Within(percent, share.mMin[c], share.mMax[c]))
            return 6 + c;
    }
    return -1;
}

bool c_MgLogicSign::CompareDrawing()
{
    if (mCurrent >= mPatterns.size() || mCurrent >= mCountRanges.size())
        return false;
    const Counts counts = CountPixels(*mPatterns[mCurrent]);
    mCanvas->BitsChanged();
    return FirstFailingTest(counts, mCountRanges[mCurrent], mCoverageRanges[mCurrent], mShareRanges[mCurrent]) ==
           -1;
}

void c_MgLogicSign::ClearCanvas()
{
    mCanvas->Create(mDrawZone->mWidth, mDrawZone->mHeight);
    mCanvas->Clear();
    MarkCanvasChanged();
}

bool c_MgLogicSign::NextPattern()
{
    // With three patterns the position goes from 2 to 3 and stays there; the value 3 is what the
    // tests against the list's size recognise as finished.
    if (mCurrent < mPatterns.size())
        mCurrent++;
    return mCurrent < mPatterns.size();
}

} // namespace Lumo
