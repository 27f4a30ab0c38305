#pragma once

#include <QWidget>

#include <vector>

namespace helm {

class OnboardingModel;

// The guide's header bar: the product mark and title, and on the right one item per step from
// Camera to Fine-tune showing whether it is done, skipped (passed without being done), current
// or still to do.
class GuideHeader : public QWidget {
public:
    enum class State { done, skipped, current, toDo };

    explicit GuideHeader(QWidget* parent = nullptr);
    // Follows the model's step and what was done.
    void follow(const OnboardingModel& model);

    // Item i's state (1 to 5) for the model.
    static State state(int i, const OnboardingModel& model);
    // "Step 3, Connect PC, current" for item i in that state.
    static QString itemName(int i, State state);

private:
    class Item;
    std::vector<Item*> items_;
};

} // namespace helm
