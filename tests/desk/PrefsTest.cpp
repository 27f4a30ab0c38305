/*
 * Checks Prefs, a typed layer over a Defaults store: each PrefKey is read from its own stored name
 * and falls back to its default when the value is missing or of the wrong JSON type. Writes reach
 * memory and the store before listeners run; listeners watch given keys or all of them, and
 * observers hear of a reset once. reset restores defaults, drops unknown "p." keys and tells only
 * the keys that changed. Stored numbers are not range-checked, but a non-finite number or a
 * fractional speed is refused.
 */
#include "desk/Prefs.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <map>

using namespace helm;
using helm::json::Json;

namespace {

// Every default the tests compare against; allowedPCs is left out because each test checks its own
// list.
void expectDefaults(const Prefs& p) {
    EXPECT_EQ(0, p.speed());
    EXPECT_TRUE(p.mouseJump());
    EXPECT_TRUE(p.edgeBackup());
    EXPECT_TRUE(p.sounds());
    EXPECT_TRUE(p.voice());
    EXPECT_FALSE(p.panel());
    EXPECT_TRUE(p.clipText());
    EXPECT_TRUE(p.clipPictures());
    EXPECT_TRUE(p.clipFiles());
    EXPECT_EQ(1.0, p.pcPointer());
    EXPECT_TRUE(p.allInputs());
    EXPECT_EQ(0.5, p.eyeMix());
    EXPECT_EQ("glide", p.jumpId());
    EXPECT_EQ("#30D158", p.jumpColor());
    EXPECT_FALSE(p.tailscaleOnly());
}

} // namespace

TEST(Prefs, EmptyDefaultsGiveTheDefaults) {
    Defaults d;
    Prefs p(d);
    expectDefaults(p);
    EXPECT_TRUE(p.allowedPCs().empty());
    EXPECT_TRUE(d.keys().empty()); // reading stores nothing
}

TEST(Prefs, StoredValuesOfTheWrongTypeReadAsTheDefault) {
    Defaults d;
    // Nothing is coerced: a numeric string, a number for a boolean or a boolean for a number each
    // read as the default.
    d.set("p.speed", "2");
    d.set("p.jump", "false");
    d.set("p.edge", 0);
    d.set("p.panel", 1);
    d.set("p.pcPointer", "fast");
    d.set("p.eyeMix", false);
    d.set("p.jump.id", 3);
    d.set("p.jump.color", Json::array({"#000000"}));
    // One non-string element makes the whole list read as empty rather than keeping "a".
    d.set("p.allowedPCs", Json::array({"a", 2}));
    d.set("p.tsOnly", Json());
    Prefs p(d);
    expectDefaults(p);
    EXPECT_TRUE(p.allowedPCs().empty());
}

TEST(Prefs, StoredValuesAreReadWithoutRangeChecks) {
    Defaults d;
    d.set("p.speed", 7);
    // An integer stored where a double is read comes back as 3.0, and no limit is applied to any
    // of these values.
    d.set("p.eyeMix", 3);
    d.set("p.pcPointer", 2.5);
    d.set("p.jump", false);
    d.set("p.allowedPCs", Json::array({"pc-a", "pc-b"}));
    Prefs p(d);
    EXPECT_EQ(7, p.speed());
    EXPECT_EQ(3.0, p.eyeMix());
    EXPECT_EQ(2.5, p.pcPointer());
    EXPECT_FALSE(p.mouseJump());
    EXPECT_EQ((std::vector<std::string>{"pc-a", "pc-b"}), p.allowedPCs());
}

TEST(Prefs, EveryWriteStoresAndTellsItsListenersOnceEvenWhenUnchanged) {
    Defaults d;
    Prefs p(d);
    int calls = 0;
    Prefs::Token first = p.listenAll([&] {
        ++calls;
        // The value is in memory and in the defaults by the time the listeners run.
        EXPECT_TRUE(*d.boolean("p.voice"));
        EXPECT_TRUE(p.voice());
    });
    // voice is already true by default, yet the write still stores it and notifies.
    p.set(PrefKey::voice, true);
    EXPECT_EQ(1, calls);

    p.unlisten(first);
    p.listenAll([&] { ++calls; });
    p.set(PrefKey::speed, 2);
    p.set(PrefKey::pcPointer, 1.5);
    p.set(PrefKey::jumpColor, "#FF0000");
    p.set(PrefKey::allowedPCs, std::vector<std::string>{"pc-a"});
    // One call from the first listener plus four from the second, one per write; the removed first
    // listener hears none of those four.
    EXPECT_EQ(5, calls);
    EXPECT_EQ(2, *d.integer("p.speed"));
    EXPECT_EQ(1.5, *d.number("p.pcPointer"));
    EXPECT_EQ("#FF0000", *d.string("p.jump.color"));
    EXPECT_EQ(std::vector<std::string>{"pc-a"}, *d.strings("p.allowedPCs"));

    // What was written is what the next launch reads.
    Prefs again(d);
    EXPECT_EQ(2, again.speed());
    EXPECT_EQ("#FF0000", again.jumpColor());
}

TEST(Prefs, ANumberThatIsNotFiniteChangesNothing) {
    Defaults d;
    Prefs p(d);
    int calls = 0;
    p.listenAll([&] { ++calls; });
    // A refused write neither stores nor notifies, so the defaults still read back.
    p.set(PrefKey::eyeMix, std::numeric_limits<double>::quiet_NaN());
    p.set(PrefKey::pcPointer, std::numeric_limits<double>::infinity());
    EXPECT_EQ(0, calls);
    EXPECT_EQ(0.5, p.eyeMix());
    EXPECT_EQ(1.0, p.pcPointer());
}

TEST(Prefs, SettleClampsTheSpeed) {
    // Speeds at or below 0 give 0.06, 1 gives 0.1 and 2 or more give 0.2; -1 and 5 show
    // out-of-range speeds take the nearest end.
    const std::pair<int, double> cases[] = {{-1, 0.06}, {0, 0.06}, {1, 0.1}, {2, 0.2}, {5, 0.2}};
    Defaults d;
    Prefs p(d);
    for (auto [speed, settle] : cases) {
        p.set(PrefKey::speed, speed);
        EXPECT_EQ(settle, p.settle()) << speed;
    }
}

TEST(Prefs, ResetRestoresTheDefaultsAndTellsEachChangedKeyOnce) {
    Defaults d;
    d.set("layout2", Json::object()); // not a preference: untouched
    d.set("p.unknown", 1);            // a "p." key of an older version: removed
    Prefs p(d);
    p.set(PrefKey::speed, 2);
    p.set(PrefKey::voice, false);
    p.set(PrefKey::eyeMix, 0.9);
    p.set(PrefKey::jumpId, "off");
    p.set(PrefKey::tailscaleOnly, true);
    p.set(PrefKey::allowedPCs, std::vector<std::string>{"pc-a", "pc-b"});

    std::map<PrefKey, int> told;
    // One listener per key value from 0 through allowedPCs, counting how often each key is told.
    for (int k = 0; k <= static_cast<int>(PrefKey::allowedPCs); ++k) {
        p.listen({PrefKey(k)}, [&, k] {
            ++told[PrefKey(k)];
            expectDefaults(p); // every key is back before anyone hears of it
        });
    }
    int views = 0;
    // Unlike the per-key listeners, observers hear of the whole reset once.
    p.observers.add([&] { ++views; });
    p.reset();

    // The allowed PCs did not change: they stay.
    EXPECT_EQ((std::map<PrefKey, int>{{PrefKey::speed, 1},
                                      {PrefKey::voice, 1},
                                      {PrefKey::eyeMix, 1},
                                      {PrefKey::jumpId, 1},
                                      {PrefKey::tailscaleOnly, 1}}),
              told);
    EXPECT_EQ(1, views);
    expectDefaults(p);
    EXPECT_TRUE(d.value("layout2"));
    EXPECT_FALSE(d.value("p.unknown"));

    // Memory and storage agree on the allowed PCs: the next launch uses the same list.
    EXPECT_EQ((std::vector<std::string>{"pc-a", "pc-b"}), p.allowedPCs());
    Prefs next(d);
    expectDefaults(next);
    EXPECT_EQ(p.allowedPCs(), next.allowedPCs());
    // The defaults are written back to the store, not only dropped, so the next launch reads
    // p.speed 0 and p.voice true.
    EXPECT_EQ(0, *d.integer("p.speed"));
    EXPECT_TRUE(*d.boolean("p.voice"));
}

// The stored names and value types are those files already hold: each key is written under
// its own name with its own type, and read back from there.
TEST(Prefs, EachKeyRoundTripsThroughTheStoreUnderItsName) {
    // Each value differs from its default so the write shows; stored is the exact JSON expected,
    // its type compared as well as its value.
    const struct Case {
        PrefKey key;
        const char* name;
        PrefValue value; // not the default
        Json stored;
    } cases[] = {
        {PrefKey::speed, "p.speed", 2, Json(2)},
        {PrefKey::mouseJump, "p.jump", false, Json(false)},
        {PrefKey::edgeBackup, "p.edge", false, Json(false)},
        {PrefKey::sounds, "p.sounds", false, Json(false)},
        {PrefKey::voice, "p.voice", false, Json(false)},
        {PrefKey::panel, "p.panel", true, Json(true)},
        {PrefKey::clipText, "p.clipText", false, Json(false)},
        {PrefKey::clipPictures, "p.clipPics", false, Json(false)},
        {PrefKey::clipFiles, "p.clipFiles", false, Json(false)},
        {PrefKey::pcPointer, "p.pcPointer", 1.5, Json(1.5)},
        {PrefKey::allInputs, "p.allInputs", false, Json(false)},
        {PrefKey::eyeMix, "p.eyeMix", 0.25, Json(0.25)},
        {PrefKey::jumpId, "p.jump.id", std::string("whirl"), Json("whirl")},
        {PrefKey::jumpColor, "p.jump.color", std::string("#FF0000"), Json("#FF0000")},
        {PrefKey::tailscaleOnly, "p.tsOnly", true, Json(true)},
        {PrefKey::allowedPCs, "p.allowedPCs", std::vector<std::string>{"pc-a"},
         Json::array({"pc-a"})},
    };
    for (const Case& c : cases) {
        Defaults d;
        Prefs p(d);
        p.set(c.key, c.value);
        // A write stores its key alone, under exactly its name.
        EXPECT_EQ(std::vector<std::string>{c.name}, d.keys()) << c.name;
        ASSERT_TRUE(d.value(c.name)) << c.name;
        EXPECT_EQ(c.stored.type(), d.value(c.name)->type()) << c.name;
        EXPECT_EQ(c.stored, *d.value(c.name)) << c.name;

        Defaults file;
        file.set(c.name, c.stored);
        // A store holding only that name reads back the very value written.
        EXPECT_EQ(c.value, Prefs(file).get(c.key)) << c.name;
    }
}

TEST(Prefs, AWriteTellsTheListenersOfItsKeyOnly) {
    Defaults d;
    Prefs p(d);
    int speed = 0, voice = 0, any = 0, gone = 0;
    p.listen({PrefKey::speed}, [&] { ++speed; });
    p.listen({PrefKey::voice, PrefKey::sounds}, [&] { ++voice; });
    p.listenAll([&] { ++any; });
    // The listener is removed as soon as it is added; gone proves it is never called.
    p.unlisten(p.listen({PrefKey::speed}, [&] { ++gone; }));
    const struct Case {
        std::function<void()> act;
        std::array<int, 3> told; // speed, voice, any
    } cases[] = {
        {[&] { p.set(PrefKey::speed, 1); }, {1, 0, 1}},
        {[&] { p.set(PrefKey::sounds, false); }, {0, 1, 1}},
        {[&] { p.set(PrefKey::voice, true); }, {0, 1, 1}},
        {[&] { p.set(PrefKey::clipFiles, false); }, {0, 0, 1}},
        {[&] { p.set(PrefKey::speed, 1.5); }, {0, 0, 0}}, // refused: not a whole number
        {[&] { p.announce(); }, {1, 1, 1}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        speed = voice = any = 0;
        // announce tells every listener once, whether it watches given keys or all of them.
        cases[i].act();
        EXPECT_EQ(cases[i].told, (std::array<int, 3>{speed, voice, any})) << i;
    }
    // Still 1 from the first case, so the refused 1.5 write left the speed alone.
    EXPECT_EQ(1, p.speed());
    EXPECT_EQ(0, gone);
}
