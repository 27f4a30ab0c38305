#include "app/GazeFollow.h"

#include "app/CameraSwitch.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "gaze/Head.h"
#include "gaze/camera/GazeEngine.h"
#include "platform/MediaClock.h"
#include "platform/OnMain.h"

#include <utility>

namespace helm {

GazeFollow::GazeFollow(Services& services, Prefs& prefs, DeskKeeper& desk, CameraSwitch& camera,
                       FocusMoves& focus, bool noCamera)
    : prefs_(prefs),
      listening_(prefs.listen({PrefKey::speed}, [this] { picker_.settle = prefs_.settle(); })),
      desk_(desk), camera_(camera), focus_(focus), noCamera_(noCamera), services_(services) {
    connect(&camera_, &CameraSwitch::switched, &feed_, &FeedModel::setCameraOn);
    // Another setup's desk: the next frame may choose a screen at once. An edit of this one
    // moves no one's gaze: the picker keeps the screen it had.
    connect(&desk_, &DeskKeeper::setupSwitched, this, [this] { restartPicker(); });
    connect(&desk_, &DeskKeeper::edited, this, [this] { restartPicker(picker_.current); });
}

GazeFollow::~GazeFollow() {
    prefs_.unlisten(listening_);
}

// The engine reports on its camera queue; everything here runs on the main thread, so each
// report hops there.
void GazeFollow::wire() {
    GazeEngine& engine = camera_.gaze();
    std::weak_ptr<int> alive = alive_;
    engine.onFace = [this, alive](std::optional<Face> f) {
        onMain([this, alive, f] {
            if (alive.lock()) {
                faceSeen(f);
            }
        });
    };
    engine.onBrightness = [this, alive](double b) {
        onMain([this, alive, b] {
            if (alive.lock()) {
                brightness_ = b;
            }
        });
    };
    feed_.session = &engine;
    engine.onAngle = [this, alive](std::optional<Angle> head, std::optional<Angle> eye, double) {
        onMain([this, alive, head, eye] {
            if (alive.lock()) {
                saw(head, eye);
            }
        });
    };
    // The previews keep only the latest frame, and only while one shows.
    engine.subscribeFrames([frames = &feed_.frames](const Frame& frame) { frames->push(frame); });
}

void GazeFollow::saw(const std::optional<Angle>& head, const std::optional<Angle>& eye) {
    std::optional<Angle> g;
    if (head) {
        g = desk_.layout().gaze(*head, eye);
    }
    angle_ = g;
    const double t = services_.now();
    if (head) {
        lastFaceAt_ = t;
        toldNoFace_ = false;
    }
    // One taker per frame: a running calibration or check, else the picker.
    bool taken = false;
    emit frame(head, eye, g, t, taken);
    if (taken) {
        desk_.model().angle = g;
        desk_.model().head = headPos_;
        desk_.model().changed();
        return;
    }
    picker_.settle = prefs_.settle();
    if (followEyes_) {
        if (std::optional<std::string> id = picker_.update(g, desk_.layout(), t, headPos_)) {
            log("look " + *id + " yaw=" + format("%.1f", g ? g->yaw : 0.0));
            focus_.lookAt(*id, t, false);
        }
    }
    DeskModel& model = desk_.model();
    model.looking = picker_.current;
    model.angle = g;
    model.head = headPos_;
    model.atKeyboard = picker_.atKeyboard;
    model.changed();
    services_.refresh();
}

void GazeFollow::faceSeen(const std::optional<Face>& f) {
    face_ = f;
    feed_.setFace(f);
    if (f && f->confidence >= 0.5) {
        const V3 p = Head::position(f->box);
        headPos_ = headPos_ ? *headPos_ * 0.7 + p * 0.3 : p;
    }
    const std::optional<std::string> hint = f ? f->hint() : std::nullopt;
    if (!hint) {
        hint_.reset();
    } else if (!hint_ || hint_->text != *hint) {
        hint_ = Hint{*hint, mediaNow()};
    }
}

void GazeFollow::togglePause() {
    followEyes_ = !followEyes_;
    focus_.setPaused(!followEyes_);
    // Following needs the camera: one the user switched off comes back with it.
    if (followEyes_ && !camera_.switchedOn() && !noCamera_) {
        camera_.set(true, "you asked");
    }
    services_.note(followEyes_ ? "Helmvantor follows your eyes again."
                               : "Paused: keys and mouse stay where they are.");
    log(followEyes_ ? "resumed" : "paused");
}

void GazeFollow::pretend(const std::string& id) {
    picker_ = GazePicker(id);
    focus_.lookAt(id, mediaNow(), false);
    desk_.model().looking = id;
    desk_.model().changed();
    log("pretend look " + id);
}

} // namespace helm
