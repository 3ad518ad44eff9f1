/*
 * Decodes PNG files into RGBA images, keeps them by file name and writes images back out as PNG.
 * Find and Preload both go through PictureOf, whose cache holds failures as well as images, so a
 * name is read from disk once; ReadPng itself keeps nothing. Preload and WritePng report success
 * as an empty text.
 */
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "platform/app/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"

namespace engine {

namespace {

// No picture of the game comes near this; a larger file is not one of ours.
constexpr std::uintmax_t kMaxPictureBytes = 4u * 1024u * 1024u;
constexpr int kMaxPictureSide = 4096;

}  // namespace

std::shared_ptr<const PixelImage> ReadPng(const std::string& path, std::string& error) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "The picture " + name + " is missing (" + path + ")";
        return nullptr;
    }
    // Checked before the file is read, so an oversized one is not pulled into memory; the cap also
    // lies well within the `int` length the decoder takes.
    if (size > kMaxPictureBytes) {
        error = "The picture " + name + " is damaged: it is larger than 4 MB";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        error = "The picture " + name + " cannot be read (" + path + ")";
        return nullptr;
    }
    // stb_image also decodes other formats such as JPEG, so this signature is what limits the
    // reader to PNG. The length test comes first because std::equal would otherwise run past the
    // end of a short file.
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof kSignature ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
        error = "The picture " + name + " is damaged: it is not a PNG file";
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the copy below can count on four bytes
    // a pixel; `channels` receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                            &height, &channels, 4);
    if (pixels == nullptr || width <= 0 || height <= 0 || width > kMaxPictureSide ||
        height > kMaxPictureSide) {
        stbi_image_free(pixels);
        error = "The picture " + name + " is damaged: its pixels cannot be read";
        return nullptr;
    }
    auto image = std::make_shared<PixelImage>();
    image->width = width;
    image->height = height;
    image->rgba.assign(
        pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

namespace {

struct PictureEntry {
    std::shared_ptr<const PixelImage> image;
    std::string error;
};

// The picture `file`, read on first use; a failure is logged when `report`.
const PictureEntry& PictureOf(std::string_view file, bool report) {
    // std::less<> lets a string_view be looked up without building a string. Map entries stay put
    // as others are added, so the returned reference remains valid.
    static std::map<std::string, PictureEntry, std::less<>> cache;
    if (const auto it = cache.find(file); it != cache.end()) return it->second;
    PictureEntry entry;
    entry.image = ReadPng(AssetPath("pictures/" + std::string(file)), entry.error);
    if (!entry.image && report) Log::Error(entry.error);
    return cache.emplace(std::string(file), std::move(entry)).first->second;
}

}  // namespace

std::shared_ptr<const PixelImage> Pictures::Find(std::string_view file) {
    return PictureOf(file, true).image;
}

std::string Pictures::Preload(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        // Not logged here, as the caller gets the line; files after the first failure are left
        // unread.
        const PictureEntry& e = PictureOf(f, false);
        if (!e.image) return e.error;
    }
    return {};
}

const std::vector<std::string>& Pictures::Shipped() {
    static const std::vector<std::string> files{"cat_face.png", "story_card.png",
                                                "mischief_card.png"};
    return files;
}

std::string WritePng(const PixelImage& image, const std::string& path) {
    // The encoder cannot check the buffer's length, so it must match exactly: 2 by 3 pixels need
    // 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return "there is no picture to write";
    }
    // Written beside the target and renamed over it once complete, so a failed encode leaves an
    // existing picture at `path` as it was.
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
