/*
 * Builds a camera input after three checks in a fixed order: a device was given, the program may
 * use the camera, and the device is connected, so the first failed check decides the error.
 */
#include "Platform/Device/AVCaptureInput.h"

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDevice(
    const std::shared_ptr<AVCaptureDevice>& device, AVError* outError) {
    auto fail = [outError](long code, const char* text) -> std::shared_ptr<AVCaptureDeviceInput> {
        if (outError) {
            outError->domain = AVFoundationErrorDomain;
            outError->code = code;
            outError->localizedDescription = text;
        }
        return nullptr;
    };
    if (!device) return fail(AVErrorDeviceNotConnected, "No camera is available.");
    const auto status = AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo);
    // NotDetermined passes like Authorized; only Denied and Restricted refuse.
    if (status == AVAuthorizationStatus::Denied || status == AVAuthorizationStatus::Restricted) {
        return fail(AVErrorApplicationIsNotAuthorizedToUseDevice, "The program may not use the camera.");
    }
    if (!device->isConnected()) return fail(AVErrorDeviceNotConnected, "The camera is not connected.");
    return std::shared_ptr<AVCaptureDeviceInput>(new AVCaptureDeviceInput(device));
}
