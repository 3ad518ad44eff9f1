#include <stb_image_write.h>

#include <filesystem>
#include <system_error>

#include "platform/render/Renderer.h"

namespace engine {

std::string WritePng(const PixelImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return "there is no picture to write";
    }
    const std::string temporary = path + ".part";
    const int ok = stbi_write_png(temporary.c_str(), image.width, image.height, 4,
                                  image.rgba.data(), image.width * 4);
    std::error_code ec;
    if (ok == 0) {
        std::filesystem::remove(temporary, ec);
        return "cannot write the picture '" + path + "'";
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot write the picture '" + path + "': " + ec.message();
    }
    return {};
}

}  // namespace engine
