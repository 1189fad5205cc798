#include "game/scenes/UCD.h"

#include "game/GameApp.h"

namespace Lumo {

UCD::UCD(GameApp* app) : mApp(app) {}

UCD::~UCD() {}

uint32_t UCD::Now() const
{
    return mApp ? (uint32_t)mApp->mUpdateCount * (uint32_t)mApp->mUpdateInterval : 0u;
}

void UCD::PlayScene(const std::string& name)
{
    mSceneName = name;
    LoadScene("|file|" + name);
}

void UCD::LoadScene(const std::string&) {}
void UCD::StartScript(const std::string&) {}
void UCD::Log(const std::string&) {}
Image* UCD::GetImage(const std::string&) { return nullptr; }
Image* UCD::LoadImage(const std::string&) { return nullptr; }
void UCD::PurgeTempImages() {}
void UCD::UpdateF(float) {}
void UCD::Draw(Graphics*) {}
void UCD::DrawCharacters(Graphics*) {}
void UCD::DrawCharacterBody(int, bool, Graphics*) {}
void UCD::DrawCharacterMoods(int, Graphics*, bool) {}
void UCD::MouseMove(int, int) {}
void UCD::MouseDown(int, int, int, int) {}
void UCD::MouseUp(int, int, int, int) {}
void UCD::MouseDrag(int, int) {}
SceneImage* UCD::AddImage(const std::string&) { return nullptr; }
SceneButton* UCD::AddButton(const std::string&) { return nullptr; }
SceneCharacter* UCD::AddCharacter(const std::string&) { return nullptr; }
SceneMood* UCD::AddMood(SceneCharacter&, const std::string&) { return nullptr; }
void UCD::SceneError(const std::string&) {}
int UCD::BodyWidth(const SceneCharacter&) const { return 0; }
void UCD::PutOffScreen(SceneCharacter&, bool) {}

} // namespace Lumo
