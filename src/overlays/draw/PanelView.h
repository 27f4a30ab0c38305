#pragma once

#include "overlays/draw/HUDModel.h"
#include "overlays/draw/HUDState.h"

#include <QWidget>

#include <optional>
#include <string>

class QPainter;

namespace helm {

// The status box, 280 × 74: a dot and the status line with the camera sign, and below it the
// note or where keys and mouse are. A problem's note is drawn in the warning colour after a
// warning sign, with the box's outline, so it never reads as good news.
class PanelView : public QWidget {
public:
    explicit PanelView(HUDModel& model, QWidget* parent = nullptr);

    static void paint(QPainter& g, const HUDState& state, const std::optional<std::string>& note,
                      NoteKind kind = NoteKind::news);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HUDModel& model_;
};

} // namespace helm
