// The second phase of the start: once every part is made, the news that flows up or sideways
// between them, and the preferences each part reads, are connected here, in one place. A part that
// holds a reference to another connects to that part's signals itself, in its constructor, so its
// own reaction runs first.
#include "app/App.h"
#include "app/Log.h"
#include "desk/PCName.h"
#include "guide/OnboardingModel.h"
#include "windows/SettingsModel.h"

#include <QCoreApplication>

namespace helm {

void App::wire() {
    DeskKeeper* desk = desk_.get();
    QObject::connect(desk, &DeskKeeper::screensChanged, [this] {
        guide_->model().screensChanged();
        status_->screensChanged();
    });
    QObject::connect(desk, &DeskKeeper::displaysMerged, [this] { remote_->updateMoveRoute(); });
    QObject::connect(desk, &DeskKeeper::setupAdded, [this] { guide_->calibrate(false); });

    // What a run shows the user, in the guide and the settings; Escape held for it.
    CalibrationRuns* runs = runs_.get();
    OnboardingModel* guide = &guide_->model();
    QObject::connect(runs, &CalibrationRuns::calibratingChanged, guide,
                     &OnboardingModel::setCalibrating);
    QObject::connect(runs, &CalibrationRuns::calibratedChanged, guide, &OnboardingModel::setDone);
    QObject::connect(runs, &CalibrationRuns::instructionChanged, guide,
                     &OnboardingModel::setInstruction);
    QObject::connect(runs, &CalibrationRuns::progressChanged, guide, &OnboardingModel::setProgress);
    QObject::connect(runs, &CalibrationRuns::targetChanged, guide, &OnboardingModel::setTargetID);
    QObject::connect(runs, &CalibrationRuns::problemChanged, guide,
                     &OnboardingModel::setRunProblem);
    QObject::connect(runs, &CalibrationRuns::calibrationAngle, guide, &OnboardingModel::setAngle);
    QObject::connect(runs, &CalibrationRuns::checkDone, guide, &OnboardingModel::setCheckResult);
    QObject::connect(runs, &CalibrationRuns::checkDone, [this](const std::string& sentence) {
        settings_->model().setCheckResult(sentence);
    });
    QObject::connect(runs, &CalibrationRuns::escapeChanged,
                     [this](bool held) { input_->grabEscape(held); });

    QObject::connect(camera_.get(), &CameraSwitch::camerasChanged, [this] { guide_->refresh(); });

    QObject::connect(focus_.get(), &FocusMoves::keysReachedPC,
                     [this](const std::string& computerName) {
                         if (!guide_->model().firstSwitch()) {
                             guide_->model().setFirstSwitch(computerName);
                         }
                     });
    InputCapture* input = input_.get();
    QObject::connect(input, &InputCapture::hotkeysTaken,
                     [this](const std::optional<std::string>& sentence) {
                         settings_->model().setHotkeysMessage(sentence);
                     });
    QObject::connect(input, &InputCapture::accessLacking, [this] {
        guide_->model().setStep(2); // the keyboard page
        guide_->open();
    });

    StatusView* status = status_.get();
    QObject::connect(status, &StatusView::calibrateAsked, [this] { guide_->calibrate(false); });
    QObject::connect(status, &StatusView::guideAsked, [this] { guide_->open(); });

    GuideHost* guideHost = guide_.get();
    QObject::connect(guideHost, &GuideHost::settingsAsked, [this] { settings_->open(); });
    QObject::connect(
        guideHost, &GuideHost::pairNote,
        [this](const std::optional<std::string>& text) { settings_->model().setPairNote(text); });
    SettingsHost* settings = settings_.get();
    QObject::connect(settings, &SettingsHost::addPCAsked, [this] { guide_->addPC(); });
    QObject::connect(settings, &SettingsHost::calibrateAsked,
                     [this](bool precise) { guide_->calibrate(precise); });

    PcLink* link = link_.get();
    QObject::connect(link, &PcLink::runEnds, [this] { quit ? quit() : QCoreApplication::quit(); });

    QObject::connect(link, &PcLink::pcsChanged, [this] {
        desk_->setConnected(link_->connected());
        desk_->checkSetup();
        jumps_->forgetSentJump(); // a PC that just logged in has no recipe yet
        jumps_->sendJump();
        input_->updateGrabs();
        status_->refresh();
    });
    QObject::connect(link, &PcLink::displaysReported,
                     [this](const std::string& pc, const std::vector<DisplayInfo>& displays) {
                         desk_->mergePCDisplays(pc, shownPCName(pc), displays);
                         log(pc + " has " + std::to_string(displays.size()) + " monitor(s)");
                     });
    // Focus leaves a lost PC's screens only once the clipboard and the PCs' input, connected
    // as they were made, let go of it: a lost input source starts focus afresh at home, and
    // moving focus first would hand the clipboard to the PC that is gone.
    QObject::connect(link, &PcLink::pcLost, [this] {
        desk_->setConnected(link_->connected());
        focus_->leaveUnlinkedScreens();
        input_->updateGrabs();
        status_->refresh();
    });

    // The preferences each part reads, where it does not listen itself (following the look, the
    // runs and the status box do). Listeners run in the order they came, so the status, which
    // shows what the others made of a change, comes last.
    using K = PrefKey;
    prefs.listen({K::tailscaleOnly}, [this] { link_->applyTailscaleOnly(); });
    prefs.listen({K::voice, K::sounds}, [this] {
        // Spoken prompts and chimes would reach the person at the desk, who is not part of a
        // test.
        voice.muted = simOnly_ || !prefs.voice();
        voice.chimesOff = simOnly_ || !prefs.sounds();
    });
    prefs.listen({K::jumpId, K::jumpColor}, [this] { jumps_->sendJump(); });
    prefs.listen({K::allInputs}, [this] { remote_->updateCaps(); });
    // What shows may read any preference, or what a step above changed.
    prefs.listenAll([this] { status_->refresh(); });
}

} // namespace helm
