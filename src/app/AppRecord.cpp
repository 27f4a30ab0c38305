// The application's side of the session recorder: what it asks of the other parts.
#include "app/App.h"

#include <utility>

namespace helm {

std::unique_ptr<SessionRecorder> App::makeRecording() {
    SessionRecorder::Hooks hooks;
    hooks.hideTargets = [this] { runs_->hideTargets(); };
    return std::make_unique<SessionRecorder>(*this, *desk_, *camera_, voice, overlays, *link_,
                                             simOnly_, std::move(hooks));
}

} // namespace helm
