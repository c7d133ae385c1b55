// The widget tests run on the real widgets under the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "definition/Messages.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    quillon::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
