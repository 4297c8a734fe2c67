// Morvex: editor for the face images of the game's face archives.
#include "CFaceEditApp.h"

int main(int argc, char** argv) {
    CFaceEditApp app(argc, argv);
    return app.Run();
}
