// The yardstick for the editor's start-up: an empty Qt window, built and
// linked exactly as Morvex.exe is, that only shows itself.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty Qt window"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
