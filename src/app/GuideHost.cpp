#include "app/GuideHost.h"

#include "app/CalibrationRuns.h"
#include "app/CameraSwitch.h"
#include "app/DeskKeeper.h"
#include "app/GazeFollow.h"
#include "app/GuideWindow.h"
#include "app/HostName.h"
#include "app/InputCapture.h"
#include "app/Log.h"
#include "app/PcLink.h"
#include "desk/Defaults.h"
#include "desk/PCName.h"
#include "gaze/camera/GazeEngine.h"
#include "guide/GuideText.h"
#include "guide/Voice.h"
#include "link/Hub.h"
#include "link/Wire.h"
#include "overlays/panels/LocalOverlays.h"
#include "platform/NetAddresses.h"
#include "platform/Platform.h"
#include "platform/linux/CameraNodes.h"

#include <QTimer>

#include <chrono>
#include <utility>

namespace helm {

GuideHost::GuideHost(Defaults& d, Platform& platform, Voice& voice, LocalOverlays& overlays,
                     DeskKeeper& desk, PcLink& link, CameraSwitch& camera, GazeFollow& gaze,
                     InputCapture& input, CalibrationRuns& runs, bool simOnly)
    : d_(d), platform_(platform), voice_(voice), overlays_(overlays), desk_(desk), link_(link),
      camera_(camera), gaze_(gaze), input_(input), runs_(runs), simOnly_(simOnly),
      model_(hostName(listedNameFallback)) {
    connect(&link, &PcLink::pairConfirm, this, &GuideHost::confirm);
    connect(&link, &PcLink::paired, this, &GuideHost::paired);
    connect(&link, &PcLink::pairLeft, this, &GuideHost::pairLeft);
    connect(&link, &PcLink::pairUnsaved, this, &GuideHost::pairUnsaved);
    connect(&link, &PcLink::codeSpent, this, &GuideHost::codeSpent);
    connect(&link, &PcLink::keysIn, this, &GuideHost::keysIn);
}

GuideHost::~GuideHost() = default;

void GuideHost::setUp() {
    model_.feed = &gaze_.feed();
    model_.screens = [this] { return desk_.layout().screens; };
    model_.onEnter = [this](int step) {
        model_.setPairing(std::nullopt); // a page entered anew offers a code again
        offerPairCode();
        if (step != 4 && runs_.calibrator()) {
            runs_.stopCalibration();
        }
        refresh();
    };
    model_.onAllowCamera = [this] {
        // Nothing to ask on Linux; the camera starts on the next turn of the event loop, as the
        // answer to a question would arrive.
        QTimer::singleShot(0, timer_.get(), [this] {
            camera_.set(true, "setup");
            refresh();
        });
    };
    model_.onOpenAccess = [this] { input_.askAccess(); };
    model_.onNewCode = [this] {
        model_.setPairing(std::nullopt);
        model_.setCode(Wire::newPairCode());
        offerPairCode();
    };
    model_.onStartLook = [this] { startCalibration(false); };
    model_.onStopLook = [this] { stopCalibration(); };
    model_.onStartPrecise = [this] { startCalibration(true); };
    model_.onPortrait = [this](const std::string& id, bool portrait) {
        Layout copy = desk_.layout();
        for (Screen& s : copy.screens) {
            if (s.id == id) {
                s.portrait = portrait;
                break;
            }
        }
        desk_.setLayout(std::move(copy));
        log("screen " + id + " portrait=" + (portrait ? "true" : "false"));
    };
    model_.onMute = [this](bool muted) { voice_.muted = muted || simOnly_; };
    model_.onIdentify = [this] { link_.identify(); };
    model_.onPairAnswer = [this](bool ok) {
        if (ok && model_.pairCheck()) {
            // Said until the PC is paired, or the page says why not.
            model_.setPairing(OnboardingModel::Pairing{model_.pairCheck()->pc, false});
        }
        link_.confirmPairing(ok);
    };
    model_.onFinish = [this] {
        d_.set("onboarded", true);
        link_.setPairCode(std::nullopt);
        if (window_) {
            window_->close();
        }
    };

    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(std::chrono::milliseconds(500));
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { tick(); });
    timer_->start();
}

QWidget* GuideHost::window() const {
    return window_.get();
}

void GuideHost::open() {
    if (!window_) {
        std::unique_ptr<QWidget> view = makeView ? makeView(model_, desk_.model()) : nullptr;
        window_ = std::make_unique<GuideWindow>(std::move(view));
        // A hidden guide never leaves pairing open; reopening on the connect page offers the
        // code again through onEnter.
        window_->onHidden = [this] {
            if (link_.hubMade()) {
                link_.setPairCode(std::nullopt);
            }
        };
    }
    refresh();
    model_.onEnter(model_.step());
    window_->activate();
}

std::string GuideHost::showForAnotherStart() {
    const bool onboarded = d_.boolean("onboarded").value_or(false);
    if (onboarded) {
        emit settingsAsked();
    } else {
        open();
    }
    const std::string what = onboarded ? "settings" : "guide";
    log("another start: " + what + " shown");
    return what;
}

void GuideHost::tick() {
    if (window_ && window_->isVisible()) {
        refresh();
    }
}

void GuideHost::refresh() {
    const GazeEngine* engine = camera_.madeGaze();
    const bool available = engine && engine->available();
    std::vector<CameraNode> nodes;
    if (cameraNodes) {
        nodes = cameraNodes();
    } else {
        for (const auto& [path, error] : cameraOpenErrors()) {
            // Only while our camera is off: the holder is then the reason it is.
            nodes.push_back({path, error, camera_.on() ? std::nullopt : programHolding(path)});
        }
    }
    const OnboardingModel::Camera camera = cameraState(nodes, available);
    model_.setCamera(camera);
    model_.setCameraNote(cameraNote(nodes, camera));
    model_.setAccessOK(platform_.input && platform_.input->trusted());
    const std::vector<std::string> addresses =
        platform_.addresses ? platform_.addresses->addresses() : std::vector<std::string>{};
    model_.setNetworkIP(NetAddresses::lanAddress(addresses));
    model_.setTailscaleIP(NetAddresses::tailscaleAddress(addresses));
    // The hub's own list would wait for its queue; the main thread keeps its copy.
    model_.setAgents(std::vector<std::string>(link_.connected().begin(), link_.connected().end()));
    const std::optional<Angle>& angle = gaze_.angle();
    model_.setAngle(angle);
    model_.setFace(faceText(angle));
}

void GuideHost::startCalibration(bool precise) {
    runs_.startCalibration(std::nullopt, true, precise);
}

void GuideHost::stopCalibration() {
    runs_.stopCalibration();
    runs_.dropCheck();
    overlays_.hideAll();
    // Every PC screen hides its overlay, one line per screen, also when the run had already
    // told it to.
    for (const Screen& listed : desk_.layout().screens) {
        const std::optional<Screen> s = desk_.screen(listed.id);
        if (s && s->computer && link_.connected().count(*s->computer) > 0) {
            link_.post(Wire::overlay(s->display, "off", s->number), *s->computer);
        }
    }
}

void GuideHost::calibrate(bool precise) {
    model_.setStep(4); // its calibration page
    open();
    startCalibration(precise);
}

void GuideHost::addPC() {
    model_.setStep(3); // the connect page
    open();
}

void GuideHost::paired(const std::string& pc) {
    log("setup: " + pc + " paired");
    model_.setPairNote(std::nullopt);
    emit pairNote(std::nullopt);
    // The page says it worked; another PC takes a code the user asks for.
    model_.setPairing(OnboardingModel::Pairing{shownPCName(pc), true});
    model_.setCode(std::string());
    offerPairCode();
    refresh();
}

void GuideHost::keysIn() {
    if (link_.keysKept()) {
        return;
    }
    model_.setKeysProblem("The stored PC keys can't be read, so no PC can be paired this run. "
                          "The log says why; restart Helmvantor once that's fixed.");
    offerPairCode();
}

void GuideHost::offerPairCode() {
    // The hub takes a pairing request with the shown code only while the connect page shows
    // it, and not while a PC waits for its check code to be compared, nor while a pairing the
    // user said yes to finishes or shows as done, nor when no key given could be kept.
    const bool offered =
        model_.step() == 3 && !model_.pairCheck() && !model_.pairing() && link_.keysKept();
    if (offered && model_.code().empty()) {
        model_.setCode(Wire::newPairCode()); // the user came back after wrong tries stopped it
    }
    link_.setPairCode(offered ? std::optional<std::string>(model_.code()) : std::nullopt);
}

void GuideHost::codeSpent(const std::string& code, bool paired) {
    if (code != model_.code()) {
        return; // not the guide's (the test port's), or one it no longer shows
    }
    // After a pairing the page holds a fresh code, offered once the check code is answered.
    // Wrong tries leave none until the user asks again, so guessing needs the user each time.
    model_.setCode(paired ? Wire::newPairCode() : std::string());
}

void GuideHost::confirm(const std::string& pc, const std::optional<std::string>& code) {
    if (!code) {
        model_.setPairCheck(std::nullopt);
        // The pairing is over either way: a page still open offers the fresh code it shows.
        if (window_ && window_->isVisible()) {
            offerPairCode();
        }
        return;
    }
    model_.setPairCheck(OnboardingModel::PairCheck{shownPCName(pc), *code});
    model_.setPairNote(std::nullopt);
    emit pairNote(std::nullopt);
    if (simOnly_) {
        link_.confirmPairing(true); // nobody at the desk to compare the codes
        return;
    }
    model_.setStep(3);
    open();
}

void GuideHost::pairLeft(const std::string& pc) {
    pairFailed(shownPCName(pc) + " left before pairing finished.");
}

void GuideHost::pairUnsaved(const std::string& pc) {
    pairFailed(shownPCName(pc) + " isn't paired: its key couldn't be saved. The log says why.");
}

void GuideHost::pairFailed(const std::string& why) {
    model_.setPairing(std::nullopt);
    model_.setPairNote(why + " Press New code and pair it again.");
    emit pairNote(why + " Press Add a PC… to pair it again.");
    if (window_ && window_->isVisible()) {
        offerPairCode();
    }
}

} // namespace helm
