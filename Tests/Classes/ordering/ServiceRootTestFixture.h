#pragma once
// The core fixture (store simulator, web host at it) with the service root at
// the simulator as well, for the whole suite.

#include "Platform/Foundation/BuildSettings.h"
#include "Tests/Classes/core/CoreTestFixture.h"

#include <cstdlib>

class ServiceRootTest : public CoreTest {
protected:
    static void SetUpTestSuite() {
        CoreTest::SetUpTestSuite();
        setenv("MERCHANT_SERVICE_ROOT", (sim->baseUrl() + "/").c_str(), 1);
        BuildSettings::resetForTesting();
    }
    static void TearDownTestSuite() {
        unsetenv("MERCHANT_SERVICE_ROOT");
        CoreTest::TearDownTestSuite();
    }
};
