#pragma once

#include <QApplication>
#include <QTest>

#include "install_skin.h"

// A Qt Test main that sets the application up for the skin as the program does.
// Each test class runs in its own binary.
#define SKIN_TEST_MAIN(TestClass)               \
    int main(int argc, char** argv) {           \
        QApplication app(argc, argv);           \
        installSkin();                          \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }
