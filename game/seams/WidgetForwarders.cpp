/*
 * Calls the container's own joining and leaving code by qualified name, which bypasses virtual
 * dispatch and so any override.
 */
#include "game/seams/WidgetForwarders.h"

#include "widgets/WidgetContainer.h"

namespace Lumo {

void WidgetAttachedForward(WidgetContainer* widget, WidgetManager* manager)
{
    widget->WidgetContainer::AttachedToManager(manager);
}

void WidgetDetachedForward(WidgetContainer* widget, WidgetManager* manager)
{
    widget->WidgetContainer::DetachedFromManager(manager);
}

} // namespace Lumo
