/*
 * Speaks one sentence at a time and plays chimes, calling a sentence's completion at most once,
 * queued to the context's thread. say numbers each sentence, and finished runs the completion only
 * for the latest number, whether the end comes from the engine, the time limit or the muted path.
 * Engines are made on first use and a missing one is remembered, so each factory is tried and
 * logged once.
 */
#include "guide/Voice.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>

namespace helm {

Voice::Voice() = default;

Voice::~Voice() {
    if (speech_) {
        speech_->stop();
    }
}

std::string Voice::soundId(const std::string& name) {
    if (name == "Tink") {
        return "message";
    }
    if (name == "Glass") {
        return "complete";
    }
    return name;
}

void Voice::post(std::function<void()> fn) {
    // Queued to the context's (main) thread from whichever thread the engine calls on; a
    // destroyed context drops it.
    QMetaObject::invokeMethod(context_.get(), std::move(fn), Qt::QueuedConnection);
}

Speech* Voice::speech() {
    // noSpeech_ keeps a failed factory from being tried, and logged, again on every sentence.
    if (!speech_ && !noSpeech_) {
        if (makeSpeech) {
            speech_ = makeSpeech();
        }
        if (!speech_) {
            noSpeech_ = true;
            log("voice: no speech engine, prompts stay silent");
        }
    }
    return speech_.get();
}

Chimes* Voice::chimes() {
    if (!chimes_ && !noChimes_) {
        if (makeChimes) {
            chimes_ = makeChimes();
        }
        if (!chimes_) {
            noChimes_ = true;
            log("voice: no sound output, chimes stay silent");
        }
    }
    return chimes_.get();
}

void Voice::say(const std::string& text, std::function<void()> done) {
    // Taking a new number first makes every earlier end and timer stale; clearing onDone_ drops
    // the earlier completion.
    const std::uint64_t n = ++sentence_;
    onDone_ = nullptr;
    if (speech_) {
        speech_->stop();
    }
    if (text.empty()) {
        // Posted directly rather than through finished, so a later say does not drop it.
        if (done) {
            post(std::move(done));
        }
        return;
    }
    onDone_ = std::move(done);
    Speech* engine = muted ? nullptr : speech();
    if (!engine) {
        // Goes through finished, so a say made before it runs drops this completion.
        post([this, n] { finished(n); });
        return;
    }
    QObject* context = context_.get();
    // Characters, not bytes: a continuation byte of UTF-8 adds nothing.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    // Example: 20 characters give 5000 + 150 × 20 = 8000 ms.
    const auto limit = sentenceLimit + limitPerCharacter * characters;
    // Bound to context_, so a timer still pending when the voice is destroyed never fires.
    QTimer::singleShot(limit, context, [this, n, limit] {
        if (n == sentence_ && onDone_) {
            log("voice: no end of the sentence reported after " + std::to_string(limit.count()) +
                " ms, taken as spoken");
            finished(n);
        }
    });
    engine->speak(text, 0.5, [this, context, n] {
        QMetaObject::invokeMethod(
            context, [this, n] { finished(n); }, Qt::QueuedConnection);
    });
}

void Voice::finished(std::uint64_t sentence) {
    // The end of a stopped or replaced sentence: its completion was dropped with it.
    if (sentence != sentence_ || !onDone_) {
        return;
    }
    // Moved out before the call, so a done that calls say keeps the completion it installs.
    std::function<void()> done = std::move(onDone_);
    onDone_ = nullptr;
    done();
}

void Voice::chime(const std::string& name) {
    // Checked before chimes(), so with chimes off the engine is never made.
    if (chimesOff) {
        return;
    }
    if (Chimes* c = chimes()) {
        c->play(soundId(name));
    }
}

} // namespace helm
