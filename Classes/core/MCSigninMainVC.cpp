/*
 * Each call builds a separate navigation around its own staff sign-in screen.
 */
#include "Classes/core/MCSigninMainVC.h"

#include "Classes/core/MCEmployeeSigninVC.h"

std::shared_ptr<MCSigninMainVC> MCSigninMainVC::signinMainVC() {
    return std::make_shared<MCSigninMainVC>(std::make_shared<MCEmployeeSigninVC>());
}
