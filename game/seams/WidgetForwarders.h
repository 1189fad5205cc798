// The one-line bodies that the covers and the mini-game widgets use as their
// own joining and leaving of the widget manager: the container's behaviour.
#pragma once

namespace Lumo {

class WidgetContainer;
class WidgetManager;

void WidgetAttachedForward(WidgetContainer* widget, WidgetManager* manager);
void WidgetDetachedForward(WidgetContainer* widget, WidgetManager* manager);

} // namespace Lumo
