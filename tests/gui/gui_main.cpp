#include <QApplication>
#include <gtest/gtest.h>

// Window tests need a QApplication. They always run offscreen: CTest sets the
// platform for the runs, but not when it lists the tests.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
