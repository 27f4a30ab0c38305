/*
 * Turns starting at login on or off through a desktop entry in the user's autostart folder, with
 * the folders listed in XDG_CONFIG_DIRS checked for a system-wide entry. enabled reads the user's
 * entry when it can and otherwise the first system entry found. An entry starts the program unless
 * it says Hidden=true or X-GNOME-Autostart-enabled=false. setEnabled(true) writes an entry that
 * runs this program; setEnabled(false) removes the user's entry and, when a system entry exists,
 * writes one with Hidden=true over it.
 */
#include "platform/linux/XdgAutostart.h"

#include "platform/Paths.h"
#include "platform/WholeFile.h"
#include "platform/linux/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <utility>

namespace helm {

namespace {

// Read at start on the main thread: an entry larger than any real one counts as none.
std::optional<std::string> readFile(const std::string& path) {
    // Any status but ok (missing, too large, unreadable) counts as no entry.
    StoredText read = wholeFile::read(path, 1'000'000);
    if (read.status != StoredText::Status::ok) {
        return std::nullopt;
    }
    return std::move(read.text);
}

bool startsProgram(const std::string& text) {
    auto keys = DesktopEntry::read(text);
    auto is = [&](const char* key, const char* value) {
        auto it = keys.find(key);
        return it != keys.end() && it->second == value;
    };
    // A missing key counts as enabled; only the exact values "true" and "false" are matched.
    return !is("Hidden", "true") && !is("X-GNOME-Autostart-enabled", "false");
}

} // namespace

XdgAutostart::XdgAutostart(std::string program, std::string configHome,
                           std::vector<std::string> configDirs)
    : program_(std::move(program)), configHome_(std::move(configHome)),
      configDirs_(std::move(configDirs)) {}

XdgAutostart XdgAutostart::forThisProgram() {
    std::vector<std::string> dirs;
    const char* env = std::getenv("XDG_CONFIG_DIRS");
    // An unset or empty variable falls back to /etc/xdg.
    std::string list = env != nullptr && *env != 0 ? env : "/etc/xdg";
    std::size_t at = 0;
    // "/a::b:/c" yields "/a" and "/c": the empty and the relative entries are dropped. With a
    // trailing colon, at reaches the string's end, its empty piece is dropped, and the loop
    // breaks.
    while (at <= list.size()) {
        std::size_t colon = list.find(':', at);
        // With no colon left, npos makes substr take the rest of the string.
        std::string dir = list.substr(at, colon == std::string::npos ? colon : colon - at);
        if (!dir.empty() && dir[0] == '/') { // relative entries are ignored, as the rules say
            dirs.push_back(dir);
        }
        if (colon == std::string::npos) {
            break;
        }
        at = colon + 1;
    }
    return XdgAutostart(QCoreApplication::applicationFilePath().toStdString(), paths::configHome(),
                        std::move(dirs));
}

std::string XdgAutostart::path() const {
    return configHome_ + "/autostart/" + fileName;
}

std::optional<std::string> XdgAutostart::systemEntry() const {
    // The first folder in list order that holds the entry wins.
    for (const std::string& dir : configDirs_) {
        std::string p = dir + "/autostart/" + fileName;
        if (QFile::exists(QString::fromStdString(p))) {
            return p;
        }
    }
    return std::nullopt;
}

bool XdgAutostart::enabled() const {
    // The user's entry, even one that turns starting off, hides every system entry; a system entry
    // is read only when the user's can't be.
    std::optional<std::string> text = readFile(path());
    if (!text) {
        std::optional<std::string> sys = systemEntry();
        text = sys ? readFile(*sys) : std::nullopt;
    }
    return text && startsProgram(*text);
}

std::optional<std::string> XdgAutostart::program() const {
    // Only the user's own entry is looked at; the answer is the first argument of its Exec line.
    std::optional<std::string> text = readFile(path());
    if (!text) {
        return std::nullopt;
    }
    auto keys = DesktopEntry::read(*text);
    auto exec = keys.find("Exec");
    if (exec == keys.end()) {
        return std::nullopt;
    }
    auto args = DesktopEntry::splitExec(exec->second);
    if (!args || args->empty()) {
        return std::nullopt;
    }
    return args->front();
}

std::optional<std::string> XdgAutostart::write(bool hidden) const {
    QString dir = QString::fromStdString(configHome_ + "/autostart");
    if (!QDir().mkpath(dir)) {
        return "can't make the folder " + dir.toStdString();
    }
    std::string text = "[Desktop Entry]\nType=Application\nName=Helmvantor\n"
                       "Comment=Moves keyboard and mouse to the screen you look at\n"
                       // The icon the menu entry installs, for the desktop's list of what
                       // starts at login.
                       "Icon=helmvantor\n";
    // The path is quoted as a single argument first, then escaped for the entry's value syntax, so
    // a path with spaces stays one argument.
    text += "Exec=" + DesktopEntry::escape(DesktopEntry::quoteArg(program_)) + "\n";
    text += "Terminal=false\n";
    // A hidden entry is read back by enabled as off.
    text += hidden ? "Hidden=true\n" : "X-GNOME-Autostart-enabled=true\n";
    if (std::optional<WriteFailure> failed = wholeFile::write(path(), text, 0644)) {
        if (log) {
            log("autostart: not saved (" + failed->problem + ")");
        }
        // The log gets the storage's problem, and the caller gets the reason with the path.
        return "couldn't save " + path() + ": " + failed->reason;
    }
    return std::nullopt;
}

std::optional<std::string> XdgAutostart::setEnabled(bool on) {
    if (on) {
        return write(false);
    }
    QFile ours(QString::fromStdString(path()));
    // A missing entry is not an error: turning off what was never on succeeds.
    if (ours.exists() && !ours.remove()) {
        return ours.errorString().toStdString();
    }
    // A system-wide entry would still start us: an entry of ours saying Hidden turns it off.
    if (systemEntry()) {
        // Writes our entry with Hidden=true, which enabled then reads in place of the system one.
        return write(true);
    }
    return std::nullopt;
}

} // namespace helm
