/*
 * Builds the Mouse jump tab: a row of colour swatches, an Off button and a Try it button, above a
 * gallery of the model's jump recipes. Clicks only write preferences. The onSync callback then
 * reads the preferences and the model back, marks the chosen swatch, enables Off, shows Try it
 * only for a jumpId found in model.jumps, and redraws the gallery, whose picks also just write
 * jumpId.
 */
#include "windows/JumpPage.h"

#include "overlays/Jumps.h"
#include "overlays/draw/JumpDrawer.h"
#include "ui/Palette.h"
#include "windows/JumpGallery.h"
#include "windows/SettingsKit.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace helm {

namespace {

// A colour choice: a 22 px disc with a 2 px ring 3 px outside it while chosen.
class Swatch : public QAbstractButton {
public:
    Swatch(const Jumps::Swatch& s, QWidget* parent = nullptr)
        : QAbstractButton(parent), hex(s.hex), name(s.name) {
        // 30 px fits the ring: radius 14 plus half the 2 px pen reaches 15, exactly half the
        // width.
        setFixedSize(30, 30);
        setToolTip(QString::fromUtf8(s.name));
        setCursor(Qt::PointingHandCursor);
    }
    void setChosen(bool c) {
        // Only a real change renames and repaints, so repeated syncs with the same choice cost
        // nothing.
        if (c != chosen) {
            chosen = c;
            setAccessibleName(QString::fromUtf8(name) + (c ? ", chosen" : ""));
            update();
        }
    }
    const char* hex;
    const char* name;
    bool chosen = true; // so the first setChosen sets the name

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        QPointF c = QRectF(rect()).center();
        g.setPen(Qt::NoPen);
        g.setBrush(JumpDrawer::color(std::string(hex), "#30D158"));
        g.drawEllipse(c, 11, 11);
        if (chosen) {
            g.setBrush(Qt::NoBrush);
            g.setPen(QPen(gInk, 2));
            g.drawEllipse(c, 14, 14);
        }
    }
};

} // namespace

JumpPage::JumpPage(SettingsModel& m, QWidget* parent) : SettingsPage(m, parent) {
    addText(
        "What you see when the mouse jumps to the screen you look at. The same on this computer "
        "and your PCs.",
        13, gMuted);
    auto* line = new QHBoxLayout();
    line->setSpacing(10);
    line->addWidget(SettingsKit::text("Colour", 13, gMuted));
    std::vector<Swatch*> swatches;
    for (const Jumps::Swatch& s : Jumps::colors) {
        auto* w = new Swatch(s);
        // The click writes only the preference; the ring moves when the preference change comes
        // back through sync. With the swatch as context, the connection ends with it.
        QObject::connect(w, &QAbstractButton::clicked, w,
                         [this, hex = s.hex] { prefs.set(PrefKey::jumpColor, hex); });
        line->addWidget(w);
        swatches.push_back(w);
    }
    QPushButton* off = SettingsKit::button("Off", [this] { prefs.set(PrefKey::jumpId, "off"); });
    line->addWidget(off);
    // Looks up the recipe whose id equals the current jumpId. With no match, such as "off",
    // nothing runs, and sync hides the button then anyway.
    QPushButton* tryIt = SettingsKit::button("Try it", [this] {
        for (const JumpRecipe& r : model.jumps) {
            if (r.id == prefs.jumpId()) {
                model.onTryJump(r);
                return;
            }
        }
    });
    tryIt->setObjectName("tryIt");
    line->addWidget(tryIt);
    line->addStretch(1);
    stack->addLayout(line);

    gallery_ = new JumpGallery([this] { return model.reduceMotion(); }, nullptr,
                               [this] { return model.clock(); });
    stack->addWidget(gallery_);
    // The swatch vector is copied into the callback because the local one ends with the
    // constructor.
    onSync([this, swatches, off, tryIt] {
        for (Swatch* s : swatches) {
            s->setChosen(prefs.jumpColor() == s->hex);
        }
        off->setEnabled(prefs.jumpId() != "off");
        bool known = false;
        for (const JumpRecipe& r : model.jumps) {
            // Once a match is found, known stays true for the rest of the loop.
            known = known || r.id == prefs.jumpId();
        }
        tryIt->setVisible(known);
        gallery_->show(model.jumps, prefs.jumpColor(), prefs.jumpId(),
                       [this](const std::string& id) { prefs.set(PrefKey::jumpId, id); });
    });
    sync();
}

} // namespace helm
