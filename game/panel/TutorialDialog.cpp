#include "game/panel/TutorialDialog.h"

#include "game/ResourceIds.h"

namespace Lumo {

TutorialDialog::TutorialDialog(GameApp* app) : mApp(app)
{
    mVisible = false;
    mClip = false;
    mTextFont = FONT_MAIN18;
    mCaptionFont = FONT_MAIN22;
    mCheckImage = IMAGE_CHECKBOX;
}

} // namespace Lumo
