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

TEST(ModelFiles, AMissingOrDamagedModelOrPictureStopsTheStartNamingIt) {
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

    // Each case breaks one file of the copy, runs, and puts the file back.
    struct Case {
        const char* folder;  // "models" or "pictures"
        const char* file;
        bool damaged;  // false: missing
    };
    for (const Case c :
         {Case{"models", "granny.glb", true}, Case{"models", "dog.glb", false},
          Case{"models", "house_windows.glb", true}, Case{"models", "house_windows.glb", false},
          Case{"pictures", "story_card.png", true}, Case{"pictures", "cat_face.png", false}}) {
        SCOPED_TRACE(c.file);
        const bool model = std::string(c.folder) == "models";
        const fs::path file = assets / c.folder / c.file;
        if (c.damaged) {
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                << (model ? "glTF but not really"
                          : "\x89PNG\r\n\x1a\n and nothing a picture holds");
        } else {
            fs::remove(file);
        }
        const std::string line = std::string("mischief-cat: The ") +
                                 (model ? "model " : "picture ") + c.file +
                                 (c.damaged ? " is damaged" : " is missing");
        GameRun run = RunGameWith(args, env);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output.rfind(line, 0), 0u) << run.output;
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
        EXPECT_FALSE(fs::exists(data));
        // A scripted play-through is the game too.
        run = RunGameWith({"--headless", "--autoplay", "mischief", "--data-dir", data}, env);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output.rfind(line, 0), 0u) << run.output;
        EXPECT_FALSE(fs::exists(data));
        fs::copy_file(engine::AssetPath(std::string(c.folder) + "/" + c.file), file,
                      fs::copy_options::overwrite_existing);
    }
    fs::remove_all(base);
}

}  // namespace
