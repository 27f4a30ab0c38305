#pragma once

#include "app/Services.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace helm::test {

// The services a part is built on, writing what it asked into a list in the words the part
// tests compare ("note …", "refresh", "after 2"); work asked for later waits in `later`.
class FakeServices final : public Services {
public:
    explicit FakeServices(std::vector<std::string>* asked = nullptr, double clock = 0)
        : asked_(asked), clock(clock) {}

    // A problem is listed as a note: the parts' tests compare the words the user reads.
    void note(const std::string& text) override { ask("note " + text); }
    void problem(const std::string& text) override { ask("note " + text); }
    void refresh() override { ask("refresh"); }
    void after(double secs, std::function<void()> fn) override {
        ask("after " + std::to_string(static_cast<int>(secs)));
        later.emplace_back(secs, std::move(fn));
    }
    double now() const override { return clock; }

private:
    std::vector<std::string>* asked_;

    void ask(std::string what) {
        if (asked_) {
            asked_->push_back(std::move(what));
        }
    }

public:
    double clock;
    std::vector<std::pair<double, std::function<void()>>> later;
};

} // namespace helm::test
