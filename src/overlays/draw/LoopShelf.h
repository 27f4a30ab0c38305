#pragma once

#include "overlays/JumpRecipe.h"
#include "overlays/draw/LoopFrames.h"

#include <QColor>
#include <QSize>

#include <memory>
#include <string>

namespace helm {

// The kept frames of every loop drawn lately, by what they were drawn for: a tile shown again,
// or made again when its page is opened again, finds its frames instead of drawing them anew.
// The frames stay within the budget of LoopFrames: loops no tile holds are given back, the
// least lately used first, when a tile that shows needs room.
class LoopShelf {
public:
    struct Key {
        JumpRecipe recipe;
        std::string color;
        QRgb ground = 0;
        QSize pixels;    // the tile in device pixels
        qreal ratio = 0; // device pixels a point
        double hz = 0;
        bool still = false;
        bool operator==(const Key&) const = default;
    };

    // The frames kept for key, none yet when it is new. The tile holds them while it shows.
    static std::shared_ptr<LoopFrames> take(const Key& key);
    // Keeps the frame in frames, giving back loops no tile holds as long as the budget has no
    // room; answers whether it did.
    static bool keep(LoopFrames& frames, int index, const LoopFrames::Frame& frame);
    // Gives back every loop no tile holds.
    static void release();
    // The loops on the shelf, held by a tile or not.
    static std::size_t loops();
};

} // namespace helm
