#pragma once

#include "guide/GuidePage.h"

class QLabel;

namespace helm {

// Step 6: the first switch to another computer, once it happened; the invitation to try it
// once camera, PC and screens are set up, else what is missing and how to come back to it; and
// what the program does.
class DonePage : public GuidePage {
public:
    explicit DonePage(OnboardingModel& model, QWidget* parent = nullptr);
    void sync() override;

private:
    QWidget* switched_;
    QLabel* typedOn_;
    QWidget* waiting_;
    QWidget* missing_;
    QWidget* noCamera_;
    QWidget* noPC_;
    QWidget* unlearned_;
};

} // namespace helm
