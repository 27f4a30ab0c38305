/*
 * Runs Secret's store work one job at a time on a serial queue and brings each result back to the
 * main thread. Each callback holds a weak pointer to life_, which dies with the keeper, so an
 * answer that arrives after destruction is dropped. finished_ silences the log once finish has
 * run.
 */
#include "link/SecretKeeper.h"

#include "platform/OnMain.h"

#include <openssl/crypto.h>

#include <future>
#include <utility>

namespace helm {

SecretKeeper::SecretKeeper(SecretStore& store, KeyValueStore& defaults, Secret::Options options,
                           Secret::Log log)
    : store_(store), secret_(store, defaults, options,
                             [finished = finished_, log = std::move(log)](const std::string& line) {
                                 // finished_ is declared before secret_, so it exists when this
                                 // lambda copies it; sharing it lets a job still running after
                                 // finish log nothing.
                                 if (!*finished) {
                                     log(line);
                                 }
                             }),
      simulation_(options.simulation) {
    // tell is called on the queue's thread, so the sentence is sent on to the main thread and
    // dropped there if the keeper is gone or onProblem is unset.
    secret_.tell = [this, life = std::weak_ptr<char>(life_)](const std::string& sentence) {
        onMain([this, life, sentence] {
            if (!life.expired() && onProblem) {
                onProblem(sentence);
            }
        });
    };
}

SecretKeeper::~SecretKeeper() {
    store_.stop();
    // OpenSSL keeps random-generator state per thread; this one ends with the keeper.
    queue_.post([] { OPENSSL_thread_stop(); });
}

void SecretKeeper::run(std::function<bool()> job, std::function<void(bool)> done) {
    // In simulation the job and done both run here, on the caller's thread, before run returns.
    if (simulation_) {
        const bool ok = job();
        if (done) {
            done(ok);
        }
        return;
    }
    queue_.post([job = std::move(job), done = std::move(done),
                 life = std::weak_ptr<char>(life_)]() mutable {
        const bool ok = job();
        if (done) {
            onMain([life, done = std::move(done), ok] {
                if (!life.expired()) {
                    done(ok);
                }
            });
        }
    });
}

void SecretKeeper::loadKeys(std::vector<std::string> knownPCs, std::function<void(PCKeys)> done) {
    // Shared by the job, which fills it on the queue thread, and by done, which reads it on the
    // main thread once the job has ended.
    auto keys = std::make_shared<PCKeys>();
    run(
        [this, keys, knownPCs = std::move(knownPCs)] {
            *keys = secret_.loadKeys(knownPCs);
            return secret_.keysKept();
        },
        [this, keys, done = std::move(done)](bool kept) {
            // Written only here, on the main thread, so keysKept() never reads Secret's flag
            // across threads.
            keysKept_ = kept;
            done(std::move(*keys));
        });
}

void SecretKeeper::saveKeys(PCKeys keys, std::function<void(bool)> done) {
    run([this, keys = std::move(keys)] { return secret_.saveKeys(keys); }, std::move(done));
}

void SecretKeeper::startOver(std::function<void(bool)> done) {
    run(
        [this] {
            // Rotation and the save of empty keys share one job, so no other queued job runs
            // between them.
            secret_.rotate();
            return secret_.saveKeys(PCKeys{});
        },
        std::move(done));
}

std::string SecretKeeper::hubId() {
    return secret_.hubId(); // the defaults only, which belong to the main thread
}

// The marker runs only after every job posted before it, so the wait ends when those are done or
// after grace, whichever comes first.
void SecretKeeper::finish(std::chrono::milliseconds grace) {
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> asked = reached->get_future();
    queue_.post([reached] { reached->set_value(); });
    asked.wait_for(grace);
    *finished_ = true;
    // Stopping the store ends any wait that a job still running past the grace is stuck in.
    store_.stop();
}

} // namespace helm
