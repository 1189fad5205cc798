#include "quest/expr/KeLoEvaluator.h"

namespace Lumo {

KeLoEvaluator::KeLoEvaluator() {}

void KeLoEvaluator::Reset(Quest* quest)
{
    mQuest = quest;
}

std::string KeLoEvaluator::ToPostfix(const std::string& text)
{
    return text;
}

float KeLoEvaluator::Evaluate(const std::string&)
{
    return 0.0f;
}

} // namespace Lumo
