#include "overlays/draw/LoopShelf.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace helm {

namespace {

struct Loop {
    LoopShelf::Key key;
    std::shared_ptr<LoopFrames> frames;
    std::uint64_t used = 0; // when a tile last took it
};

// Loops no tile holds beyond this many go even when the budget has room: each keeps a recipe,
// and a loop of frames that are all the desk itself keeps no bytes the budget would see.
constexpr std::size_t kIdleLoops = 64;

std::vector<Loop>& shelf() {
    static std::vector<Loop> loops;
    return loops;
}

std::uint64_t takes = 0; // counts every take, to order the loops by their last use

bool idle(const Loop& l) {
    return l.frames.use_count() == 1; // only the shelf holds it
}

// Gives back the least lately used loop no tile holds, other than keep; false when none is.
bool giveBackOne(const LoopFrames* keep = nullptr) {
    std::vector<Loop>& loops = shelf();
    auto oldest = loops.end();
    for (auto it = loops.begin(); it != loops.end(); ++it) {
        if (idle(*it) && it->frames.get() != keep &&
            (oldest == loops.end() || it->used < oldest->used)) {
            oldest = it;
        }
    }
    if (oldest == loops.end()) {
        return false;
    }
    loops.erase(oldest);
    return true;
}

} // namespace

std::shared_ptr<LoopFrames> LoopShelf::take(const Key& key) {
    std::vector<Loop>& loops = shelf();
    auto it = std::find_if(loops.begin(), loops.end(), [&](const Loop& l) { return l.key == key; });
    if (it == loops.end()) {
        // Loops no tile holds that kept nothing are of no use to anyone.
        std::erase_if(loops, [](const Loop& l) { return idle(l) && l.frames->empty(); });
        while (static_cast<std::size_t>(std::count_if(loops.begin(), loops.end(), idle)) >=
                   kIdleLoops &&
               giveBackOne()) {
        }
        loops.push_back({key, std::make_shared<LoopFrames>()});
        it = loops.end() - 1;
    }
    it->used = ++takes;
    return it->frames;
}

bool LoopShelf::keep(LoopFrames& frames, int index, const LoopFrames::Frame& frame) {
    while (!frames.keep(index, frame)) {
        if (!giveBackOne(&frames)) {
            return false;
        }
    }
    return true;
}

void LoopShelf::release() {
    std::erase_if(shelf(), idle);
}

std::size_t LoopShelf::loops() {
    return shelf().size();
}

} // namespace helm
