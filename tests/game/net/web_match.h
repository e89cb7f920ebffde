// The web double that a match's listing, logins and lobby list talk to, for the machines of one test.
#pragma once

#include "engine/io/json.h"
#include "net_fixture.h"
#include "web_test_util.h"

namespace game::testing {

struct WebMatch {
    rk::test::WebDouble web;

    bool start(const rk::Json& script) {
        if (!web.start()) return false;
        web.setScript(script);
        return true;
    }
    // Points a machine's network node at the double and its LAN at loopback.
    Machine::Configure configure() {
        return [this](REALMain& root) {
            root.network().webSettings = test::webSettingsFor(web);
            root.network().lanSettings = test::loopbackLan();
        };
    }
};

}  // namespace game::testing
