// Runs every widget test class of the skin layer in one process, under Fusion as the
// program does.
#include <QApplication>

int keyedPictureTest(int argc, char** argv);
int roundShapeTest(int argc, char** argv);
int skinLabelTest(int argc, char** argv);
int upDownArrowsTest(int argc, char** argv);
int skinGroupBoxTest(int argc, char** argv);
int mouseRoutingTest(int argc, char** argv);
int hintRuleTest(int argc, char** argv);
int seeThroughMaskTest(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    int failed = 0;
    for (auto run : {keyedPictureTest, roundShapeTest, skinLabelTest, upDownArrowsTest,
                     skinGroupBoxTest, mouseRoutingTest, hintRuleTest, seeThroughMaskTest}) {
        failed += run(argc, argv) != 0;
    }
    return failed;
}
