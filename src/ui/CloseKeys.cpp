/*
 * Gives a window Escape and Ctrl+W shortcuts, each closing it.
 */
#include "ui/CloseKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace helm {

void closeOnKeys(QWidget& window) {
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(keys, &window);
        // The shortcuts fire while the focus is anywhere in this window.
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, [&window] { window.close(); });
    }
}

} // namespace helm
