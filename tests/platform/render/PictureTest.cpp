// Pictures: the shipped PNGs read with their sizes and clear pixels, bad files are refused
// with their name, and an image with a picture shows it on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RenderTestScene.h"
#include "platform/app/Assets.h"
#include "platform/input/Input.h"
#include "platform/render/Picture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

using engine::PixelImage;
using testing_support::OffscreenRender;

namespace {

// PNG files are checked at three stages: read through ReadPng, looked up by name through
// Pictures::Find, and drawn by an Image component into an offscreen frame that is read back. The
// drawing test compares the frame with the decoded picture itself, so it depends on the picture's
// 256-pixel size and on where the canvas puts it. TempFile writes the broken inputs, and the
// refusal test deletes them again.
std::string TempFile(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

}  // namespace

TEST(Pictures, TheShippedPicturesReadWhole) {
    EXPECT_EQ(engine::Pictures::Preload(engine::Pictures::Shipped()), "");
    struct Expected {
        const char* file;
        int width;
        int height;
        bool clearCorners;  // a cut-out on a clear background
    };
    for (const Expected& e :
         {Expected{"cat_face.png", 256, 256, true}, Expected{"story_card.png", 440, 248, false},
          Expected{"mischief_card.png", 440, 248, false}}) {
        SCOPED_TRACE(e.file);
        const auto picture = engine::Pictures::Find(e.file);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, e.width);
        EXPECT_EQ(picture->height, e.height);
        // Both sides are yes or no, so a card passes with any corner alpha other than 0, while the
        // cut-out needs exactly 0.
        EXPECT_EQ(picture->At(0, 0).a == 0, e.clearCorners);
        EXPECT_EQ(picture->At(picture->width / 2, picture->height / 2).a, 255);
    }
}

TEST(Pictures, MissingAndDamagedFilesAreRefusedWithTheirName) {
    std::string error;
    EXPECT_EQ(engine::ReadPng("/nonexistent/folder/cat_face.png", error), nullptr);
    EXPECT_NE(error.find("cat_face.png"), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    std::ifstream in(engine::AssetPath("pictures/cat_face.png"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 1000u);
    // The cases fail at different depths. The last keeps just the 8 bytes that open every PNG
    // file, so it looks like a picture but has no header or pixels behind them.
    const std::vector<std::pair<std::string, std::string>> damaged{
        {"cut_short.png", whole.substr(0, whole.size() / 2)},
        {"not_a_picture.png", "this is a text file, not a picture"},
        {"empty.png", ""},
        {"only_the_signature.png", whole.substr(0, 8)},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        error.clear();
        const std::string path = TempFile(name, bytes);
        EXPECT_EQ(engine::ReadPng(path, error), nullptr);
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find("damaged"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        std::filesystem::remove(path);
    }
}

TEST_F(OffscreenRender, AnImageWithAPictureShowsIt) {
    auto& input = h().engine().AddService<engine::Input>();
    h().engine().AddService<engine::EventSystem>(input);
    // The screen size given to the input matches the frame, so interface positions and the pixels
    // read back below use the same scale.
    input.SetScreenSize(kWidth, kHeight);
    h().Build([&](engine::Scene& s) {
        engine::SceneObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        // The cat's face over the middle of the screen.
        engine::SceneObject& face = s.CreateObject("Face", &canvas.transform());
        auto& rt = face.AddComponent<engine::RectTransform>();
        rt.AnchorAt({0.5f, 0.5f});
        // Centred on a 320 x 240 frame, the picture covers columns 60 to 260 and rows 20 to 220.
        rt.sizeDelta = {200, 200};
        face.AddComponent<engine::Image>().picture = "cat_face.png";
    });
    const PixelImage image = Frame();
    const auto picture = engine::Pictures::Find("cat_face.png");
    ASSERT_NE(picture, nullptr);
    // The first fur met along the middle row comes through in its own orange, not white.
    int x = 0;
    // The width test comes first, so At is not asked for a column past the edge when no fur is
    // found.
    while (x < picture->width &&
           !(picture->At(x, 128).a == 255 && picture->At(x, 128).r > picture->At(x, 128).b + 60)) {
        ++x;
    }
    ASSERT_LT(x, picture->width);
    // Four pixels further in, away from the outline, where scaling mixes fur with its
    // surroundings.
    const glm::u8vec4 fur = picture->At(x + 4, 128);
    // Picture columns are scaled from 256 to 200 and moved to the left edge: with x = 60, 64 * 200
    // / 256 = 50, which lands on column 110. Multiplying before dividing matters in whole numbers,
    // as 200 / 256 alone is 0.
    const glm::u8vec4 shown = image.At(kWidth / 2 - 100 + (x + 4) * 200 / 256, kHeight / 2);
    EXPECT_GT(shown.r, shown.b + 60) << "orange fur";
    EXPECT_NEAR(shown.r, fur.r, 40);
    EXPECT_NEAR(shown.g, fur.g, 40);
    // Its clear corners leave the view behind it as it was.
    const glm::u8vec4 corner = image.At(kWidth / 2 - 98, kHeight / 2 - 98);
    // Same row as the corner sample, because the sky's colour changes with height, but 120 pixels
    // left of the middle, outside the picture's half width of 100.
    const glm::u8vec4 sky = image.At(kWidth / 2 - 120, kHeight / 2 - 98);
    EXPECT_NEAR(corner.r, sky.r, 12);
    EXPECT_NEAR(corner.b, sky.b, 12);
}
