#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"

int main(int argc, char** argv) {
    return UIApplicationMain(argc, argv, [] { return std::make_shared<UIApplicationDelegate>(); });
}
