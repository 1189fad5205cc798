// Dialog management: the open dialogs by id, their placement and modal layers.
#include "app/LumoAppBase.h"

#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Lumo {


Dialog* LumoAppBase::MakeDialog(int id, bool modal, const std::string& header, const std::string& lines,
                                const std::string& footer, int buttonMode)
{
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

void LumoAppBase::AddDialog(int id, Dialog* dialog)
{
    // Adding the dialog that is already open under the id changes nothing
    // (closing it first would hand it to deletion).
    if (dialog != nullptr && GetDialog(id) == dialog)
        return;
    CloseDialog(id);
    if (!dialog)
        return;
    if (dialog->mWidth == 0) {
        int w = mWidth / 2;
        int h = dialog->GetPreferredHeight(w);
        dialog->Resize((mWidth - w) / 2, mHeight / 5, w, h);
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->PushModalLayer(dialog);
        ModalLayerOpened();
    }
}

void LumoAppBase::AddDialog(Dialog* dialog)
{
    if (dialog)
        AddDialog(dialog->mDialogId, dialog);
}

bool LumoAppBase::CloseDialog(Dialog* dialog)
{
    return dialog != nullptr && CloseDialog(dialog->mDialogId);
}

bool LumoAppBase::CloseDialog(int id, bool removeWidget, bool deleteWidget)
{
    auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    Dialog* dialog = it->second;
    mDialogList.remove(dialog);
    mDialogMap.erase(it);
    if (removeWidget || deleteWidget)
        mWidgetManager->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        ModalLayerClosed();
        mWidgetManager->PopModalLayer(dialog);
    }
    if (deleteWidget)
        DeleteWidgetLater(dialog);
    return true;
}

void LumoAppBase::DeleteWidgetsHandedOver()
{
    for (auto& entry : mWidgetsToDelete)
        delete entry.second;
    mWidgetsToDelete.clear();
}

void LumoAppBase::DeleteAllDialogs()
{
    std::list<Dialog*> dialogs;
    dialogs.swap(mDialogList);
    mDialogMap.clear();
    for (Dialog* dialog : dialogs) {
        if (mWidgetManager)
            mWidgetManager->RemoveWidget(dialog);
        // A dialog closed for deletion earlier is no longer listed here.
        delete dialog;
    }
}


Dialog* LumoAppBase::OpenDialog(int id, bool modal, const std::string& header, const std::string& lines,
                                const std::string& footer, int buttonMode)
{
    CloseDialog(id);
    Dialog* dialog = MakeDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* LumoAppBase::GetDialog(int id)
{
    auto it = mDialogMap.find(id);
    return it != mDialogMap.end() ? it->second : nullptr;
}

bool LumoAppBase::CloseDialog(int id)
{
    return CloseDialog(id, true, true);
}

int LumoAppBase::CountDialogs()
{
    return (int)mDialogMap.size();
}

// Button 1000 (yes, OK, the footer button) of dialog d reaches the game as
// button d + 2000, button 1001 (no, cancel) as d + 3000.
void LumoAppBase::DialogButtonPress(int dialogId, int buttonId)
{
    if (buttonId == 1000)
        ButtonPress(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonPress(dialogId + 3000);
}

void LumoAppBase::DialogButtonClicked(int dialogId, int buttonId)
{
    if (buttonId == 1000)
        ButtonClicked(dialogId + 2000);
    else if (buttonId == 1001)
        ButtonClicked(dialogId + 3000);
}

} // namespace Lumo
