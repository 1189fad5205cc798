// The book's page records from section "Pages" of config.xml, with each page's
// composed pictures. The game owns those pictures: pages that name the same
// file share one, and a reload frees each picture it replaced exactly once.
#include "game/GameApp.h"

#include "base/Common.h"
#include "game/config/ConfigKeys.h"
#include "game/config/ResourceIds.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"
#include "platform/user/win32_user.h"
#include "resources/XMLParser.h"

#include <algorithm>

namespace Lumo {

namespace {

// The picture file of a page, or null after the "not found" box.
DDImage* LoadPagePicture(GameApp& app, const std::string& file)
{
    DDImage* loaded = app.GetImage(file, true);
    if (!loaded)
        MessageBoxA(nullptr, FormatString("%s not found", file.c_str()).c_str(), "Pages error", MB_OK);
    return loaded;
}

// The loaded picture (taken over) on a clear picture of the page size (a blank
// page without one), with the edge of the pages underneath drawn over it for
// every page but the first. A picture of the page size already is that
// picture: drawing it over a clear one would only copy it.
DDImage* ComposePage(GameApp& app, DDImage* loaded, int width, int height, bool edge)
{
    DDImage* picture = loaded;
    if (!loaded || loaded->mWidth != width || loaded->mHeight != height) {
        picture = app.mDDInterface ? new DDImage(app.mDDInterface) : new DDImage();
        picture->Create(width, height);
        if (loaded) {
            Graphics(picture).DrawImage(loaded, 0, 0);
            delete loaded;
        }
    }
    if (edge && IMAGE_PAGES) {
        // Known opaque, the page takes the edge's runs of clear pixels whole.
        picture->UpdateAlphaFlags();
        Graphics(picture).DrawImage(IMAGE_PAGES, 0, 0);
    }
    return picture;
}

} // namespace

bool GameApp::ExtractPagesData()
{
    Log("Extracting pages data");
    mPageCount = 0;
    mReachablePageCount = 0;
    const int pageWidth = (int)mBookGeometry[0];
    const int faceHeight = (int)mBookGeometry[4];
    const int doneHeight = (int)mBookGeometry[3] + 56;
    const char* family = mDebugMode ? "Page" : "Story";

    // A picture an earlier page already made from the same file, or null.
    auto madeBefore = [this](int index, std::string PageRecord::*file, Image* PageRecord::*picture) -> Image* {
        for (int i = 0; i < index; i++)
            if (mPages[i].*file == mPages[index].*file)
                return mPages[i].*picture;
        return nullptr;
    };

    XMLElement element;
    while (mXMLParser && mXMLParser->NextElement(&element)) {
        if (element.mType != XMLElement::TYPE_START || element.mSection != "Pages")
            continue;
        int n = FamilyNumber(element.mValue, family, 1, kPageCapacity);
        if (n < 0)
            continue;
        int index = n - 1;
        if (index != mPageCount)
            MessageBoxA(nullptr, "Please keep pages in order", "Error reading pages", MB_OK);
        // Pages out of order still count, but the count never passes the table.
        if (mPageCount < kPageCapacity) {
            mPageCount++;
            mReachablePageCount++;
        }

        PageRecord& page = mPages[index];
        page.mFace = AttributeText(element, "face");
        page.mDoneFace = AttributeText(element, "done_face");
        page.mDir = AttributeText(element, "dir");
        page.mType = AttributeText(element, "type");

        page.mFaceImage = madeBefore(index, &PageRecord::mFace, &PageRecord::mFaceImage);
        if (!page.mFaceImage) {
            DDImage* loaded = LoadPagePicture(*this, page.mFace);
            // The contents page also keeps its picture as the file gives it.
            if (n == 2) {
                delete mSecondPageFace;
                mSecondPageFace = loaded ? CopyImage(loaded) : nullptr;
            }
            DDImage* face = ComposePage(*this, loaded, pageWidth, faceHeight, n > 1);
            face->Palettize();
            face->CreateSurface();
            face->DeleteNativeData();
            mPagePictures.push_back(face);
            page.mFaceImage = face;
        }

        if (page.mDoneFace.empty()) {
            page.mDoneImage = page.mFaceImage;
        } else {
            page.mDoneImage = madeBefore(index, &PageRecord::mDoneFace, &PageRecord::mDoneImage);
            if (!page.mDoneImage) {
                DDImage* done =
                    ComposePage(*this, LoadPagePicture(*this, page.mDoneFace), pageWidth, doneHeight, n > 1);
                mPagePictures.push_back(done);
                page.mDoneImage = done;
            }
        }

        page.mOpen = AttributeText(element, "open") == "true";
        mPageOpenDefaults[index] = page.mOpen;
        page.mDone = false;
        int32_t number = 0;
        StringToInt(AttributeText(element, "time"), &number);
        page.mTime = number;
        StringToInt(AttributeText(element, "items"), &number);
        page.mItems = number;
        page.mProgress2 = false;
        page.mProgress3 = false;
        page.mProgress4 = false;
    }
    ReleaseUnusedPagePictures();
    Log("Pages data extracted");
    return true;
}

void GameApp::ReleaseUnusedPagePictures()
{
    std::vector<Image*> kept;
    for (Image* picture : mPagePictures) {
        bool used = false;
        for (const PageRecord& page : mPages)
            used = used || page.mFaceImage == picture || page.mDoneImage == picture;
        if (used)
            kept.push_back(picture);
        else
            delete picture;
    }
    mPagePictures.swap(kept);
}

void GameApp::ReleaseConfigPictures()
{
    for (PageRecord& page : mPages) {
        page.mFaceImage = nullptr;
        page.mDoneImage = nullptr;
    }
    for (Image* picture : mPagePictures)
        delete picture;
    mPagePictures.clear();
    delete mSecondPageFace;
    mSecondPageFace = nullptr;
    for (DesktopItem& item : mDesktopItems) {
        delete item.mImage;
        item.mImage = nullptr;
    }
}

} // namespace Lumo
