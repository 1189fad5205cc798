// The pictures the book menu shows that depend on the player: the name on the
// menu page and on the profile button, and the chapter titles of the contents
// page; and the count of the pages the book can reach.
#include "game/GameApp.h"
#include "game/book/Page.h"

#include "game/config/ResourceIds.h"
#include "graphics/DDImage.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

namespace {

const char kProfileButtonFile[] = "images\\interface\\btn_profile";
const int kProfileButtonCels = 8;

DDImage* NewImage(GameApp& app, int width, int height)
{
    DDImage* image = app.mDDInterface ? new DDImage(app.mDDInterface) : new DDImage();
    image->Create(std::max(width, 0), std::max(height, 0));
    return image;
}

// One more than the index of the last open page; 0 when none is.
void CountReachablePages(GameApp& app)
{
    int count = 0;
    for (int i = 0; i < std::clamp(app.mPageCount, 0, kPageCapacity); i++)
        if (app.mPages[i].mOpen)
            count = i + 1;
    app.mReachablePageCount = count;
}

// The title in its page's colour with the done tick, its text below; the
// height of both becomes the title's click area.
void DrawTitle(GameApp& app, Graphics& g, TitleRecord& title)
{
    const GameConfig& c = app.mConfig;
    const PageRecord* page = title.mPage >= 0 && title.mPage < kPageCapacity ? &app.mPages[title.mPage] : nullptr;
    const bool open = page && page->mOpen;
    g.SetColor(open ? Color(c.opr, c.opg, c.opb) : Color(c.cpr, c.cpg, c.cpb));
    if (page && page->mDone && IMAGE_CHECK)
        g.DrawImage(IMAGE_CHECK, title.mX + c.chdx, title.mY + c.chdy);
    g.SetFont(FONT_SMALL_BOLD);
    g.DrawStringWordWrapped(title.mTitle, title.mX, title.mY, title.mW, title.mIl);
    g.SetFont(FONT_SMALL);
    g.DrawStringWordWrapped(title.mText, title.mX, title.mY + title.mIl, title.mW, title.mIL);
    title.mHeight = g.GetWordWrappedHeight(title.mW, title.mText, title.mIL) + title.mIl;
}

// The contents picture, when the book has a contents page.
Image* ContentsPicture(GameApp& app)
{
    return app.mPageCount > 1 ? app.mPages[1].mFaceImage : nullptr;
}

} // namespace

void GameApp::BuildProfileButton(const std::string& name)
{
    const GameConfig& c = mConfig;
    std::unique_ptr<DDImage> nameImage(NewImage(*this, (int)std::lround(c.PNW), (int)std::lround(c.PNH)));
    if (FONT_DEFAULT) {
        Graphics g(nameImage.get());
        g.SetFont(FONT_DEFAULT);
        g.SetColor(Color(c.PNCR, c.PNCG, c.PNCB));
        int x = (int)std::lround(c.PNW * 0.5 - FONT_DEFAULT->StringWidth(name) * 0.5);
        int y = (int)std::lround(c.PNH * 0.5 - FONT_DEFAULT->GetHeight() * 0.5) + FONT_DEFAULT->GetAscent();
        g.DrawString(name, x, y);
    }

    // The menu page from its file again, so that an earlier name goes.
    if (mPageCount > 0 && mPages[0].mFaceImage) {
        Image* page = mPages[0].mFaceImage;
        Graphics g(page);
        g.ClearRect(0, 0, page->mWidth, page->mHeight);
        if (DDImage* clean = GetImage(mPages[0].mFace, true)) {
            g.DrawImage(clean, 0, 0);
            delete clean;
        }
        g.DrawImageRotated(nameImage.get(), (int)std::lround(c.PNX), (int)std::lround(c.PNY), c.PNR);
    }

    // The book shows these pictures: its next pass draws them anew.
    if (mPage)
        mPage->MarkDirty();

    // Every cel of the button's hover animation shows the name where the page does.
    DDImage* button = GetImage(kProfileButtonFile, true);
    if (!button)
        return;
    button->mCols = kProfileButtonCels;
    button->mRows = 1;
    Graphics g(button);
    const int celWidth = button->GetCelWidth();
    for (int cel = 0; cel < kProfileButtonCels; cel++)
        g.DrawImageRotated(nameImage.get(), (float)(cel * celWidth + c.PNX - c.ProfileX), (float)(c.PNY - c.ProfileY),
                           c.PNR);
    // The picture this replaces is the resource manager's or an earlier one of
    // ours; the book's profile button holds it while it is shown, so it goes
    // only once the button holds the new one.
    IMAGE_BUT_PROFILE = button;
    if (mPage)
        mPage->HoldMenuPictures();
    mProfileButtonImage.reset(button);
}

void GameApp::RedrawContentsPage()
{
    CountReachablePages(*this);
    if (!mDebugMode)
        return;
    Log("Redrawing contents page");
    Graphics g(ContentsPicture(*this));
    if (mSecondPageFace)
        g.DrawImage(mSecondPageFace, 0, 0);
    for (int i = 0; i < std::clamp(mTitleCount, 0, kTitleCapacity); i++)
        DrawTitle(*this, g, mTitles[i]);
    Log("Redrawing contents page done");
    // The book shows these pictures: its next pass draws them anew.
    if (mPage)
        mPage->MarkDirty();
}

void GameApp::RedrawContentsPageLight(int page)
{
    if (!mDebugMode)
        return;
    Log("Redrawing contents page ligth");
    Graphics g(ContentsPicture(*this));
    for (int i = 0; i < std::clamp(mTitleCount, 0, kTitleCapacity); i++)
        if (mTitles[i].mPage == page)
            DrawTitle(*this, g, mTitles[i]);
    CountReachablePages(*this);
    Log("Redrawing light contents page done");
    // The book shows these pictures: its next pass draws them anew.
    if (mPage)
        mPage->MarkDirty();
}

} // namespace Lumo
