#pragma once
// Pictures: PNG files read into RGBA images, for the UI (an Image's `picture`) and the
// window's icon. They are found by file name under the assets' "pictures" folder and read
// once; a file that is missing, too large or not a PNG is refused with one line naming it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Renderer.h"  // PixelImage

namespace engine {

// Reads the PNG at `path`. On failure returns nothing and `error` is one line naming it.
std::shared_ptr<const PixelImage> ReadPng(const std::string& path, std::string& error);

class Pictures {
public:
    // The picture `file` ("cat_face.png"), read on first use and kept. A failed read writes
    // its line once and returns nothing from then on.
    static std::shared_ptr<const PixelImage> Find(std::string_view file);
    // Reads every one of `files` now; returns the first failure's line, or an empty text.
    static std::string Preload(const std::vector<std::string>& files);
    // The pictures the game ships with (the menu's mode cards, the cat's face).
    static const std::vector<std::string>& Shipped();
};

}  // namespace engine
