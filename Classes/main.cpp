#include "Platform/UIKit/UIApplicationMain.h"

int main(int argc, char** argv) {
    return UIApplicationMain(argc, argv, [] {});
}
