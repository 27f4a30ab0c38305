/*
 * Builds the settings' top-level window: a fixed title and only a close button, a size held
 * between its least and wanted sizes, the Fusion style and the dark palette, and one SettingsView
 * filling it edge to edge.
 */
#include "app/SettingsWindow.h"

#include "ui/CloseKeys.h"
#include "ui/DarkPalette.h"
#include "windows/SettingsModel.h"
#include "windows/SettingsView.h"

#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace helm {

const QSize SettingsWindow::wanted(820, 560);
const QSize SettingsWindow::least(640, 420);

SettingsWindow::SettingsWindow(SettingsModel& model, Prefs& prefs) {
    setWindowTitle("Helmvantor Settings");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Smaller screens get less of the page, which scrolls.
    setMinimumSize(least);
    setMaximumSize(wanted);
    resize(wanted);
    // The style is set only when Fusion can be made; otherwise the window keeps the application's
    // style.
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
        fusion->setParent(this); // a widget's style is not owned by it
        setStyle(fusion);
    }
    setPalette(darkPalette());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new SettingsView(model, prefs, this));
    closeOnKeys(*this);
}

} // namespace helm
