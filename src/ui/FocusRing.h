#pragma once

#include <QRectF>

class QPainter;
class QWidget;

// The keyboard focus of the program's own painted controls: a 2 px ring in the accent colour
// along the control's edge, with a 1 px gap before what the control draws inside it. Shown, as
// the standard controls show theirs, only once the keyboard has moved the focus in the window.
namespace helm::FocusRing {

constexpr double width = 2;
// What a control leaves around itself so the ring fits without covering it.
constexpr double margin = width + 1;

// Whether w draws its ring now.
bool shown(const QWidget& w);
// The ring along the edge of bounds, its corners radius plus the margin.
void draw(QPainter& g, const QRectF& bounds, double radius);

} // namespace helm::FocusRing
