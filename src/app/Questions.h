#pragma once

#include <functional>
#include <string>

class QMessageBox;

namespace helm::Questions {

// The questions whose yes gives control away or wipes what is stored. Their default answer,
// the one Return and Escape give, is always the no: a key meant for another window, or pressed
// without reading, never says yes.

// "Let NAME's keyboard and mouse control this computer?", asked without waiting. It comes up
// over the desktop without taking the keyboard from the window the user is typing in; allowed
// runs on Allow only. The box deletes itself once answered.
QMessageBox* askControl(const std::string& name, std::function<void()> allowed);

// "Start over with a new secret?": true on New secret only. Waits for the answer.
bool askNewSecret();

} // namespace helm::Questions
