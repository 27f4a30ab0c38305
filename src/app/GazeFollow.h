#pragma once

#include "app/Services.h"
#include "desk/Angle.h"
#include "desk/Prefs.h"
#include "desk/V3.h"
#include "gaze/Face.h"
#include "gaze/GazePicker.h"
#include "gaze/feed/FeedModel.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>

namespace helm {

class CameraSwitch;
class DeskKeeper;
class FocusMoves;

// Following the user's eyes, frame by frame: the head and eye angles mixed into where they
// look, the picker that settles on a screen and asks for focus there, the face the camera reads
// (its position, its hint, the previews' feed) and the user's pause. Every frame is told as a
// signal first: a running calibration or accuracy check takes it instead of the picker. Main
// thread only.
class GazeFollow : public QObject {
    Q_OBJECT

public:
    // A hint of the face reading and since when it has been given.
    struct Hint {
        std::string text;
        double at = 0;
    };

    // noCamera: the camera was left off from the command line; resuming does not turn it on.
    // The picker's settle time follows the preference.
    GazeFollow(Services& services, Prefs& prefs, DeskKeeper& desk, CameraSwitch& camera,
               FocusMoves& focus, bool noCamera);
    ~GazeFollow() override;

    GazeFollow(const GazeFollow&) = delete;
    GazeFollow& operator=(const GazeFollow&) = delete;

    // faceSeen and then saw are called once for every frame the camera reads.
    void saw(const std::optional<Angle>& head, const std::optional<Angle>& eye);
    void faceSeen(const std::optional<Face>& face);
    // Takes the camera engine's faces, brightness, angles and frames; at launch, once the
    // camera is wired.
    void wire();

    // The user's pause: the picker no longer moves focus, and the camera comes back on resume.
    void togglePause();
    bool followEyes() const { return followEyes_; }
    // Follows or not without a word; the caller sees to the focus state machine.
    void setFollowEyes(bool on) { followEyes_ = on; }
    // The test port's look: treats id as the picker's choice.
    void pretend(const std::string& id);

    const GazePicker& picker() const { return picker_; }
    // A fresh picker holding `keep`: none lets the next frame choose a screen at once.
    void restartPicker(std::optional<std::string> keep = std::nullopt) {
        picker_ = GazePicker(std::move(keep));
    }
    // Where the user looks, from the last frame; none when it showed no head.
    const std::optional<Angle>& angle() const { return angle_; }
    // The picture's brightness, 0 to 1.
    double brightness() const { return brightness_; }
    const std::optional<Face>& face() const { return face_; }
    // The head's position, smoothed over confident faces; never cleared once known.
    const std::optional<V3>& headPos() const { return headPos_; }
    const std::optional<Hint>& hint() const { return hint_; }
    // When a head was last seen, on the clock of frames.
    double lastFaceAt() const { return lastFaceAt_; }
    // The run told the user it cannot see them; a face seen lets it tell again.
    bool toldNoFace() const { return toldNoFace_; }
    void markNoFaceTold() { toldNoFace_ = true; }
    // What every camera preview shows.
    FeedModel& feed() { return feed_; }
    const FeedModel& feed() const { return feed_; }

    // Test seams: the picker, the angle, the last sight of a face and the brightness, arranged
    // without frames.
    GazePicker& pickerForTest() { return picker_; }
    std::optional<Angle>& angleForTest() { return angle_; }
    double& lastFaceAtForTest() { return lastFaceAt_; }
    double& brightnessForTest() { return brightness_; }

signals:
    // A frame, at that time, with or without a head: its raw head and eye angles and where
    // they look. A running calibration or check sets taken: the picker leaves it, and the
    // status is left alone frame by frame.
    void frame(const std::optional<helm::Angle>& head, const std::optional<helm::Angle>& eye,
               const std::optional<helm::Angle>& gaze, double at, bool& taken);

private:
    Prefs& prefs_;
    Prefs::Token listening_;
    DeskKeeper& desk_;
    CameraSwitch& camera_;
    FocusMoves& focus_;
    const bool noCamera_;
    Services& services_;

    GazePicker picker_;
    bool followEyes_ = true;
    std::optional<Angle> angle_;
    double brightness_ = 0.5;
    double lastFaceAt_ = 0;
    bool toldNoFace_ = false;
    std::optional<V3> headPos_;
    std::optional<Hint> hint_;
    std::optional<Face> face_;
    FeedModel feed_;

    // The engine's reports hop to the main thread holding this weakly, so a frame that arrives
    // after the part is gone is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace helm
