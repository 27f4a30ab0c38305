#pragma once

#include "AppFixture.h"
#include "FakeServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace helm::test {

// What a view is built on in its own test: an application's parts below it (for their state),
// the simulated platform and fake services. What the view asks of the services and what its
// signals say go into `asked`, in one list.
struct ViewParts : AppFixture {
    std::unique_ptr<App> app = make({"--no-camera", "--test-port"});
    std::vector<std::string> asked;
    FakeServices services{&asked};
    Platform platform = simPlatform();

    // A slot that lists `what`.
    std::function<void()> say(std::string what) {
        return [this, what] { asked.push_back(what); };
    }
};

} // namespace helm::test
