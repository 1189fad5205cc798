/*
 * Passes a mini-game's joining and leaving of the widget manager on to the shared forwarding
 * functions.
 */
#include "game/seams/MiniGameWidget.h"

#include "game/seams/WidgetForwarders.h"

namespace Lumo {

void MiniGameWidget::AttachedToManager(WidgetManager* manager)
{
    WidgetAttachedForward(this, manager);
}

void MiniGameWidget::DetachedFromManager(WidgetManager* manager)
{
    WidgetDetachedForward(this, manager);
}

} // namespace Lumo
