// The second phase of the start: once every part is made, the news that flows up or sideways
// between them is connected here, in one place. A part that holds a reference to another
// connects to that part's signals itself, in its constructor, so its own reaction runs first.
#include "app/App.h"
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

    PcLink* link = link_.get();
    QObject::connect(link, &PcLink::keysIn, [this] { settings_->refreshShown(); });
    QObject::connect(link, &PcLink::runEnds, [this] { quit ? quit() : QCoreApplication::quit(); });

    QObject::connect(link, &PcLink::pairConfirm,
                     [this](const std::string& pc, const std::optional<std::string>& code) {
                         guide_->confirm(pc, code);
                     });
    QObject::connect(link, &PcLink::paired, [this](const std::string& pc) { guide_->paired(pc); });
    QObject::connect(link, &PcLink::pairLeft,
                     [this](const std::string& pc) { guide_->pairLeft(pc); });
    QObject::connect(link, &PcLink::codeSpent, [this](const std::string& code, bool paired) {
        guide_->codeSpent(code, paired);
    });

    QObject::connect(link, &PcLink::edgeHit, [this](const std::string& pc, bool right) {
        if (!prefs.edgeBackup()) {
            return;
        }
        std::optional<Screen> s = desk_->screen(focus_->router().mouse);
        if (s && s->computer == pc) {
            input_->edgeSwitch(*s, right);
        }
    });
    QObject::connect(link, &PcLink::activity,
                     [this](const std::string& pc) { remote_->remoteActivity(pc); });
    QObject::connect(
        link, &PcLink::remoteInput,
        [this](const std::string& pc, const std::string& line) { remote_->remoteInput(pc, line); });
    QObject::connect(link, &PcLink::capOff,
                     [this](const std::string& pc) { remote_->capTakenBack(pc); });
    link_->fastMove = [this](const std::string& pc, std::int64_t dx, std::int64_t dy) {
        return remote_->fastMove(pc, dx, dy);
    };

    QObject::connect(link, &PcLink::pcsChanged, [this] {
        desk_->setConnected(link_->connected());
        desk_->checkSetup();
        jumps_->forgetSentJump(); // a PC that just logged in has no recipe yet
        jumps_->sendJump();
        input_->updateGrabs();
        status_->refresh();
    });
    QObject::connect(link, &PcLink::displaysReported, desk, &DeskKeeper::mergePCDisplays);
    QObject::connect(link, &PcLink::pcLost, [this](const std::string& pc) {
        desk_->setConnected(link_->connected());
        remote_->sourceLost(pc);
        for (const Screen& s : std::vector<Screen>(desk_->layout().screens)) {
            if (!s.computer || link_->connected().contains(*s.computer)) {
                continue;
            }
            if (focus_->router().keys == s.id || focus_->router().mouse == s.id) {
                focus_->apply(focus_->router().lost(s.id));
            }
        }
        input_->updateGrabs();
        status_->refresh();
    });
}

} // namespace helm
