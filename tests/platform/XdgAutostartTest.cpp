/*
 * Tests XdgAutostart's login entry and DesktopEntry's parsing in temporary folders. An
 * XdgAutostart is built from the program path, the user's config folder and a list of system
 * config folders. setEnabled writes or removes the user's entry and returns a reason only on
 * failure, and enabled() weighs the user's entry against system entries. DesktopEntry::read and
 * splitExec parse the key lines and the Exec quoting that the entry is read back through.
 */
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace helm {
namespace {

// Makes the parent folders first; a failed ASSERT returns from this helper only, so the calling
// test goes on.
void writeFile(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

TEST(XdgAutostart, ProgramPathsReadBackThroughTheEntrysQuoting) {
    // Each path has characters the Exec line must quote or escape: a space and %, then a double
    // quote, backtick, $ and backslash, then a tab, ; and #.
    const char* programs[] = {"/usr/bin/helmvantor", "/home/ann/My Apps/helm 100%/helmvantor",
                              "/opt/a\"b`c$d\\e/helmvantor", "/opt/tab\there;#/helmvantor"};
    for (const char* p : programs) {
        QTemporaryDir home;
        XdgAutostart item(p, home.path().toStdString(), {});
        // An empty optional means the entry was written.
        ASSERT_FALSE(item.setEnabled(true)) << p;
        EXPECT_TRUE(item.enabled()) << p;
        EXPECT_EQ(item.program(), std::string(p)) << p;
    }
}

TEST(XdgAutostart, TheEntryShowsTheMenuEntrysIcon) {
    QFile menu(HELM_MENU_ENTRY);
    ASSERT_TRUE(menu.open(QIODevice::ReadOnly));
    // at() throws if the menu entry has no Icon key, failing the test.
    const std::string icon = DesktopEntry::read(menu.readAll().toStdString()).at("Icon");
    QTemporaryDir home;
    XdgAutostart item("/usr/bin/helmvantor", home.path().toStdString(), {});
    ASSERT_FALSE(item.setEnabled(true));
    QFile ours(QString::fromStdString(item.path()));
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    const auto keys = DesktopEntry::read(ours.readAll().toStdString());
    ASSERT_TRUE(keys.count("Icon"));
    EXPECT_EQ(keys.at("Icon"), icon);
}

TEST(XdgAutostart, TheEntryInForceDecides) {
    struct Case {
        const char* name;
        const char* system; // a system entry's extra line, or none
        bool turnOn;        // then our own change, if any
        bool turnOff;
        bool want;
        bool oursLeft;
    };
    // A null system means no system entry, an empty one a plain entry; want is what enabled()
    // should report and oursLeft whether the user's own file exists afterwards.
    const Case cases[] = {
        {"nothing anywhere", nullptr, false, false, false, false},
        {"a system entry starts us", "", false, false, true, false},
        {"a system entry disabled the GNOME way", "X-GNOME-Autostart-enabled=false\n", false, false,
         false, false},
        {"a hidden system entry", "Hidden=true\n", false, false, false, false},
        {"ours overrides a hidden system entry", "Hidden=true\n", true, false, true, true},
        {"turning off hides a system entry", "", false, true, false, true},
        {"turning off removes ours", nullptr, true, true, false, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir home, sys;
        if (c.system != nullptr) {
            writeFile(sys.path() + "/autostart/" + XdgAutostart::fileName,
                      std::string("[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n") +
                          c.system);
        }
        XdgAutostart item("/usr/bin/helmvantor", home.path().toStdString(),
                          {"/nonexistent", sys.path().toStdString()});
        if (c.turnOn) {
            EXPECT_FALSE(item.setEnabled(true)) << c.name;
        }
        if (c.turnOff) {
            EXPECT_FALSE(item.setEnabled(false)) << c.name;
        }
        EXPECT_EQ(item.enabled(), c.want) << c.name;
        // Turning off over a system entry leaves a file of ours that hides it, whereas with no
        // system entry turning off removes ours.
        EXPECT_EQ(QFile::exists(QString::fromStdString(item.path())), c.oursLeft) << c.name;
    }
}

TEST(XdgAutostart, AnUnwritableFolderGivesTheReason) {
    // A plain file where the config folder should be: no folder can be made under it, for
    // root too.
    QTemporaryDir home;
    writeFile(home.path() + "/config", "not a folder");
    XdgAutostart item("/usr/bin/helmvantor", home.path().toStdString() + "/config", {});
    std::optional<std::string> why = item.setEnabled(true);
    ASSERT_TRUE(why);
    EXPECT_FALSE(why->empty());
    // A write that failed leaves it off.
    EXPECT_FALSE(item.enabled());
}

TEST(DesktopEntry, ExecLinesSplitAsWritten) {
    struct Case {
        const char* exec;
        std::optional<std::vector<std::string>> want;
    };
    const Case cases[] = {
        {"a b", std::vector<std::string>{"a", "b"}},
        {"\"a b\" 100%%", std::vector<std::string>{"a b", "100%"}},
        {"\"a \\\"q\\\" \\\\ \\$\"", std::vector<std::string>{"a \"q\" \\ $"}},
        {"\"open", std::nullopt},
        {"", std::vector<std::string>{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopEntry::splitExec(c.exec), c.want) << c.exec;
    }
}

} // namespace
} // namespace helm
