// Any bytes as the main script of a scene, loaded with the preprocessor and
// run by the frames of the quest: the runner with its jumps, subroutines,
// nested for_each runs, once blocks and loops; delayed statements coming due
// over short and long frames; the scene drawn onto a screen picture; and the
// player's clicks on the objects (which show a picture), a drag, a key and a
// right click between the frames. Error boxes are answered as
// FuzzScene::Answers says.
#include "support/FuzzScene.h"

namespace {

// The player's steps between the frames (see FuzzScene::Step): a click on
// each object and beside them, a drag from one object onto another, a key,
// and frames long enough for delays of up to a few thousand ticks.
const char kSteps[] = "c\x01" "f\0" "c\x02" "f\0" "d\0" "r\x03" "F\0" "m\x04" "D\x01" "m\x05" "f\0" "U\x02"
                      "f\0" "k" "H" "K\x48" "c\x95" "w\x06" "F\0" "d\0" "T\0" "x\0" "f\0" "d\0";
static_assert(sizeof kSteps % 2 == 1, "steps come in pairs");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzScene::Begin(data, size, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    for (size_t i = 0; i + 1 < sizeof kSteps; i += 2)
        FuzzScene::Step(kSteps[i], uint8_t(kSteps[i + 1]));
    return 0;
}
