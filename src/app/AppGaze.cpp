// The camera engine's reports handed to the parts they concern, at launch.
#include "app/App.h"

namespace helm {

void App::wireGaze() {
    camera_->wire();
    record_->wire();
    gazeFollow_->wire();
}

} // namespace helm
