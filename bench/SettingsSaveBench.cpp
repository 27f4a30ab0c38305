// One settings save on the main thread with a large defaults file: 1300 calibrated setups,
// about 7.8 MB written compact, under the 8 MB the file is read back at (indented it would be
// about three times that). A signal that comes meanwhile waits for the save.
// "first": the first change after the file was opened, as at start-up. "again": the next change
// in the same run. "merged": a change after another running copy wrote the file, which is then
// read afresh to keep its keys. On this machine's disk (/tmp) and on tmpfs (/dev/shm).
// Counters: the file's size after the save (MB), and whether it can be read back (1) or not.
#include "desk/Defaults.h"
#include "platform/DefaultsFile.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using helm::json::Json;

// Calibrations of many setups, as a desk used for years might gather.
std::string largeDocument() {
    Json setups = Json::object();
    for (int s = 0; s < 1300; ++s) {
        Json heads = Json::array();
        Json eyes = Json::array();
        for (int p = 0; p < 90; ++p) {
            Json head = Json::array();
            for (int k = 0; k < 6; ++k) {
                head.push_back(((s * 7 + p * 13 + k * 31) % 10000 - 5000) / 100.0);
            }
            heads.push_back(head);
            Json eye = Json::array();
            for (int k = 0; k < 4; ++k) {
                eye.push_back(((s * 11 + p * 17 + k * 5) % 2000 - 1000) / 1000.0);
            }
            eyes.push_back(eye);
        }
        setups["desk " + std::to_string(s)] = {
            {"steps", Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9})}, {"heads", heads}, {"eyes", eyes}};
    }
    return Json{{"p.speed", 1}, {"setups", setups}}.dump() + "\n";
}

const std::string& document() {
    static const std::string text = largeDocument();
    return text;
}

std::string folderIn(const char* root) {
    std::string pattern = std::string(root) + "/settings-save-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

enum class Kind { first, again, merged };

void save(benchmark::State& state, const char* root, Kind kind) {
    const std::string path = folderIn(root) + "/defaults.json";
    auto open = [&] {
        return std::make_unique<helm::Defaults>(std::make_unique<helm::DefaultsFile>(path),
                                                nullptr);
    };
    if (helm::DefaultsFile(path).save(document())) {
        state.SkipWithError("cannot write the file");
        return;
    }
    std::unique_ptr<helm::Defaults> d = open();
    long long value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == Kind::first) {
            d.reset();
            if (helm::DefaultsFile(path).save(document())) {
                state.SkipWithError("cannot write the file");
                return;
            }
            d = open();
        } else if (kind == Kind::merged) {
            // Another copy's key, written whole as it writes.
            auto other = open();
            other->set("other", ++value);
        }
        state.ResumeTiming();
        d->set("p.speed", ++value);
    }
    struct stat st {};
    ::stat(path.c_str(), &st);
    state.counters["MB"] = static_cast<double>(st.st_size) / 1e6;
    state.counters["readable"] =
        helm::DefaultsFile(path).load().status == helm::DefaultsStorage::Status::ok;
    d.reset();
    std::system(("rm -rf '" + path.substr(0, path.rfind('/')) + "'").c_str());
}

void configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
}

} // namespace

BENCHMARK_CAPTURE(save, first_disk, "/tmp", Kind::first)->Apply(configure);
BENCHMARK_CAPTURE(save, again_disk, "/tmp", Kind::again)->Apply(configure);
BENCHMARK_CAPTURE(save, merged_disk, "/tmp", Kind::merged)->Apply(configure);
BENCHMARK_CAPTURE(save, first_tmpfs, "/dev/shm", Kind::first)->Apply(configure);
BENCHMARK_CAPTURE(save, again_tmpfs, "/dev/shm", Kind::again)->Apply(configure);
BENCHMARK_CAPTURE(save, merged_tmpfs, "/dev/shm", Kind::merged)->Apply(configure);
