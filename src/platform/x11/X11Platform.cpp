/*
 * Assembles the X11 Platform by filling each service slot with a Linux, Qt or X11 implementation.
 * Most services are built at once. Speech and chimes are factories the caller runs later, and the
 * clipboard gets a factory for X11 clipboard readers.
 */
#include "platform/Platform.h"
#include "platform/linux/CanberraChimes.h"
#include "platform/linux/DbusNotifications.h"
#include "platform/linux/DbusScreenLock.h"
#include "platform/linux/DesktopWorkspace.h"
#include "platform/linux/FallbackSecretStore.h"
#include "platform/linux/IfaddrsAddresses.h"
#include "platform/linux/LibsecretStore.h"
#include "platform/linux/QtSpeech.h"
#include "platform/linux/V4l2Camera.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/qt/QtClipboard.h"
#include "platform/x11/X11ClipboardReader.h"
#include "platform/x11/X11DesktopWindows.h"
#include "platform/x11/X11DisplaySource.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11PointerPoster.h"
#include "platform/x11/X11ReduceMotion.h"

namespace helm {

Platform x11Platform(const std::string& secretService, InputService::Log log) {
    Platform p;
    // An empty log becomes a no-op, so every service handed the log gets something it can call.
    if (!log) {
        log = [](const std::string&) {};
    }
    // Many X11 desktops run no Secret Service at all: the keys then live in a private file.
    p.secrets = std::make_unique<FallbackSecretStore>(
        std::make_unique<LibsecretStore>(secretService),
        std::make_unique<FileSecretStore>(FileSecretStore::standardPath(), log), log);
    p.screenLock = std::make_unique<DbusScreenLock>(log);
    p.notifications = std::make_unique<DbusNotifications>();
    p.displays = std::make_unique<X11DisplaySource>();
    p.pointer = std::make_unique<X11Pointer>();
    p.poster = std::make_unique<X11PointerPoster>();
    auto autostart = std::make_unique<XdgAutostart>(XdgAutostart::forThisProgram());
    // The autostart's log is a member set after construction, not a constructor argument.
    autostart->log = log;
    p.autostart = std::move(autostart);
    // The log is moved away here, so this has to stay its last use in the function.
    p.input = X11Input::open("", std::move(log)); // none when the server cannot be reached
    p.workspace = std::make_unique<DesktopWorkspace>();
    p.windows = std::make_unique<X11DesktopWindows>();
    p.reduceMotion = std::make_unique<X11ReduceMotion>();
    // Speech opens on demand with a log of its own, supplied by whoever asks for it.
    p.speech = [](std::function<void(const std::string&)> log) {
        return QtSpeech::open(std::move(log));
    };
    p.chimes = [] { return CanberraChimes::open(); };
    p.clipboard = std::make_unique<QtClipboard>(
        [](std::uint64_t most) { return std::make_shared<X11ClipboardReader>(most); });
    p.addresses = std::make_unique<IfaddrsAddresses>();
    p.camera = std::make_shared<V4l2Camera>();
    return p;
}

} // namespace helm
