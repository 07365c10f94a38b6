#pragma once
// Conversions between VideoFrame and QImage, for the platform's own Qt code
// (the camera backend, the drawing of the preview). The app never includes it.

#include "Platform/Device/VideoFrame.h"

#include <QImage>

VideoFrame videoFrameFromQImage(const QImage& image);
QImage qImageFromVideoFrame(const VideoFrame& frame);
