// Any bytes as lines: each line is a statement run as program code runs one
// (motion, drawing, hit areas, holds, hints...) on a scene whose objects show a
// picture, except a line starting with '~', whose bytes after it are the
// player's and the clock's steps in pairs (see FuzzScene::Step: frames of
// several lengths, draws onto a screen picture, clicks, drags, keys). The
// scene's main script answers clicks, uses, timers and keys, so the frames'
// runs have work. Three frames and a draw end every input. Error boxes are
// answered as FuzzScene::Answers says.
#include "support/FuzzScene.h"

namespace {

const char kGame[] = "[if pic_is_clicked and not_pic_taken][note pic_taken][pick_up pic][endif]\n"
                     "[if twin_is_clicked][fade_out twin 20][post faded][endif]\n"
                     "[if turned_is_rclicked][spin turned 3][endif]\n"
                     "[if pic_on_box][deinvent pic][hide pic][inc_counter score][endif]\n"
                     "[if strip_is_clicked][show_hint][endif]\n"
                     "[if tick_time_out][timer tick 5][delay 3 post later][endif]\n"
                     "[if H_pressed][show_hint_clicked][endif]\n"
                     "[if mouse_down][post pressed][endif]\n";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzScene::Begin(data, size, kGame))
        return 0;
    FuzzQuest::World& world = FuzzQuest::Get();
    Lumo::Quest& quest = *world.mQuest;
    size_t start = 0;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i] != '\n')
            continue;
        std::string line(reinterpret_cast<const char*>(data) + start, i - start);
        start = i + 1;
        if (!line.empty() && line[0] == '~') {
            for (size_t k = 1; k + 1 < line.size(); k += 2)
                FuzzScene::Step(line[k], uint8_t(line[k + 1]));
            continue;
        }
        world.mQuest->mBudget = FuzzScene::kBudget;
        quest.mRunnerCall = false;
        quest.Execute(line);
        quest.mJumpPosition = -1;
        FuzzScene::Check(world);
    }
    FuzzScene::Step('f', 0);
    FuzzScene::Step('F', 0);
    FuzzScene::Step('f', 0);
    FuzzScene::Step('d', 0);
    return 0;
}
