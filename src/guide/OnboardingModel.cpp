/*
 * Holds the set-up guide's state for its views: every setter funnels through store, which assigns
 * and emits changed() once, so a batch of pushes from the application reaches the view as several
 * signals that it folds into one sync. setStep and setMuted store first and then run their hook,
 * so the hook reads the new value. stepDone judges each step from the stored fields and the
 * screens hook. The model owns a FeedModel that feed points at until the application reassigns
 * feed.
 */
#include "guide/OnboardingModel.h"

#include "gaze/feed/FeedModel.h"
#include "link/Wire.h"

#include <QSysInfo>

#include <algorithm>
#include <utility>

namespace helm {

const std::array<const char*, 7> OnboardingModel::steps = {
    "Welcome", "Camera", "Keyboard", "Connect PC", "Calibrate", "Fine-tune", "Done"};

namespace {

std::string hostOrDefault() {
    std::string name = QSysInfo::machineHostName().toStdString();
    return name.empty() ? "this computer" : name;
}

} // namespace

// Members initialise in declaration order, and the public feed comes before the private ownFeed_,
// so feed cannot be taken from ownFeed_ here. It is set in the body instead. Each model draws its
// own pair code from Wire::newPairCode.
OnboardingModel::OnboardingModel(std::string localName)
    : ownFeed_(std::make_unique<FeedModel>()),
      localName_(localName.empty() ? hostOrDefault() : std::move(localName)),
      code_(Wire::newPairCode()) {
    feed = ownFeed_.get();
}

OnboardingModel::~OnboardingModel() = default;

void OnboardingModel::setStep(int step) {
    // Storing first means onEnter, and anything it reads back through step(), sees the new step.
    // The hook runs even when the step is unchanged.
    store(step_, step);
    onEnter(step_);
}

void OnboardingModel::setMuted(bool muted) {
    store(muted_, muted);
    onMute(muted_);
}

void OnboardingModel::setCamera(Camera camera) {
    store(camera_, camera);
}
void OnboardingModel::setCameraNote(std::optional<std::string> note) {
    store(cameraNote_, std::move(note));
}
void OnboardingModel::setAccessOK(bool ok) {
    store(accessOK_, ok);
}
void OnboardingModel::setTailscaleIP(std::optional<std::string> ip) {
    store(tailscaleIP_, std::move(ip));
}
void OnboardingModel::setNetworkIP(std::optional<std::string> ip) {
    store(networkIP_, std::move(ip));
}
void OnboardingModel::setTargetID(std::optional<std::string> id) {
    store(targetID_, std::move(id));
}
void OnboardingModel::setFirstSwitch(std::optional<std::string> computerName) {
    store(firstSwitch_, std::move(computerName));
}
void OnboardingModel::setLocalName(std::string name) {
    store(localName_, std::move(name));
}
void OnboardingModel::setCode(std::string code) {
    store(code_, std::move(code));
}
void OnboardingModel::setAgents(std::vector<std::string> names) {
    // Example: agents_ {A,B} and names {B,C}. A is not in names and not yet in gone_, so it is
    // appended. The lookup in gone_ keeps a PC that leaves twice from being listed twice.
    for (const std::string& was : agents_) {
        if (std::ranges::find(names, was) == names.end() &&
            std::ranges::find(gone_, was) == gone_.end()) {
            gone_.push_back(was);
        }
    }
    // This runs after the loop, so a PC gone earlier that shows up again in names drops off gone_,
    // C included.
    std::erase_if(gone_, [&names](const std::string& n) {
        return std::ranges::find(names, n) != names.end();
    });
    // gone_ is changed directly without emitting, so this single store's changed() covers both
    // lists.
    store(agents_, std::move(names));
}
void OnboardingModel::setFace(std::optional<std::string> text) {
    store(face_, std::move(text));
}
void OnboardingModel::setAngle(std::optional<Angle> angle) {
    store(angle_, angle);
}
void OnboardingModel::setCalibrating(bool on) {
    store(calibrating_, on);
}
void OnboardingModel::setInstruction(std::optional<std::string> text) {
    store(instruction_, std::move(text));
}
void OnboardingModel::setProgress(double progress) {
    store(progress_, progress);
}
void OnboardingModel::setDone(bool done) {
    store(done_, done);
}
void OnboardingModel::setCheckResult(std::optional<std::string> text) {
    store(checkResult_, std::move(text));
}
void OnboardingModel::setRunProblem(std::optional<std::string> text) {
    store(runProblem_, std::move(text));
}
void OnboardingModel::setPairCheck(std::optional<PairCheck> check) {
    store(pairCheck_, std::move(check));
}

void OnboardingModel::setPairNote(std::optional<std::string> note) {
    store(pairNote_, std::move(note));
}
void OnboardingModel::setPairing(std::optional<Pairing> pairing) {
    store(pairing_, std::move(pairing));
}
void OnboardingModel::setKeysProblem(std::optional<std::string> text) {
    store(keysProblem_, std::move(text));
}

bool OnboardingModel::stepDone() const {
    return stepDone(step_);
}

// Any step outside 1 to 4, negative ones included, counts as done.
bool OnboardingModel::stepDone(int step) const {
    switch (step) {
    case 1:
        return camera_ == Camera::allowed;
    case 2:
        // Passing on input takes the display server's extensions, not a permission the user
        // could grant here: without them the guide goes on, keys and mouse staying here.
        return true;
    case 3:
        return !agents_.empty();
    case 4: {
        // A running calibration first, then no screens, then the first unlearned screen.
        if (calibrating_) {
            return false;
        }
        // This calls the hook each time. Its default yields no screens, so step 4 stays undone
        // until the application fills screens with at least one screen.
        const std::vector<Screen> all = screens();
        if (all.empty()) {
            return false;
        }
        for (const Screen& s : all) {
            if (!s.learned) {
                return false;
            }
        }
        return true;
    }
    default:
        return true;
    }
}

void OnboardingModel::screensChanged() {
    // Nothing is stored, so this emits directly to make the view sync and read screens() again.
    emit changed();
}

} // namespace helm
