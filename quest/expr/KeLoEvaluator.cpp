#include "quest/expr/KeLoEvaluator.h"

namespace Lumo {

KeLoEvaluator::KeLoEvaluator() {}

void KeLoEvaluator::Reset(Quest* quest)
{
    mQuest = quest;
}

float KeLoEvaluator::Evaluate(const std::string&)
{
    return 0.0f;
}

} // namespace Lumo
