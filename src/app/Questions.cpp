#include "app/Questions.h"

#include "app/DarkAlert.h"

#include <QMessageBox>
#include <QPushButton>

namespace helm::Questions {

namespace {

// Return and Escape both answer no.
void refuseByDefault(QMessageBox& box, QPushButton* no) {
    box.setDefaultButton(no);
    box.setEscapeButton(no);
}

} // namespace

QMessageBox* askControl(const std::string& name, std::function<void()> allowed) {
    auto* box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown, never activated (on X11 a user time of 0, which window managers leave unfocused):
    // keys typed in another window as the PC wakes must not land here.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setIcon(QMessageBox::Question);
    box->setText(
        QString::fromStdString("Let " + name + "'s keyboard and mouse control this computer?"));
    box->setInformativeText(QString::fromStdString(
        "Someone typed or moved the mouse on " + name +
        ". If you allow it, its keyboard and mouse work on whichever screen you look at, "
        "including this computer's."));
    QPushButton* allow = box->addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
    QPushButton* no = box->addButton(QStringLiteral("Not now"), QMessageBox::RejectRole);
    refuseByDefault(*box, no);
    darkAlert(*box);
    QObject::connect(box, &QMessageBox::finished, box, [box, allow, allowed = std::move(allowed)] {
        if (box->clickedButton() == allow) {
            allowed();
        }
    });
    // Not modal: a modal window is activated as it shows, and the user may finish what they
    // were doing first while the program goes on.
    box->setWindowModality(Qt::NonModal);
    box->show();
    box->raise(); // above the other windows, the keyboard left where it is
    return box;
}

bool askNewSecret() {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText("Start over with a new secret?");
    box.setInformativeText("Every PC disconnects and has to be paired again with a new 6-digit "
                           "code. Helmvantor restarts.");
    QPushButton* yes = box.addButton("New secret", QMessageBox::AcceptRole);
    refuseByDefault(box, box.addButton("Cancel", QMessageBox::RejectRole));
    darkAlert(box);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace helm::Questions
