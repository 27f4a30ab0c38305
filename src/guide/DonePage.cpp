/*
 * Builds the guide's last page as two columns: on the left three stacked panels, on the right four
 * fixed lines about what the program does. sync shows exactly one left panel, chosen from the
 * model's first switch and from whether steps 1, 3 and 4 are done. Inside the missing panel, each
 * of the three warning lines is shown or hidden on its own. The constructor ends with a call to
 * sync, so the page is right before any later refresh.
 */
#include "guide/DonePage.h"

#include "guide/GuideBlocks.h"
#include "guide/OnboardingModel.h"
#include "input/Hotkeys.h"
#include "windows/SettingsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace helm {

namespace {

// Makes a bare widget holding a vertical layout with no margins and 18 px spacing. The layout is
// handed back through the reference so the caller can fill it. The widget has no parent until the
// caller adds it to a layout.
QWidget* column(QVBoxLayout*& v) {
    auto* w = new QWidget();
    v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(18);
    return w;
}

} // namespace

DonePage::DonePage(OnboardingModel& model, QWidget* parent) : GuidePage(model, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(44, 44, 44, 44);
    row->setSpacing(48);

    auto* left = new QWidget();
    // The fixed width keeps the left column from taking the row's spare room. The right column is
    // added with stretch 1 and takes it instead.
    left->setFixedWidth(430);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* sv = nullptr;
    switched_ = column(sv);
    auto* tick = new SymbolIcon("checkmark.circle.fill", 44, gLive, 48);
    tick->setFixedHeight(48);
    sv->addWidget(tick);
    typedOn_ = GuideBlocks::text("", 34, gInk, QFont::DemiBold, true);
    sv->addWidget(typedOn_);
    sv->addWidget(GuideBlocks::text("That's Helmvantor.", 16, gMuted, QFont::Normal, true));
    QVBoxLayout* wv = nullptr;
    waiting_ = column(wv);
    wv->addWidget(GuideBlocks::text("Try it: look at your PC and start typing.", 34, gInk,
                                    QFont::DemiBold, true));
    auto* wait = new QHBoxLayout();
    wait->setSpacing(6);
    auto* eye = new SymbolIcon("eye", 15, gWarn, 18);
    eye->setFixedHeight(18);
    wait->addWidget(eye);
    wait->addWidget(GuideBlocks::text("Waiting for your first switch…", 15, gWarn));
    wait->addStretch(1);
    wv->addLayout(wait);
    // A step skipped is named with what works without it and where it is done later.
    QVBoxLayout* mv = nullptr;
    missing_ = column(mv);
    mv->addWidget(GuideBlocks::text("Set-up isn't finished.", 34, gInk, QFont::DemiBold, true));
    const char* warning = "exclamationmark.triangle.fill";
    // The camera line names the jump keys from Hotkeys, so it offers a way to reach a screen that
    // works without a camera.
    noCamera_ = GuideBlocks::line(warning, "No camera",
                                  "Looking doesn't switch screens yet. " + Hotkeys::jumps() +
                                      " jump to a screen meanwhile.",
                                  gWarn);
    noPC_ = GuideBlocks::line(warning, "No PC connected",
                              "Helmvantor switches between this computer's monitors. Connect a "
                              "PC any time from Settings › Computers.",
                              gWarn);
    unlearned_ = GuideBlocks::line(warning, "Screens not learned",
                                   "Helmvantor can't tell your screens apart until it has "
                                   "learned them on the Calibrate step.",
                                   gWarn);
    for (QWidget* w : {noCamera_, noPC_, unlearned_}) {
        mv->addWidget(w);
    }
    mv->addWidget(GuideBlocks::text("Come back to any step with Setup guide… in Helmvantor's "
                                    "menu.",
                                    13, gMuted, QFont::Normal, true));
    // All three panels share one column, and only one is visible at a time. Hidden widgets take no
    // room in a Qt layout, so the shown panel sits at the top.
    lv->addWidget(switched_);
    lv->addWidget(waiting_);
    lv->addWidget(missing_);
    lv->addStretch(1);
    row->addWidget(left, 0, Qt::AlignTop);

    QVBoxLayout* rv = nullptr;
    QWidget* right = column(rv);
    rv->addWidget(GuideBlocks::line(
        "doc.on.clipboard", "Copy here, paste there",
        "Text, pictures and files up to 100 MB. Files paste in your file manager or File "
        "Explorer."));
    rv->addWidget(
        GuideBlocks::line("keyboard", "Any keyboard, any screen",
                          "Type on this computer or on a PC's own keyboard: it goes to the "
                          "screen you're looking at."));
    rv->addWidget(GuideBlocks::line("cursorarrow.rays", "The mouse lands where you look",
                                    "On the monitor you look at, back where you left it."));
    rv->addWidget(GuideBlocks::line("keyboard", "When you want control",
                                    Hotkeys::lock() + " lock to this screen · " + Hotkeys::jumps() +
                                        " jump to a screen · " + Hotkeys::camera() +
                                        " camera on/off. Or push the mouse past a screen's edge."));
    rv->addStretch(1);
    row->addWidget(right, 1, Qt::AlignTop);
    sync();
}

void DonePage::sync() {
    const auto& name = model.firstSwitch();
    // Trying it takes a camera, a PC and the screens learned.
    const bool camera = model.stepDone(1);
    const bool pc = model.stepDone(3);
    const bool learned = model.stepDone(4);
    const bool ready = camera && pc && learned;
    // A name for the first switch wins. Without one, ready chooses between waiting and missing.
    // For example, with camera and PC done but screens not learned, the missing panel shows, and
    // inside it only the Screens not learned line.
    switched_->setVisible(name.has_value());
    waiting_->setVisible(!name && ready);
    missing_->setVisible(!name && !ready);
    noCamera_->setVisible(!camera);
    noPC_->setVisible(!pc);
    // Without a camera there is nothing to learn with: the camera's line says what matters.
    unlearned_->setVisible(camera && !learned);
    // The label is emptied when there is no name, so no earlier text stays in the hidden panel.
    GuideBlocks::setText(typedOn_, name ? "You just typed on " + *name + "." : "");
}

} // namespace helm
