/*
 * Tests how Voice speaks sentences and plays chimes through engines it builds from its makeSpeech
 * and makeChimes factories, using recording engines that share one Record of what was said,
 * stopped and chimed. Each test wires a fresh Voice, calls say or chime, then drains the Qt event
 * loop or calls the engines' end callbacks to check when and whether each done callback runs.
 * Across the cases, done never runs inside say, only the latest sentence's done runs, and it runs
 * at most once.
 */
#include "guide/Voice.h"
#include "support/RecordingSpeech.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace helm;

namespace {

// argc and argv are members declared before qapp so they exist before the application object is
// built from them and live as long as it does.
struct VoiceTest : ::testing::Test {
    int argc = 1;
    char name[6] = "voice";
    char* argv[2] = {name, nullptr};
    QCoreApplication qapp{argc, argv};
    // Every engine the factories make writes into this one record, so speech and chime events land
    // in a single ordered list.
    std::shared_ptr<test::RecordingSpeech::Record> record =
        std::make_shared<test::RecordingSpeech::Record>();
    int made = 0; // engines made
    std::vector<std::string> logged;

    // Three rounds of event processing let a completion queued from inside another queued call
    // still run before the next check.
    static void drain() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // With engines false the factories stay unset, which the cases treat the same as having no
    // engine: done still runs, but later.
    void wire(Voice& voice, bool engines = true) {
        voice.log = [this](const std::string& line) { logged.push_back(line); };
        if (!engines)
            return;
        voice.makeSpeech = [this]() -> std::unique_ptr<Speech> {
            ++made;
            return std::make_unique<test::RecordingSpeech>(record);
        };
        voice.makeChimes = [this]() -> std::unique_ptr<Chimes> {
            return std::make_unique<test::RecordingSpeech>(record);
        };
    }
};

// Each case differs only in whether an engine exists and whether speech is muted; after the engine
// finishes everything, every case must end with second at 1.
TEST_F(VoiceTest, DoneRunsOnceLaterAndOnlyForTheLatestSentence) {
    struct Case {
        const char* name;
        bool engine;
        bool muted;
        bool spoken;        // the engine heard the sentence
        bool doneBeforeEnd; // done ran before the engine finished speaking
    };
    const Case cases[] = {
        {"speaking", true, false, true, false},
        {"muted", true, true, false, true},
        {"no engine", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = std::make_shared<test::RecordingSpeech::Record>();
        made = 0;
        Voice voice;
        voice.muted = c.muted;
        wire(voice, c.engine);
        int first = 0, second = 0;
        voice.say("One.", [&] { ++first; });
        voice.say("Two.", [&] { ++second; });
        EXPECT_EQ(second, 0) << "never at once";
        drain();
        EXPECT_EQ(second, c.doneBeforeEnd ? 1 : 0);
        EXPECT_EQ(record->has("say Two."), c.spoken);
        EXPECT_EQ(made, c.spoken ? 1 : 0) << "muted runs never make an engine";
        record->finishAll(); // "One." ends (stopped), then "Two."
        drain();
        EXPECT_EQ(first, 0) << "replaced by the later sentence's";
        EXPECT_EQ(second, 1);
        // A second finishAll proves the done callback cannot run twice.
        record->finishAll();
        drain();
        EXPECT_EQ(second, 1);
    }
}

TEST_F(VoiceTest, TheLateEndOfAStoppedSentenceCallsNothing) {
    Voice voice;
    wire(voice);
    int first = 0, second = 0;
    voice.say("One.", [&] { ++first; });
    // The first sentence's end callback is taken out of the record, so finishAll cannot fire it,
    // and is called by hand once "Two." has started.
    auto firstEnd = std::move(record->speaking.front());
    record->speaking.clear();
    voice.say("Two.", [&] { ++second; });
    firstEnd(); // the engine reports the stopped sentence's end after the new one began
    drain();
    EXPECT_EQ(first + second, 0);
    record->finishAll();
    drain();
    EXPECT_EQ(second, 1);
}

TEST_F(VoiceTest, AnEmptySentenceStopsAndItsDoneRunsAsWhenMuted) {
    Voice voice;
    wire(voice);
    int done = 0, emptyDone = 0;
    voice.say("Look at the camera.", [&] { ++done; });
    const int stops = record->stops;
    voice.say("", [&] { ++emptyDone; });
    // The empty sentence stops the current one, yet nothing new reaches the engine's events.
    EXPECT_EQ(record->stops, stops + 1);
    EXPECT_EQ(emptyDone, 0) << "never inside say";
    EXPECT_EQ(record->events, (std::vector<std::string>{"say Look at the camera."}));
    record->finishAll();
    drain();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(emptyDone, 1);
}

TEST_F(VoiceTest, NoEngineLogsOnceAndCompletes) {
    Voice voice;
    wire(voice);
    // Both factories return null, so every say and chime finds no engine.
    voice.makeSpeech = [] { return std::unique_ptr<Speech>(); };
    voice.makeChimes = [] { return std::unique_ptr<Chimes>(); };
    int done = 0;
    voice.say("One.", [&] { ++done; });
    voice.say("Two.", [&] { ++done; });
    voice.chime();
    voice.chime();
    drain();
    // Only the later sentence's done runs, as with a working engine.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(logged.size(), 2u) << "one line for speech, one for chimes";
}

TEST_F(VoiceTest, ASentenceTheEngineNeverEndsCountsAsSpokenAfterItsLimit) {
    // The limit grows with the characters, not the bytes, of the sentence.
    const std::pair<const char*, const char*> cases[] = {{"One.", "70"}, {"Größe.", "90"}};
    for (const auto& [text, ms] : cases) {
        SCOPED_TRACE(text);
        logged.clear();
        Voice voice;
        wire(voice);
        voice.sentenceLimit = std::chrono::milliseconds(30);
        voice.limitPerCharacter = std::chrono::milliseconds(10);
        int done = 0;
        voice.say(text, [&] { ++done; });
        QElapsedTimer clock;
        clock.start();
        // Polls the event loop for at most three seconds so a timer that never fires fails the
        // test instead of hanging it.
        while (done == 0 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(logged, std::vector<std::string>{"voice: no end of the sentence reported after " +
                                                   std::string(ms) + " ms, taken as spoken"});
        record->finishAll(); // the engine's late end calls nothing more
        drain();
        EXPECT_EQ(done, 1);
    }
}

TEST_F(VoiceTest, ChimesFollowTheirSwitchAndTheSoundTheme) {
    Voice voice;
    wire(voice);
    voice.muted = true; // speech only: chimes still play
    voice.chime();
    voice.chime("Glass");
    voice.chime("bell");
    voice.chimesOff = true;
    voice.chime("Glass");
    voice.chime();
    // With no name the chime is recorded as "message", "Glass" as "complete", and an unknown name
    // such as "bell" as itself; nothing is recorded once chimesOff is set.
    EXPECT_EQ(record->events,
              (std::vector<std::string>{"chime message", "chime complete", "chime bell"}));
}

} // namespace
