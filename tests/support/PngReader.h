#pragma once
// Reading back the PNG files the program writes, without Qt.
#include <string>

#include "platform/Bitmap.h"

namespace quillon::test {

// The picture of a PNG file as a bitmap; an empty one when the file is not a readable PNG.
// With alpha, each pixel's opacity is in its top byte (0 transparent, 255 opaque).
Bitmap ReadPng(const std::string& path, bool alpha = false);

}  // namespace quillon::test
