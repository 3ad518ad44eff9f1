// The models and pictures are read before anything else starts: a missing or damaged one
// stops the start with one line naming it, and nothing is written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/app/Assets.h"

namespace {

namespace fs = std::filesystem;
using game_run::GameRun;
using game_run::RunGameWith;

TEST(ModelFiles, AMissingOrDamagedModelStopsTheStartNamingIt) {
    const fs::path base =
        fs::temp_directory_path() / ("mc-model-files-" + std::to_string(getpid()));
    const fs::path assets = base / "assets";
    fs::create_directories(base);
    fs::copy(engine::AssetsDir(), assets, fs::copy_options::recursive);
    const std::string data = (base / "data").string();
    const std::vector<std::string> args{"--headless", "--frames", "3", "--data-dir", data};
    const std::vector<std::string> env{"MC_ASSETS_DIR=" + assets.string()};

    EXPECT_EQ(RunGameWith(args, env).status, 0) << "the copy starts as the shipped game does";
    fs::remove_all(data);

    {
        std::ofstream(assets / "models" / "granny.glb", std::ios::binary | std::ios::trunc)
            << "glTF but not really";
    }
    GameRun run = RunGameWith(args, env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("mischief-cat: The model granny.glb is damaged", 0), 0u)
        << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    EXPECT_FALSE(fs::exists(data));

    fs::remove(assets / "models" / "dog.glb");
    fs::copy_file(engine::AssetPath("models/granny.glb"), assets / "models" / "granny.glb",
                  fs::copy_options::overwrite_existing);
    run = RunGameWith(args, env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("mischief-cat: The model dog.glb is missing", 0), 0u) << run.output;
    EXPECT_FALSE(fs::exists(data));

    // The menu's and the title's pictures alike.
    fs::copy_file(engine::AssetPath("models/dog.glb"), assets / "models" / "dog.glb");
    {
        std::ofstream(assets / "pictures" / "story_card.png", std::ios::binary | std::ios::trunc)
            << "\x89PNG\r\n\x1a\n and then nothing a picture holds";
    }
    run = RunGameWith(args, env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("mischief-cat: The picture story_card.png is damaged", 0), 0u)
        << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    // A scripted play-through is the game too.
    run = RunGameWith({"--headless", "--autoplay", "mischief", "--data-dir", data}, env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("mischief-cat: The picture story_card.png is damaged", 0), 0u)
        << run.output;
    fs::remove(assets / "pictures" / "cat_face.png");
    fs::copy_file(engine::AssetPath("pictures/story_card.png"),
                  assets / "pictures" / "story_card.png", fs::copy_options::overwrite_existing);
    run = RunGameWith(args, env);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("mischief-cat: The picture cat_face.png is missing", 0), 0u)
        << run.output;
    EXPECT_FALSE(fs::exists(data));
    fs::remove_all(base);
}

}  // namespace
