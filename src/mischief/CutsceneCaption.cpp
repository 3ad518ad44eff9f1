/*
 * Copies the director's caption each late tick, if both references are set.
 */
#include "mischief/CutsceneCaption.h"

#include "platform/anim/PlayableDirector.h"
#include "platform/ui/Graphic.h"

void CutsceneCaption::LateUpdate() {
    if (!director || !label) return;
    label->text = director->caption();
}
