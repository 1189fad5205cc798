// Scene commands for pictures: backgrounds, images, answer buttons, fades,
// moves and drops, and the image cache's temporary entries.
#include "game/scenes/UCD.h"
#include "game/scenes/UCDCommandArgs.h"

#include "base/Common.h"
#include "game/config/ResourceIds.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Lumo {

namespace {

// The text the next lines of the script will type: from the first printable
// character at the read position up to the next command (a line break just
// before it left out), without one leading space.
std::string ComingText(const UCD& player)
{
    const std::string& script = player.mScript;
    // A negative read position counts as the start of the script.
    size_t start = player.mReadPos < 0 ? 0 : (size_t)player.mReadPos;
    // The cast keeps bytes above 127 from turning negative and being skipped as control
    // characters.
    while (start < script.size() && (unsigned char)script[start] < 32)
        start++;
    size_t end = script.find('[', start);
    if (end == std::string::npos) {
        // The length test keeps the look back inside the text. In "Hi\r\n[" the bracket is at 4
        // and '\r' at 2, so the text ends at 2 as "Hi".
        end = script.size();
    } else if (end >= start + 2 && script[end - 2] == '\r') {
        end -= 2;
    }
    std::string text = script.substr(start, end - start);
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    return text;
}

int TextHeight(const std::string& text, int width)
{
    Graphics g;
    g.SetFont(FONT_DEFAULT);
    return g.GetWordWrappedHeight(width, text, -1);
}

// Sets up a move along one axis. A time of 0 or less jumps to the target, which also avoids
// dividing by zero; otherwise the position stays and the speed is set: from 100 to 300 in time 50
// gives 200 / 50 * 10 = 40. The current place comes by value, so callers may pass the same field
// as the position to write.
void MoveAxis(double current, int target, double time, double* position, int* targetOut, double* speed)
{
    *targetOut = target;
    if (time <= 0.0) {
        *position = target;
        *speed = 0.0;
    } else {
        *speed = (target - current) / time * 10.0;
    }
}

} // namespace

namespace SceneCommands {

namespace {

// Farther than any screen reaches, and well inside an int.
constexpr double kFarthestPlace = 1000000.0;

// False, after a box naming the picture, when a place is beyond any screen.
bool PlaceWithinReach(UCD& player, const std::string& name, double x, double y)
{
    // Written as what is allowed, so a not-a-number is refused too. The casts of x and y to int in
    // AddBackground and AddImage rely on this range.
    if (x >= -kFarthestPlace && x <= kFarthestPlace && y >= -kFarthestPlace && y <= kFarthestPlace)
        return true;
    player.SceneError(FormatString("The image %s is placed at %g, %g; a place must be within %g of the screen.",
                                   name.c_str(), x, y, kFarthestPlace));
    return false;
}

} // namespace

void AddBackground(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 3);
    std::string name;
    SceneImage* slot = nullptr;
    if (!args.Name(1, &name))
        return;
    double x = args.Real(2);
    double y = args.Real(3);
    // The place is tested first, so a refused picture takes up no entry.
    if (!PlaceWithinReach(player, name, x, y) || !(slot = player.AddImage(name)))
        return;
    SceneImage& b = *slot;
    Image* image = player.GetImage(name);
    int width = args.Int(4);
    int height = args.Int(5);
    int imageHeight = 0;
    if (image) {
        // The picture is cut into a three-by-three grid, which is why the sums below work in
        // thirds of its height.
        image->mRows = 3;
        image->mCols = 3;
        imageHeight = image->GetHeight();
    }

    // The bubble's text layout is stored in the current speaker, so the speaker has to be chosen
    // before this command runs.
    SceneCharacter& speaker = Speaker(player);
    bool fitted = args.WordOr(6, "") == "auto";
    int bubbleHeight = height;
    int textHeight = 0;
    // With "auto" the height parameter serves as the side margin and the bubble grows with its
    // text. For x 100, y 50, width 300, height 20 and a picture 90 high, the text is 260 wide and
    // starts at 120, 80; if it measures 45 high, the bubble becomes 60 + 45 = 105.
    if (fitted) {
        speaker.mTextWidth = width - 2 * height;
        speaker.mTextX = (int)(height + x);
        speaker.mTextY = (int)(y + imageHeight / 3);
        // The coming line is measured from mReadPos, before any of it has been typed.
        textHeight = TextHeight(ComingText(player), speaker.mTextWidth);
        bubbleHeight = 2 * imageHeight / 3 + textHeight;
    }
    // The given x then means the right edge. In the example above the shift is 260 + 40 = 300, the
    // full width, and the text moves along with the bubble.
    if (args.WordOr(7, "") == "right") {
        int shift = speaker.mTextWidth + 2 * height;
        x -= shift;
        speaker.mTextX -= shift;
    }
    // Any eighth word other than "top" lifts the bubble, so that with "auto" the given y marks its
    // lower edge: 50 - 105 = -55. Without the word y stays the upper edge.
    if (args.Has(8) && args.WordOr(8, "") != "top") {
        int shift = 2 * imageHeight / 3 + (fitted ? textHeight : height);
        y -= shift;
        speaker.mTextY -= shift;
    }

    b.mImage = image;
    b.mName = name;
    b.mX = x;
    b.mY = y;
    b.mTargetX = (int)x;
    b.mTargetY = (int)y;
    b.mWidth = width;
    b.mHeight = bubbleHeight;
    b.mAlpha = 1.0;
    b.mTargetAlpha = 1.0;
    b.mWobblePeriod = 1000;
}

void AddImage(UCD& player, const std::string& text, double alpha)
{
    CommandArgs args(player, text, 3);
    std::string name;
    if (!args.Name(1, &name))
        return;
    double x = args.Real(2);
    double y = args.Real(3);
    int wobbleX = args.IntOr(4, 0);
    int wobbleY = args.IntOr(5, 0);
    int period = args.IntOr(6, 1000);
    if (!PlaceWithinReach(player, name, x, y))
        return;
    // A still image may have any period; it matters only once the image floats.
    if ((wobbleX != 0 || wobbleY != 0) && period <= 0) {
        player.SceneError(FormatString("The image %s floats with the period %d; it must be above 0.", name.c_str(), period));
        return;
    }
    SceneImage* slot = player.AddImage(name);
    if (!slot)
        return;
    SceneImage& m = *slot;
    m.mImage = player.GetImage(name);
    m.mName = name;
    m.mX = x;
    m.mY = y;
    m.mTargetX = (int)x;
    m.mTargetY = (int)y;
    m.mWobbleX = wobbleX;
    m.mWobbleY = wobbleY;
    m.mWobblePeriod = period;
    // Alpha and its target start equal, so nothing fades until Fade sets another target.
    m.mAlpha = alpha;
    m.mTargetAlpha = alpha;
}

void AddButton(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 3);
    std::string name;
    SceneButton* slot = nullptr;
    if (!args.Name(1, &name) || !(slot = player.AddButton(name)))
        return;
    SceneButton& b = *slot;
    b.mImage = player.GetImage(name);
    b.mX = args.Int(2);
    b.mY = args.Int(3);
    // Move finds a button by this answer, not by its picture's name.
    b.mAnswer = args.WordOr(4, "ok");
    b.mPressDX = args.IntOr(5, 1);
    b.mPressDY = args.IntOr(6, 1);
    // A button without a picture gets no size.
    b.mWidth = b.mImage ? b.mImage->GetWidth() : 0;
    b.mHeight = b.mImage ? b.mImage->GetHeight() : 0;
    b.mTargetX = b.mX;
    b.mTargetY = b.mY;
}

void Fade(UCD& player, const std::string& text)
{
    CommandArgs args(player, text, 4);
    std::string name;
    if (!args.Name(1, &name))
        return;
    double target = args.Real(2);
    double speed = args.Real(3);
    // Searches from the newest image back and stops at the first whose name contains the given
    // text, so "bob" also finds "bob_sad". Older matches keep their fade.
    for (int i = player.mImageCount - 1; i >= 0; i--) {
        SceneImage& m = player.mImages[i];
        if (m.mName.find(name) == std::string::npos)
            continue;
        m.mTargetAlpha = target;
        m.mFadeSpeed = speed;
        // When the typing doesn't wait, the fade doesn't either, and the alpha jumps to its
        // target.
        if (player.mFast || player.mTypeInterval == 0)
            m.mAlpha = target;
        return;
    }
    player.SceneError("Script called for a unidentified image, while seting a fade.");
}

void Move(UCD& player, const std::string& text, bool withY)
{
    // The form without y has a command word one character longer and one parameter fewer, so its
    // time stands at 3 instead of 4.
    CommandArgs args(player, text, withY ? 4 : 5);
    std::string name;
    if (!args.Name(1, &name))
        return;
    int x = args.Int(2);
    int y = withY ? args.Int(3) : 0;
    double time = args.Real(withY ? 4 : 3);

    // Every image whose name contains the text moves, whereas characters below must match the
    // whole name.
    for (int i = 0; i < player.mImageCount; i++) {
        SceneImage& m = player.mImages[i];
        if (m.mName.find(name) == std::string::npos)
            continue;
        MoveAxis(m.mX, x, time, &m.mX, &m.mTargetX, &m.mSpeedX);
        if (withY)
            MoveAxis(m.mY, y, time, &m.mY, &m.mTargetY, &m.mSpeedY);
    }
    for (int i = 0; i < player.mCharacterCount; i++) {
        SceneCharacter& c = player.mCharacters[i];
        if (c.mName != name)
            continue;
        MoveAxis(c.mX, x, time, &c.mX, &c.mTargetX, &c.mSpeedX);
        if (withY)
            MoveAxis(c.mY, y, time, &c.mY, &c.mTargetY, &c.mSpeedY);
    }
    // Buttons move only with the form that gives both x and y.
    if (!withY)
        return;
    for (int i = 0; i < player.mButtonCount; i++) {
        SceneButton& b = player.mButtons[i];
        if (b.mAnswer != name)
            continue;
        // Button places are whole numbers, so MoveAxis works on copies. They come back changed
        // only when the move is a jump.
        double bx = b.mX;
        double by = b.mY;
        MoveAxis(b.mX, x, time, &bx, &b.mTargetX, &b.mSpeedX);
        MoveAxis(b.mY, y, time, &by, &b.mTargetY, &b.mSpeedY);
        b.mX = (int)bx;
        b.mY = (int)by;
    }
}

void DropImages(UCD& player, const std::string& name)
{
    for (int i = 0; i < player.mImageCount; i++) {
        SceneImage& m = player.mImages[i];
        if (m.mName.find(name) == std::string::npos)
            continue;
        // Dropped images are parked at x 1000 rather than removed, so the entries and their order
        // stay. The wobble must go as well, since MarkWhatChanged redraws for as long as any image
        // floats.
        m.mX = 1000;
        m.mTargetX = 1000;
        m.mWobbleX = 0;
        m.mWobbleY = 0;
    }
}

void MarkTemporary(UCD& player, const std::string& name)
{
    bool found = false;
    // Matches the whole name, unlike the search in DropImages.
    for (int i = 0; i < player.mImageCacheCount; i++)
        if (player.mImageCache[i].mName == name) {
            player.mImageCache[i].mFlag = true;
            found = true;
        }
    if (!found)
        player.SceneError(FormatString("Error in [temp] command. No '%s' loaded", name.c_str()));
}

} // namespace SceneCommands

} // namespace Lumo
