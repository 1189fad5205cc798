/*
 * Runs a puzzle in which loose gears are carried onto pegs until every gear turns. Prepare reads
 * pegs and gears from the quest's objects into fixed tables, and since it replaces each gear's
 * record, teeth and inner radii have to be set after it. Start checks the whole set and shows the
 * game. MouseMove keeps the hovered and held gears up to date and MouseUp takes and sets them.
 * Each change of the gears on pegs is followed by UpdateConnections and then UpdateSpeeds, which
 * ends the game. UpdateF slides and turns the gears between those events.
 */
#include "minigames/MGGears.h"

#include <cmath>

#include "app/Common.h"
#include "game/GameApp.h"
#include "game/book/Cover.h"
#include "game/panel/MainPanel.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Transform.h"
#include "minigames/GearsPlacement.h"
#include "minigames/MiniGameFrame.h"
#include "quest/Quest.h"
#include "quest/QuestRecords.h"

namespace Lumo {

namespace {

constexpr const char* kReturnSpeedWord = "set_mg_gears_rs";
// Below 1 no two wheels mesh and every peg near a standing gear refuses.
constexpr const char* kRadiusDeltaWord = "set_mg_gears_dr";

// Slots of 0 and below, and those from kPlaceholderSlot up, count as no object.
bool Found(int slot)
{
    return slot > 0 && slot < kPlaceholderSlot;
}

// Pegs and gears are treated as circles as wide as their pictures. The half is cut to a whole
// pixel, so a width of 101 gives 50, and a missing picture gives 0.
int HalfWidth(const Image* picture)
{
    return picture ? picture->mWidth / 2 : 0;
}

double Distance(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by);
}

// a / b, or 0 (nothing carried) when b is 0.
double TeethRatio(int a, int b)
{
    return b == 0 ? 0.0 : (double)a / b;
}

// fmod keeps the sign of the angle, so a negative rest is lifted by a full turn: 725 gives 5 and
// -30 gives 330.
double Wrapped(double angle)
{
    angle = std::fmod(angle, 360.0);
    return angle < 0.0 ? angle + 360.0 : angle;
}

} // namespace

MGGears::MGGears(GameApp* app) : MiniGameWidget(app) {}

// Without a quest both tables stay empty, and Start then refuses because it counts fewer than two
// gears.
void MGGears::Prepare()
{
    mHoveredPeg = mHoveredGear = mHeldGear = -1;
    mDone = false;
    mMissingEnd = false;
    mPegCount = 0;
    mGearCount = 0;
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest)
        return;

    // The first number without an object ends the search, so the pegs must be numbered without
    // gaps: with MG_GP1, MG_GP2 and MG_GP4 only two are taken.
    for (int i = 1; i <= kMaxPegs; i++) {
        const int slot = quest->FindObjSilent(FormatString("MG_GP%d", i));
        if (!Found(slot))
            break;
        const QuestObject& o = quest->mObjects[slot];
        Peg& peg = mPegs[mPegCount++];
        peg.mPicture = o.mImage;
        const double w = o.mImage ? o.mImage->mWidth : 0, h = o.mImage ? o.mImage->mHeight : 0;
        // The first corner plus half the picture gives the centre, and the cut to a whole pixel
        // comes last: corner 100, offset 10 and width 41 make 130.5, stored as 130.
        peg.mX = (int)(mOffsetX + (double)o.mCorners[0].x + w / 2);
        peg.mY = (int)(mOffsetY + (double)o.mCorners[0].y + h / 2);
        peg.mRadius = HalfWidth(o.mImage);
    }

    // The bound leaves two places in mGears for the start and finish gears, which are appended
    // after the loose ones.
    for (int i = 1; i <= kMaxLooseGears; i++) {
        const int slot = quest->FindObjSilent(FormatString("MG_gear_%02d", i));
        if (!Found(slot))
            break;
        const QuestObject& o = quest->mObjects[slot];
        Gear& gear = mGears[mGearCount];
        // A fresh record has mInPlay false. Until Reset sets it the gear is not drawn, hovered,
        // slid or turned.
        gear = Gear();
        gear.mObject = slot;
        gear.mPicture = o.mImage;
        gear.mX = gear.mHomeX = (int)o.mCorners[0].x;
        gear.mY = gear.mHomeY = (int)o.mCorners[0].y;
        // Both radii start equal, so a gear without a radius of its own for the inner wheel is
        // measured by its outer one.
        gear.mRadius = gear.mInnerRadius = HalfWidth(o.mImage);
        gear.mKind = LOOSE;
        mDrawOrder[mGearCount] = mGearCount;
        mGearCount++;
    }

    // The start and finish gears' objects stand at the gears' centres.
    for (int kind : {START, FINISH}) {
        const int slot = quest->find_obj(kind == START ? "MG_start" : "MG_finish");
        if (!Found(slot))
            mMissingEnd = true;
        const QuestObject& o = quest->mObjects[slot];
        Gear& gear = mGears[mGearCount];
        gear = Gear();
        gear.mObject = slot;
        gear.mPicture = o.mImage;
        gear.mRadius = gear.mInnerRadius = HalfWidth(o.mImage);
        // The radius is taken off because mX and mY hold the top-left corner of the gear's square,
        // while this object marks the centre.
        gear.mX = gear.mHomeX = (int)o.mCorners[0].x - gear.mRadius + mOffsetX;
        gear.mY = gear.mHomeY = (int)o.mCorners[0].y - gear.mRadius + mOffsetY;
        gear.mOnPeg = true;
        gear.mKind = kind;
        // The speed is copied here, so a later SetStartSpeed reaches the start gear only through
        // another Prepare.
        gear.mSpeed = kind == START ? mStartSpeed : 0.0;
        mDrawOrder[mGearCount] = mGearCount;
        mGearCount++;
    }
}

void MGGears::Reset()
{
    for (int i = 0; i < mGearCount; i++)
        mGears[i].mInPlay = true;
}

// Each check returns before anything is changed, so a refused start leaves the game as it was. The
// placement search comes last because it needs the teeth, radii and pegs the checks before it have
// passed.
void MGGears::Start()
{
    // A game that could never be done is not started.
    if (mMissingEnd)
        return; // find_obj has said which
    if (mGearCount < 2) {
        MGRefuse(mApp, "Gears mini-game started before prepare_mg_gears");
        return;
    }
    for (int i = 0; i < mGearCount; i++)
        if (mGears[i].mTeeth == 0) {
            MGRefuse(mApp, FormatString("Gear %d (%s) has no teeth", i + 1, ObjectName(mGears[i]).c_str()));
            return;
        }
    // The two fixed gears are taken off the count. With more loose gears than pegs one would be
    // left over, and a gear off the pegs never gets a speed, which the end of the game asks of
    // every gear.
    const int loose = mGearCount - 2;
    if (loose > mPegCount) {
        MGRefuse(mApp, FormatString("Gears mini-game has %d loose gears but only %d pegs", loose, mPegCount));
        return;
    }
    // The start gear took the start speed when the game was prepared.
    for (int i = 0; i < mGearCount; i++)
        if (mGears[i].mKind == START && !StartSpeedPlays(mGears[i].mSpeed))
            return;
    // The conditions stop at the first that fails, so the search runs only with a return speed and
    // a radius delta that passed.
    if (!MGAboveZero(mApp, kReturnSpeedWord, mReturnSpeed) || !MGAboveZero(mApp, kRadiusDeltaWord, mRadiusDelta) ||
        !CanBeDone(mRadiusDelta, FormatString("Gears mini-game: no placement of the loose gears on the pegs turns "
                                              "every gear with the radius delta %d (set_mg_gears_dr)",
                                              mRadiusDelta)))
        return;
    Reset();
    mVisible = true;
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->AddNote("mg_gears_shown");
}

void MGGears::Stop()
{
    MGStopShape(this, "mg_gears_shown", false, true);
}

bool MGGears::StartSpeedPlays(double speed)
{
    // Its sign is the way the start gear turns; standing, it drives nothing.
    if (speed != 0.0)
        return true;
    MGRefuse(mApp, "set_mg_gears_speed 0: the start gear must turn, the value must not be 0");
    return false;
}

void MGGears::SetStartSpeed(int speed)
{
    if (mVisible && !StartSpeedPlays(speed))
        return;
    mStartSpeed = speed;
}

// While the game shows, a new delta is tried on the gears before it is stored, and a refused one
// leaves the old in force. Before that any value is taken, since Start checks it together with the
// rest.
void MGGears::SetRadiusDelta(int delta)
{
    if (mVisible && !(MGAboveZero(mApp, kRadiusDeltaWord, delta) &&
                      CanBeDone(delta, FormatString("%s %d: no placement of the loose gears on the pegs turns every "
                                                    "gear",
                                                    kRadiusDeltaWord, delta))))
        return;
    mRadiusDelta = delta;
}

// Asks GearsPlacement for a placement that turns every gear. Only kYes passes. A search that gave
// up refuses as well, with a text of its own, since it proves neither that the game can be done
// nor that it can't.
bool MGGears::CanBeDone(int delta, const std::string& refusal)
{
    int pegOf[kMaxGears];
    const GearsPlacement::Answer answer = GearsPlacement::Find(mGears, mGearCount, mPegs, mPegCount, delta, pegOf);
    if (answer == GearsPlacement::kYes)
        return true;
    if (answer == GearsPlacement::kGaveUp) {
        MGRefuse(mApp, FormatString("Gears mini-game: the search for a placement of the loose gears that turns every "
                                    "gear with the radius delta %d gave up after %ld placements; whether the game can "
                                    "be done is not known",
                                    delta, GearsPlacement::kBound));
        return false;
    }
    // A peg no loose gear may stand on beside a fixed gear says why.
    std::string why;
    for (int p = 0; p < mPegCount && why.empty(); p++)
        for (int f = 0; f < mGearCount && why.empty(); f++) {
            const Gear& fixed = mGears[f];
            if (fixed.mKind == LOOSE)
                continue;
            // One loose gear that fits clears this pair of peg and fixed gear, so a peg is named
            // only when even the smallest loose gear is kept off. The first such pair ends both
            // loops.
            bool anyTaken = false;
            for (int g = 0; g < mGearCount && !anyTaken; g++)
                anyTaken = mGears[g].mKind == LOOSE && !Blocks(fixed, mGears[g], mPegs[p].mX, mPegs[p].mY, delta);
            if (!anyTaken)
                why = FormatString("; MG_GP%d stands too near %s for any loose gear", p + 1,
                                   ObjectName(fixed).c_str());
        }
    MGRefuse(mApp, refusal + why);
    return false;
}

void MGGears::SetReturnSpeed(int speed)
{
    // A gear off its peg must come home to be taken again.
    if (mVisible && !MGAboveZero(mApp, kReturnSpeedWord, speed))
        return;
    mReturnSpeed = speed;
}

// Gear numbers are 0-based here and raised by 1 in the message, so index 0 is reported as gear 1.
bool MGGears::GearInTable(int gear, const char* what)
{
    if (gear >= 0 && gear < mGearCount)
        return true;
    MGRefuse(mApp, FormatString("Gear %d for %s is not in the table of %d gears", gear + 1, what, mGearCount));
    return false;
}

void MGGears::SetInnerRadius(int gear, int radius)
{
    if (GearInTable(gear, "mg_gears_inner_r"))
        mGears[gear].mInnerRadius = radius;
}

void MGGears::SetTeeth(int gear, int teeth)
{
    if (GearInTable(gear, "mg_gears_teeth"))
        mGears[gear].mTeeth = teeth;
}

void MGGears::SetInnerTeeth(int gear, int teeth)
{
    if (GearInTable(gear, "mg_gears_inner_teeth"))
        mGears[gear].mInnerTeeth = teeth;
}

// The result is a reference, either to the name inside the quest's record or to a static empty
// string when there is no quest or the index lies outside its table. Use it at once and don't keep
// it past the quest.
const std::string& MGGears::ObjectName(const Gear& gear) const
{
    static const std::string none;
    Quest* quest = MGCurrentQuest(mApp);
    if (!quest || gear.mObject < 0 || gear.mObject >= kQuestObjectCapacity)
        return none;
    return quest->mObjects[gear.mObject].mName;
}

// The name must be built just as in AddSetNote or the note stays behind. For an object named
// MG_gear_03 it is mg_gears_MG_gear_03_set.
void MGGears::ForgetSetNote(const Gear& gear)
{
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->RemoveNote("mg_gears_" + ObjectName(gear) + "_set");
}

void MGGears::AddSetNote(const Gear& gear)
{
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->AddNote("mg_gears_" + ObjectName(gear) + "_set");
}

// The rims must overlap by more than nothing and by at most delta. With radii 50 and 30 and delta
// 20 the wheels mesh from a distance of 60 up to, but not at, 80, where they only touch.
bool MGGears::WheelsMeshWith(int a, int b, double d, int delta)
{
    return a + b - delta <= d && d < a + b;
}

bool MGGears::WheelsMesh(int a, int b, double d) const
{
    return WheelsMeshWith(a, b, d, mRadiusDelta);
}

bool MGGears::MeshesInner(int a, int b) const
{
    const Gear& A = mGears[a];
    const Gear& B = mGears[b];
    return WheelsMesh(A.mInnerRadius, B.mRadius, Distance(A.CentreX(), A.CentreY(), B.CentreX(), B.CentreY()));
}

bool MGGears::Meshes(int a, int b) const
{
    const Gear& A = mGears[a];
    const Gear& B = mGears[b];
    const double d = Distance(A.CentreX(), A.CentreY(), B.CentreX(), B.CentreY());
    return WheelsMesh(A.mRadius, B.mRadius, d) || WheelsMesh(A.mInnerRadius, B.mRadius, d) ||
           WheelsMesh(A.mRadius, B.mInnerRadius, d);
}

int MGGears::LinkOf(const Gear& I, const Gear& J, int delta, double& iToJ, double& jToI)
{
    const double d = Distance(I.CentreX(), I.CentreY(), J.CentreX(), J.CentreY());
    // I's outer wheel on J's inner, J's outer on I's inner, or any outer on
    // the other's outer or inner.
    if (WheelsMeshWith(J.mInnerRadius, I.mRadius, d, delta) && J.mInnerTeeth >= 1) {
        iToJ = TeethRatio(I.mTeeth, J.mInnerTeeth);
        jToI = TeethRatio(J.mInnerTeeth, I.mTeeth);
        return 1;
    }
    if (WheelsMeshWith(I.mInnerRadius, J.mRadius, d, delta) && I.mInnerTeeth >= 1) {
        iToJ = TeethRatio(I.mInnerTeeth, J.mTeeth);
        jToI = TeethRatio(J.mTeeth, I.mInnerTeeth);
        return 2;
    }
    if (WheelsMeshWith(J.mRadius, I.mRadius, d, delta) || WheelsMeshWith(J.mInnerRadius, I.mRadius, d, delta) ||
        WheelsMeshWith(J.mRadius, I.mInnerRadius, d, delta)) {
        iToJ = TeethRatio(I.mTeeth, J.mTeeth);
        jToI = TeethRatio(J.mTeeth, I.mTeeth);
        return 3;
    }
    return 0;
}

int MGGears::Link(int i, int j, double& iToJ, double& jToI) const
{
    return LinkOf(mGears[i], mGears[j], mRadiusDelta, iToJ, jToI);
}

// The standing gear counts with its inner radius, so a newcomer may lie over its outer wheel. The
// limit is the near edge of the meshing band: with inner radius 30, newcomer 40 and delta 20, a
// peg 49 away is refused, while one 50 away is allowed and meshes.
bool MGGears::Blocks(const Gear& standing, const Gear& newcomer, double pegX, double pegY, int delta)
{
    return Distance(standing.CentreX(), standing.CentreY(), pegX, pegY) <
           standing.mInnerRadius + newcomer.mRadius - delta;
}

template <class Has, class Step>
void MGGears::SpreadOverLinks(Has has, Step step)
{
    // Passes are repeated because a gear reached late in one pass may link to a gear with a lower
    // index, whose pairs that pass has already gone by.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < mGearCount; i++)
            for (int j = 0; j < mGearCount; j++) {
                Gear& I = mGears[i];
                Gear& J = mGears[j];
                if (i == j || !I.mOnPeg || !J.mOnPeg || has(I) == has(J))
                    continue;
                double iToJ = 0.0, jToI = 0.0;
                if (Link(i, j, iToJ, jToI) == 0)
                    continue;
                if (step(I, J, iToJ, jToI))
                    changed = true;
            }
    }
}

// Spreads a flag from the start gear over all linked gears on pegs and stops the gears it does not
// reach. This has to come before UpdateSpeeds: Drive fills only speeds of 0 and takes any other
// speed as a source, so a group cut off from the start gear would otherwise go on driving itself.
void MGGears::UpdateConnections()
{
    for (int i = 0; i < mGearCount; i++)
        mGears[i].mConnected = mGears[i].mKind == START;
    SpreadOverLinks([](const Gear& g) { return g.mConnected; },
                    [](Gear& I, Gear& J, double, double) {
                        I.mConnected = J.mConnected = true;
                        return true;
                    });
    for (int i = 0; i < mGearCount; i++)
        if (mGears[i].mKind != START && !mGears[i].mConnected)
            mGears[i].mSpeed = 0.0;
}

// A value of 0 means not yet given, and the gear that has one drives the other. The sign turns
// because meshing wheels run opposite ways: a gear of 20 teeth at speed 5 gives its neighbour of
// 10 teeth the speed -10.
void MGGears::Drive(double Gear::*value)
{
    SpreadOverLinks([value](const Gear& g) { return g.*value != 0.0; },
                    [value](Gear& I, Gear& J, double iToJ, double jToI) {
                        // A ratio of 0 (a wheel without teeth) carries nothing: the gear stands.
                        Gear& driven = I.*value != 0.0 ? J : I;
                        const double v = I.*value != 0.0 ? -(iToJ * I.*value) : -(jToI * J.*value);
                        // Nothing was handed on, so this pair must not call for another pass.
                        if (v == 0.0)
                            return false;
                        if (value == &Gear::mSpeed) {
                            driven.mSpeed = v;
                            // Besides starting the gear upright, the 0 marks its angle as not yet
                            // given, so that SyncAngles will fill it.
                            driven.mAngle = 0.0;
                        } else {
                            driven.mAngle = Wrapped(v);
                        }
                        return true;
                    });
}

// Hands the speeds on and then looks for the end. One gear at speed 0, be it held, at home or
// unlinked, keeps the game open. Once set, mDone keeps the message from being sent again until the
// next Prepare.
void MGGears::UpdateSpeeds()
{
    Drive(&Gear::mSpeed);
    if (mDone || mGearCount == 0)
        return;
    for (int i = 0; i < mGearCount; i++)
        if (mGears[i].mSpeed == 0.0)
            return;
    mDone = true;
    if (Quest* quest = MGCurrentQuest(mApp))
        quest->AddMessage("mg_gears_done");
}

// MouseUp calls this after UpdateSpeeds, so that newly driven gears take an angle that fits the
// neighbour already turning. Gears whose angle is not 0 keep it.
void MGGears::SyncAngles()
{
    Drive(&Gear::mAngle);
}

void MGGears::UpdateF(float step)
{
    if (!MGQuestVisible(mApp))
        mVisible = false;
    if (!mVisible)
        return;
    // The cover stays visible with a negative step while its alpha is above 0 and is hidden once
    // nothing of it is left.
    if (Cover* cover = mApp->mCover) {
        if (cover->mAlpha > 0.0f) {
            cover->mVisible = true;
            cover->mStep = (float)(-256.0 * mApp->mConfig.COVERT);
        } else {
            cover->mVisible = false;
        }
    }
    // Gears slide and turn by the frame's step: their speeds are per update
    // tick.
    const double slide = mReturnSpeed * (double)step;
    for (int i = 0; i < mGearCount; i++) {
        Gear& g = mGears[i];
        if (!g.mInPlay)
            continue;
        // Only a loose gear that is neither on a peg nor in the hand slides home. This is also how
        // a gear dropped beside the pegs gets back.
        if (g.mKind == LOOSE && !g.mOnPeg && i != mHeldGear && (g.mX != g.mHomeX || g.mY != g.mHomeY)) {
            const double dx = g.mHomeX - g.mX, dy = g.mHomeY - g.mY;
            const double d = std::hypot(dx, dy);
            if (slide > d) {
                g.mX = g.mHomeX;
                g.mY = g.mHomeY;
            } else {
                // The slide is split over the axes in proportion and cut to whole pixels: 30 and
                // 40 pixels from home with a slide of 20, the gear moves 12 and 16.
                int mx = (int)(dx * slide / d), my = (int)(dy * slide / d);
                // A slow slide cut to nothing on both axes still comes home, a
                // pixel at a time along the longer way.
                if (mx == 0 && my == 0) {
                    if (std::fabs(dx) >= std::fabs(dy))
                        mx = dx > 0 ? 1 : -1;
                    else
                        my = dy > 0 ? 1 : -1;
                }
                g.mX += mx;
                g.mY += my;
            }
            g.mSpeed = 0.0;
        }
        if (g.mSpeed != 0.0)
            g.mAngle = Wrapped(g.mAngle + g.mSpeed * step);
    }
}

// After the end only the panel still gets the moves, so the hovered gear and peg no longer change.
void MGGears::MouseMove(int x, int y)
{
    MGPanelMouseMove(mApp, x, y);
    if (mDone)
        return;
    mMoves++;
    if (mHeldGear >= 0) {
        Gear& held = mGears[mHeldGear];
        held.mX = x - held.mGrabX;
        held.mY = y - held.mGrabY;
    }
    mHoveredPeg = -1;
    // The loop runs to its end, so where pegs overlap the one with the highest index is hovered.
    // The gears below follow the same rule.
    for (int i = 0; i < mPegCount; i++)
        if (Distance(mPegs[i].mX, mPegs[i].mY, x, y) < mPegs[i].mRadius)
            mHoveredPeg = i;
    mHoveredGear = -1;
    for (int i = 0; i < mGearCount; i++) {
        const Gear& g = mGears[i];
        if (g.mInPlay && Distance(g.CentreX(), g.CentreY(), x, y) < g.mRadius)
            mHoveredGear = i;
    }
    mApp->SetCursor(mHoveredPeg >= 0 || mHoveredGear >= 0 ? CURSOR_HAND : CURSOR_POINTER);
}

// A press takes no gear; that is left to MouseUp and MouseDrag. It sets the move count to 0, from
// which MouseDrag tells how far the drag has gone.
void MGGears::MouseDown(int x, int y, int button, int clickCount)
{
    MainPanel* panel = mApp->mMainPanel;
    if (!(panel && panel->IsOverHud(x, y)))
        if (Quest* quest = MGCurrentQuest(mApp))
            quest->AddMessage("mg_gears_click");
    if (panel)
        panel->MouseDown(x, y, button, clickCount);
    if (!mDone)
        mMoves = 0;
}

// With an empty hand a release takes the hovered gear, and with a gear in the hand it sets it
// down. What is taken depends on the last MouseMove, not on the position given here.
void MGGears::MouseUp(int x, int y, int button, int clickCount)
{
    MGPanelMouseUp(mApp, x, y, button, clickCount);
    if (mDone)
        return;

    if (mHeldGear < 0) {
        if (mHoveredGear < 0 || mHoveredGear >= mGearCount || mGears[mHoveredGear].mKind != LOOSE)
            return;
        mHeldGear = mHoveredGear;
        // The taken gear goes to the end of the draw order so that it lies over the others: taking
        // gear 1 from the order 0, 1, 2, 3 leaves 0, 2, 3, 1.
        int at = 0;
        while (at < mGearCount - 1 && mDrawOrder[at] != mHeldGear)
            at++;
        for (; at < mGearCount - 1; at++)
            mDrawOrder[at] = mDrawOrder[at + 1];
        mDrawOrder[mGearCount - 1] = mHeldGear;
        Gear& held = mGears[mHeldGear];
        // The pointer's distance from the gear's corner is kept, so the gear does not jump when
        // MouseMove carries it.
        held.mGrabX = x - held.mX;
        held.mGrabY = y - held.mY;
        // The gear has to be off its peg before the links are worked out again, so that the gears
        // it drove stop at once.
        held.mOnPeg = false;
        held.mSpeed = 0.0;
        held.mAngle = 0.0;
        ForgetSetNote(held);
        UpdateConnections();
        UpdateSpeeds();
        return;
    }

    Gear& held = mGears[mHeldGear];
    for (int p = 0; p < mPegCount; p++) {
        const Peg& peg = mPegs[p];
        if (!(Distance(held.CentreX(), held.CentreY(), peg.mX, peg.mY) < peg.mRadius))
            continue;
        bool blocked = false;
        // The held gear does not block itself, as mOnPeg was cleared when it was taken. The start
        // and finish gears are on pegs from Prepare on and so count here.
        for (int i = 0; i < mGearCount && !blocked; i++)
            blocked = mGears[i].mOnPeg && Blocks(mGears[i], held, peg.mX, peg.mY, mRadiusDelta);
        if (blocked)
            continue;
        if (Quest* quest = MGCurrentQuest(mApp))
            quest->AddMessage("mg_gears_set");
        held.mOnPeg = true;
        AddSetNote(held);
        // The gear's centre is put on the peg's before the links are worked out, since they are
        // measured between centres.
        held.mX = peg.mX - held.mRadius;
        held.mY = peg.mY - held.mRadius;
        UpdateConnections();
        UpdateSpeeds();
        SyncAngles();
    }
    mHeldGear = -1;
}

// Lets a gear be dragged with the button down. With the thresholds 2 and 9 the hovered gear is
// taken while mMoves is 3 to 8, by the same MouseUp a click would use, and the real release then
// sets it down.
void MGGears::MouseDrag(int x, int y)
{
    if (!mDone && mHeldGear < 0 && mClickThreshold < mMoves && mMoves < mDragThreshold)
        MouseUp(x, y, 0, 0);
    MouseMove(x, y);
}

void MGGears::Draw(Graphics* g)
{
    for (int i = 0; i < mPegCount; i++) {
        const Peg& peg = mPegs[i];
        if (peg.mPicture)
            g->DrawImage(peg.mPicture, peg.mX - peg.mPicture->mWidth / 2, peg.mY - peg.mPicture->mHeight / 2);
    }
    // Going through mDrawOrder puts the gear taken last on top.
    for (int k = 0; k < mGearCount; k++) {
        const Gear& gear = mGears[mDrawOrder[k]];
        if (!gear.mInPlay || !gear.mPicture)
            continue;
        Transform transform;
        transform.Reset();
        // A standing gear is drawn unturned, whatever angle it still holds.
        if (gear.mSpeed != 0.0)
            transform.RotateDeg((float)gear.mAngle);
        transform.Translate((float)gear.CentreX(), (float)gear.CentreY());
        g->DrawImageTransformF(gear.mPicture, transform, 0.0f, 0.0f);
    }
    if (mApp->mMainPanel)
        mApp->mMainPanel->Draw(g);
}

} // namespace Lumo
