/*
 * Keeps one tile's frame pictures by index and charges their bytes to totals and a budget shared
 * by every store in the process. keep checks the budget before counting anything, and clear, which
 * the destructor also runs, takes back exactly this store's share. difference crops a picture to
 * the box of pixels that differ from the desk.
 */
#include "overlays/draw/LoopFrames.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace helm {

namespace {

std::size_t heldBytes = 0;
std::size_t heldCount = 0;
std::size_t budgetBytes = std::size_t{32} << 20;

} // namespace

LoopFrames::~LoopFrames() {
    clear();
}

const LoopFrames::Frame* LoopFrames::find(int index) const {
    auto it = frames_.find(index);
    return it == frames_.end() ? nullptr : &it->second;
}

bool LoopFrames::keep(int index, const Frame& frame) {
    // An index already kept is neither replaced nor counted again.
    if (frames_.contains(index)) {
        return true;
    }
    const auto size = static_cast<std::size_t>(frame.image.sizeInBytes());
    // The budget is checked before anything is counted, so a refused frame changes nothing. For
    // example, with 30 MiB held of 32, a 4 MiB frame is refused.
    if (heldBytes + size > budgetBytes) {
        return false;
    }
    heldBytes += size;
    ++heldCount;
    bytes_ += size;
    frames_.emplace(index, frame);
    return true;
}

void LoopFrames::clear() {
    // Subtracting this store's own running sum keeps the shared totals equal to what keep added
    // for the stores still alive.
    heldBytes -= bytes_;
    heldCount -= frames_.size();
    bytes_ = 0;
    frames_.clear();
}

std::size_t LoopFrames::held() {
    return heldBytes;
}

std::size_t LoopFrames::heldFrames() {
    return heldCount;
}

std::size_t LoopFrames::budget() {
    return budgetBytes;
}

void LoopFrames::setBudget(std::size_t bytes) {
    budgetBytes = bytes;
}

LoopFrames::Frame LoopFrames::difference(const QImage& picture, const QImage& desk) {
    // Rows are read as 32-bit words, so only images of the same size and format at 32 bits are
    // compared; anything else is kept whole at the origin.
    if (picture.size() != desk.size() || picture.format() != desk.format() ||
        picture.depth() != 32) {
        return {QPoint(), picture}; // nothing to leave out: the whole picture
    }
    const int w = picture.width();
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        const auto* b = reinterpret_cast<const std::uint32_t*>(desk.constScanLine(y));
        // A row that fails this test surely has a differing pixel, so both scans below stop inside
        // it.
        if (std::memcmp(a, b, static_cast<std::size_t>(w) * 4) == 0) {
            continue;
        }
        int x0 = 0;
        while (a[x0] == b[x0]) {
            ++x0;
        }
        int x1 = w - 1;
        while (a[x1] == b[x1]) {
            --x1;
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = top < 0 ? y : top;
        bottom = y;
    }
    // When no row differed, the frame has a null image, which marks the desk itself.
    if (top < 0) {
        return {};
    }
    // Both corners are inclusive: rows 2 to 4 differing in columns 3 to 5 give a 3×3 part at (3,
    // 2).
    const QRect part(QPoint(left, top), QPoint(right, bottom));
    QImage image = picture.copy(part);
    image.setDevicePixelRatio(1); // placed in device pixels
    return {part.topLeft(), std::move(image)};
}

} // namespace helm
