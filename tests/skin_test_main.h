#pragma once

#include <QApplication>
#include <QTest>

// Each test class runs in its own binary, under Fusion as the program does.
#define SKIN_TEST_MAIN(TestClass)                         \
    int main(int argc, char** argv) {                     \
        QApplication app(argc, argv);                     \
        QApplication::setStyle(QStringLiteral("Fusion")); \
        TestClass test;                                   \
        return QTest::qExec(&test, argc, argv);           \
    }
