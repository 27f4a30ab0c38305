/*
 * Turns the process's arguments into a CommandLine. Qt's own options are taken out first, the rest
 * go through a QCommandLineParser, and check gathers the options and a verdict (run, help, version
 * or refuse) with one sentence of refusal. Arguments pass in and out as Latin-1, so bytes that are
 * not UTF-8 come back unchanged. quoted makes any text a one-line literal for refusals and the
 * log. parsePort reads a port strictly. withoutToken and startLine keep the "--token" secret out
 * of a restarted copy and out of the log.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#ifndef HELM_VERSION
// Used by version() when the build defines no HELM_VERSION.
#define HELM_VERSION "unknown"
#endif

namespace helm {

namespace {

// The program's options that take a value; the value is the next argument, or follows "=".
const std::set<std::string> ownValued = {"test-port", "render-guide", "replay", "token"};

// Qt's own options, which the application object takes out of the arguments later. Qt accepts
// them with one dash or two.
const std::set<std::string> qtValued = {"platform",
                                        "platformpluginpath",
                                        "platformtheme",
                                        "plugin",
                                        "qwindowgeometry",
                                        "geometry",
                                        "qwindowicon",
                                        "icon",
                                        "qwindowtitle",
                                        "title",
                                        "session",
                                        "display",
                                        "name",
                                        "style",
                                        "stylesheet"};
// Qt's options that take no value: written with "=value" they are not skipped, so they reach the
// parser, which refuses them as unknown.
const std::set<std::string> qtFlags = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

// An option's name without its dashes and any "=value"; empty for an argument that is none.
std::string optionName(const std::string& a) {
    // "-" alone, "--" and anything not starting with a dash give an empty name, so they pass
    // through as positional arguments.
    if (a.size() < 2 || a[0] != '-' || a == "--") {
        return {};
    }
    // For example, "--platform=xcb" gives from 2 and '=' at 10, so substr(2, 8) is "platform";
    // "-display" gives "display".
    const std::size_t from = a[1] == '-' ? 2 : 1;
    return a.substr(from,
                    a.find('=') == std::string::npos ? std::string::npos : a.find('=') - from);
}

// The arguments after the program path without Qt's options; an own option's value is kept
// whatever it looks like.
QStringList withoutQtOptions(const std::vector<std::string>& args) {
    // The parser skips the first element as the program name, so a fixed name stands in element 0.
    QStringList out{QStringLiteral("helmvantor")};
    // Byte for byte: an argument need not be UTF-8 (a file name), and its value goes back out.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string name = optionName(a);
        const bool inline_ = a.find('=') != std::string::npos;
        if (qtValued.contains(name) || (qtFlags.contains(name) && !inline_)) {
            // A Qt option with its value written apart drops the next argument too: "-display :0"
            // drops both, "-display=:0" only itself, and a flag only itself.
            i += qtValued.contains(name) && !inline_ ? 1 : 0;
            continue;
        }
        // Latin-1 maps each byte to one character, so text() gets the same bytes back.
        out << QString::fromLatin1(a);
        // An own option's separate value is copied as it is, so "--token -display" keeps
        // "-display" as the token rather than stripping it as Qt's. When the option is the last
        // argument, nothing follows it; the "--test-port" case below looks at that.
        if (a.rfind("--", 0) == 0 && ownValued.contains(name) && !inline_ && i + 1 < args.size()) {
            out << QString::fromLatin1(args[++i]);
        }
    }
    return out;
}

// The bytes withoutQtOptions read, also inside the parser's messages.
std::string text(const QString& s) {
    return s.toLatin1().toStdString();
}

} // namespace

// Only the line is kept, whatever the verdict, so a refused line still yields the options found.
CommandLine::CommandLine(std::vector<std::string> a) : CommandLine(check(std::move(a)).line) {}

CommandLineCheck CommandLine::check(std::vector<std::string> given) {
    using Verdict = CommandLineCheck::Verdict;
    CommandLineCheck out;
    CommandLine& line = out.line;
    line.args = std::move(given);
    // Only the first reason is kept: later refusals leave error as it was.
    auto refuse = [&out](const std::string& why) {
        if (out.verdict != Verdict::refuse) {
            out.verdict = Verdict::refuse;
            out.error = "helmvantor: " + why;
        }
    };

    QStringList list = withoutQtOptions(line.args);
    // "--test-port" with nothing after it still means simulation mode, for whoever reads the
    // line; it is refused all the same, as no port can be opened.
    if (list.size() > 1 && list.back() == QLatin1String("--test-port")) {
        // Removed so the parser does not fail on the missing value; the sentence given here is the
        // one that stands, unless the parse fails for another reason.
        list.removeLast();
        line.simOnly_ = true;
        refuse("--test-port needs a port number (0 lets the system choose one).");
    }

    QCommandLineParser parser;
    // With compacted short options, "-hv" reads as -h and -v, and a one-dash word is read letter
    // by letter rather than as a long option.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help({"h", "help"}, "");
    const QCommandLineOption version("version", "");
    const QCommandLineOption noCamera("no-camera", "");
    const QCommandLineOption testPort("test-port", "", "PORT");
    const QCommandLineOption renderGuide("render-guide", "", "FOLDER");
    const QCommandLineOption replay("replay", "", "FOLDER");
    const QCommandLineOption token("token", "", "SECRET");
    parser.addOptions({help, version, noCamera, testPort, renderGuide, replay, token});
    if (!parser.parse(list)) {
        // A parse error is said first: it may be why the rest reads oddly.
        out.verdict = Verdict::run;
        // Qt names the option as typed, which may hold a line break or a terminal's escape:
        // they are written out as escapes, so the refusal stays one plain line.
        const std::string said = quoted(text(parser.errorText()));
        // The quotes that quoted added are cut off; its escapes stay inside.
        refuse(said.substr(1, said.size() - 2));
    }

    // With an option given twice, the first value is taken; nothing comes back when the option is
    // absent.
    auto first = [&parser](const QCommandLineOption& o) -> std::optional<std::string> {
        const QStringList values = parser.values(o);
        if (values.isEmpty()) {
            return std::nullopt;
        }
        return text(values.first());
    };
    line.noCamera_ = parser.isSet(noCamera);
    line.renderGuide_ = first(renderGuide);
    line.replay_ = first(replay);
    line.token_ = first(token);
    if (std::optional<std::string> port = first(testPort)) {
        line.simOnly_ = true;
        line.testPort_ = parsePort(*port);
        if (!line.testPort_) {
            refuse("--test-port needs a port number from 0 to 65535, not " + quoted(*port) + ".");
        }
    }
    // An empty value, as in "--replay=", is refused like a missing one.
    for (const auto& [value, what] :
         {std::pair{&line.renderGuide_, "--render-guide needs a folder."},
          std::pair{&line.replay_, "--replay needs a folder."},
          std::pair{&line.token_, "--token needs a secret."}}) {
        if (*value && (*value)->empty()) {
            refuse(what);
        }
    }
    // Only the first extra argument is named in the refusal.
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        refuse("Unexpected argument " + quoted(text(extra.first())) + " (options begin \"--\").");
    }
    // A refusal wins over --help and --version, and --help wins over --version when both are
    // given.
    if (out.verdict == Verdict::refuse) {
        return out;
    }
    if (parser.isSet(help)) {
        out.verdict = Verdict::help;
    } else if (parser.isSet(version)) {
        out.verdict = Verdict::version;
    }
    return out;
}

std::optional<std::string> CommandLine::arg(const std::string& name) const {
    // Only an exact match counts, so "-display=:0" is not found; the first occurrence is taken.
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end()) {
        return std::nullopt;
    }
    return *(it + 1);
}

std::vector<std::string> CommandLine::withoutToken() const {
    std::vector<std::string> out;
    // Element 0 is left out. For example, {path, "--token", "s", "--no-camera", "--token=t"} gives
    // {"--no-camera"}. A "--token" in last place moves i past the end and the loop stops.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--token") {
            ++i;
        } else if (args[i].rfind("--token=", 0) != 0) {
            out.push_back(args[i]);
        }
    }
    return out;
}

std::string CommandLine::usage() {
    return "Usage: helmvantor [OPTION]...\n"
           "Moves keyboard and mouse focus to the monitor you look at, on this computer and on\n"
           "PCs on the network that run the agent. Runs in an X11 session, in the tray.\n"
           "\n"
           "Options:\n"
           "  -h, --help             show this text and exit\n"
           "      --version          show the version and exit\n"
           "      --no-camera        leave the camera off\n"
           "      --token SECRET     let PCs of the older scheme log in with SECRET for this\n"
           "                         run, in place of the stored shared secret (neither stored\n"
           "                         nor logged)\n"
           "      --test-port PORT   simulation mode: nothing stored, no input captured or\n"
           "                         posted, a private clipboard, and a command port on\n"
           "                         127.0.0.1:PORT (0 lets the system choose; the log names it)\n"
           "      --render-guide FOLDER\n"
           "                         draw the pictures of the windows into FOLDER and exit\n"
           "      --replay FOLDER    score a recorded test session and exit\n"
           "Qt's own options (-platform, -display, -style...) are passed to Qt.\n"
           "\n"
           "Environment:\n"
           "  DISPLAY                the X11 display to run on\n"
           "  QT_QPA_PLATFORM        Qt's platform: xcb, or offscreen with --test-port\n"
           "  XDG_CONFIG_HOME        settings (com.pardwell.pivmor/defaults.json) and the\n"
           "                         autostart entry; default ~/.config\n"
           "  XDG_STATE_HOME         the log (Pivmor/pivmor.log); default ~/.local/state\n"
           "  XDG_DATA_HOME          received files, recordings and keys kept outside a\n"
           "                         keyring; default ~/.local/share\n"
           "  XDG_RUNTIME_DIR        where the running copy can be found by the next one\n"
           "For tests, read only in simulation mode (--test-port):\n"
           "  HELMVANTOR_HUB_PORT        the hub's TCP port (default 49400; 0: any)\n"
           "  HELMVANTOR_DISCOVERY_PORT  the discovery UDP port (default 49402; 0: any)\n"
           "  HELMVANTOR_HUB_STALL_MS    how long a PC may stop reading before its link is\n"
           "                             dropped, in milliseconds (default 5000)\n"
           "  HELMVANTOR_DISPLAYS        this computer's displays as a JSON list\n"
           "\n"
           "Exit status: 0 when all went well, 1 when the program cannot run here, 2 for a\n"
           "command line it cannot use.\n";
}

std::string CommandLine::tryHelp() {
    return "Try 'helmvantor --help'.";
}

std::string CommandLine::version() {
    return std::string("helmvantor ") + HELM_VERSION;
}

std::optional<std::uint16_t> parsePort(const std::string& text) {
    // Five digits at most keep value at or below 99999 before the range check: "65536" is refused,
    // and "00080" gives 80.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        auto c = static_cast<unsigned char>(ch);
        // The C1 control characters U+0080 to U+009F, encoded as 0xC2 0x80..0x9F: some
        // viewers take U+0085 for a line break, so they are escaped like the C0 ones.
        if (c == 0xC2 && i + 1 < s.size()) {
            auto next = static_cast<unsigned char>(s[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                char esc[12];
                std::snprintf(esc, sizeof esc, "\\u{%X}", next);
                out += esc;
                ++i;
                continue;
            }
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char esc[12];
                std::snprintf(esc, sizeof esc, "\\u{%X}", c);
                out += esc;
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

std::string CommandLine::startLine(bool iso) const {
    std::string list;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Anything beginning "--token" is skipped, and so is the argument right after an exact
        // "--token". Because i starts at 1 and the check needs i >= 2, element 0 is never taken as
        // the previous one.
        if (a.rfind("--token", 0) == 0 || (i >= 2 && args[i - 1] == "--token")) {
            continue;
        }
        list += list.empty() ? "" : ", ";
        list += quoted(a);
    }
    // For example, {path, "--token", "s", "--no-camera"} with iso false gives: start iso=false
    // args=["--no-camera"].
    return std::string("start iso=") + (iso ? "true" : "false") + " args=[" + list + "]";
}

} // namespace helm
