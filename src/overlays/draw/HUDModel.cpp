/*
 * Stores the status box's state and note; each setter emits changed once, after the new values are
 * in place.
 */
#include "overlays/draw/HUDModel.h"

namespace helm {

void HUDModel::setState(HUDState state) {
    state_ = std::move(state);
    emit changed();
}

void HUDModel::setNote(std::optional<std::string> note, NoteKind kind) {
    note_ = std::move(note);
    noteKind_ = kind;
    emit changed();
}

} // namespace helm
