// The status menu wired to the application: what its items show and what they do.
#include "app/App.h"
#include "app/menu/StatusMenu.h"
#include "windows/SettingsModel.h"

#include <QCoreApplication>

namespace helm {

// Each callback reads App's parts when the menu calls it, not when this set is built, so a
// returned set stays current.
MenuActions App::menuActions() {
    MenuActions a;
    a.refresh = [this] { status_->refresh(); };
    a.pause = [this] { gazeFollow_->togglePause(); };
    a.calibrate = [this] { guide_->calibrate(false); };
    a.settings = [this] { settings_->open(); };
    a.manageSetups = [this] {
        settings_->model().setTab("setups");
        settings_->open();
    };
    a.reset = [this] { resetDefaults(); };
    a.askAccess = [this] { input_->askAccess(); };
    a.toggleLock = [this] { focus_->toggleLock(); };
    // The lock counts as on whenever the router holds any locked value.
    a.locked = [this] { return focus_->router().locked.has_value(); };
    // The toggle flips the switched-on wish, not whether the camera is running now, and gives "you
    // asked" as the reason.
    a.toggleCamera = [this] { camera_->set(!camera_->switchedOn(), "you asked"); };
    a.cameraOn = [this] { return camera_->switchedOn(); };
    a.cameraFound = [this] {
        // The camera counts as found unless its trouble is exactly the missing-camera sentence;
        // any other trouble, or none, still counts as found.
        return camera_->trouble() != CameraSwitch::sentence(CameraTrouble::missing);
    };
    a.unstick = [this] {
        focus_->unstick();
        status_->note("Keys and mouse released everywhere.");
    };
    a.openDesk = [this] { desk_->openWindow(); };
    a.openGuide = [this] { guide_->open(); };
    // The ordinary end of the event loop, so the quit sequence runs.
    a.quit = [] { QCoreApplication::quit(); };
    a.setups = [this] {
        std::vector<std::string> names;
        // Names are returned in the order the setups are listed.
        for (const Setups::Setup& s : desk_->setups().list) {
            names.push_back(s.name);
        }
        return names;
    };
    a.activeSetup = [this] { return desk_->setups().active; };
    a.useSetup = [this](const std::string& name) { desk_->useSetup(name, false); };
    a.newSetup = [this] { desk_->newSetup(); };
    a.screens = [this] { return desk_->layout().screens; };
    a.connected = [this] { return link_->connected(); };
    a.gaze = [this] { return focus_->router().gaze; };
    a.jumpTo = [this](int number) { focus_->jumpTo(number); };
    return a;
}

} // namespace helm
