#include "game/book/Page.h"

#include "game/GameApp.h"
#include "game/ResourceIds.h"
#include "graphics/DDImage.h"
#include "graphics/Graphics.h"

namespace Lumo {

Page::Page(GameApp* app) : mApp(app) {}

Page::~Page()
{
    delete mWorkImage;
}

void Page::PrepareImages()
{
    delete mWorkImage;
    mWorkImage = new DDImage(mApp->mDDInterface);
    mWorkImage->Create(767, 588);
    if (IMAGE_POST_CONT) {
        Graphics g(mWorkImage);
        const GameConfig& config = mApp->mConfig;
        g.DrawImage(IMAGE_POST_CONT, config.ContentsX - config.BoardX, config.ContentsY - config.BoardY);
    }
    mMenuTime = 0.0f;
}

} // namespace Lumo
