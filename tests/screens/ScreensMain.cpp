// The screens' tests run in one QApplication (offscreen unless a platform is given) with the module's error
// reporting, as the plug-in runs them.
#include "forms/ErrorReporter.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kalvo::forms::KalvoApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
