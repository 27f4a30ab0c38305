/*
 * Tests the focus moves alone, on the lower parts: each case arranges a state, then runs one
 * command while the settled, keysReachedPC and unstuck signals and every preference change are
 * written into the parts' list beside the services' refreshes. The lines and their order are
 * compared, then where keyboard focus ended. The listeners are connected and the list cleared
 * after the arrangement, so only the command's effects are compared.
 */
#include "LowerParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace helm {
namespace {

// The focus moves alone: what each command tells the parts above it, and in which order.
TEST(FocusMoves, EachCommandTellsThePartsAboveInOrder) {
    struct Case {
        const char* name;
        std::function<void(test::LowerParts&)> arrange;
        std::function<void(test::LowerParts&)> act;
        std::vector<std::string> told;
        std::string keys; // where keyboard focus is after
    };
    // An arrangement that does nothing, for cases that start from the parts as built.
    const auto none = [](test::LowerParts&) {};
    const std::vector<Case> cases = {
        {"keys reach a PC: the guide hears it, then one settle, then the status",
         none,
         [](test::LowerParts& p) { p.focus->lookAt("pc1/x", 0, true); },
         {"keys on PC pc1", "settled", "refresh"},
         "pc1/x"},
        {"moves a settle asks for wait for it and come before the one status refresh",
         none,
         [](test::LowerParts& p) {
             // The connection is held in a shared pointer that the lambda captures, so the handler
             // can disconnect itself after its first call and add only one more move.
             auto once = std::make_shared<QMetaObject::Connection>();
             *once = QObject::connect(p.focus.get(), &FocusMoves::settled, [&p, once] {
                 QObject::disconnect(*once);
                 // A move asked for inside settled: the expected lines show its own settle before
                 // the single refresh.
                 p.focus->lookAt("mac/a", 0, true);
                 p.asked.push_back("asked for more");
             });
             p.focus->lookAt("pc1/x", 0, true);
         },
         {"keys on PC pc1", "settled", "asked for more", "settled", "refresh"},
         "mac/a"},
        {"unstick: the parts above let go, then the preferences, then the status",
         [](test::LowerParts& p) { p.focus->lookAt("pc1/x", 0, true); },
         [](test::LowerParts& p) { p.focus->unstick(); },
         {"unstuck", "preferences", "refresh"},
         "mac/a"},
        {"a PC no longer linked: focus on its screen goes home",
         [](test::LowerParts& p) {
             p.focus->lookAt("pc1/x", 0, true);
             // Emptying the connected list makes pc1 count as no longer linked.
             p.link->connectedForTest().clear();
         },
         [](test::LowerParts& p) { p.focus->leaveUnlinkedScreens(); },
         {"settled", "refresh"},
         "mac/a"},
        {"a linked PC keeps focus",
         [](test::LowerParts& p) { p.focus->lookAt("pc1/x", 0, true); },
         [](test::LowerParts& p) { p.focus->leaveUnlinkedScreens(); },
         {},
         "pc1/x"},
        {"a key and a button that are never released let go: the move they held back follows",
         [](test::LowerParts& p) {
             // A key and a button held down keep the move to pc1 back until release lets go of
             // them.
             p.focus->keyDown(10030, 0);
             p.focus->button(11, true);
             p.focus->lookAt("pc1/x", 0, true);
         },
         [](test::LowerParts& p) { p.focus->release({10030}, {11}, 0); },
         {"keys on PC pc1", "settled", "refresh"},
         "pc1/x"},
    };
    for (const Case& c : cases) {
        test::LowerParts p;
        c.arrange(p);
        QObject::connect(p.focus.get(), &FocusMoves::settled,
                         [&p] { p.asked.push_back("settled"); });
        QObject::connect(p.focus.get(), &FocusMoves::keysReachedPC,
                         [&p](const std::string& name) { p.asked.push_back("keys on " + name); });
        QObject::connect(p.focus.get(), &FocusMoves::unstuck,
                         [&p] { p.asked.push_back("unstuck"); });
        // Any preference change adds a "preferences" line.
        p.prefs.listenAll([&p] { p.asked.push_back("preferences"); });
        p.asked.clear();
        c.act(p);
        EXPECT_EQ(c.told, p.asked) << c.name;
        // The router's keys field names the screen that keyboard focus ends on.
        EXPECT_EQ(c.keys, p.focus->router().keys) << c.name;
    }
}

} // namespace
} // namespace helm
