// The program: runs the application with MCAppDelegate as its delegate.

#include "Classes/core/MCAppDelegate.h"
#include "Platform/UIKit/UIApplicationMain.h"

#include <memory>

int main(int argc, char** argv) {
    return UIApplicationMain(argc, argv, [] { return std::make_shared<MCAppDelegate>(); });
}
