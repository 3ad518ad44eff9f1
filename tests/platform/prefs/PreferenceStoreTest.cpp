// The preference store against real SQLite files in a scratch folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Harness.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mc-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = (root_ / "data").string();  // not there yet: the first save creates it
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string file() const { return (fs::path(dir_) / PreferenceStore::kFileName).string(); }
    static std::string ReadAll(const fs::path& p) {
        std::string bytes(static_cast<std::size_t>(fs::file_size(p)), '\0');
        std::ifstream(p, std::ios::binary)
            .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    fs::path root_;
    std::string dir_;
};

TEST_F(PrefsTest, ValuesSurviveARestartAndTypesUnderOneKeyStayApart) {
    engine::LogCapture log;
    {
        PreferenceStore store(dir_);
        EXPECT_FALSE(fs::exists(dir_)) << "opening alone must not create anything";
        store.SetInt("FirstPlay", 2);
        store.SetInt("Music", 0);
        store.SetFloat("Music", 0.25f);
        store.SetFloat("Tiny", 1.17549435e-38f);
        store.SetString("PrivacyPoliciesLInk", "https://example.org/privacy?a=1&b='2'");
        store.SetString("Gone", "soon");
        ASSERT_TRUE(store.Save());
        store.DeleteKey("Gone");
        store.SetInt("FirstPlay", 3);
        ASSERT_TRUE(store.Save());
        store.SetInt("NeverSaved", 9);
    }
    PreferenceStore reopened(dir_);
    EXPECT_EQ(reopened.GetInt("FirstPlay"), 3);
    EXPECT_EQ(reopened.GetInt("Music", 1), 0);
    EXPECT_EQ(reopened.GetFloat("Music", 1.0f), 0.25f);
    EXPECT_EQ(reopened.GetFloat("Tiny"), 1.17549435e-38f);
    EXPECT_EQ(reopened.GetString("PrivacyPoliciesLInk"), "https://example.org/privacy?a=1&b='2'");
    EXPECT_FALSE(reopened.HasKey("Gone"));
    EXPECT_FALSE(reopened.HasKey("NeverSaved"));
    // A type the key does not hold reads the caller's default.
    EXPECT_EQ(reopened.GetInt("PrivacyPoliciesLInk", -7), -7);
    EXPECT_EQ(reopened.GetString("FirstPlay", "none"), "none");
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

TEST_F(PrefsTest, EngineSavesOnPauseAndQuitThroughTheFacade) {
    testing_support::Harness h;
    h.engine().AddService<PreferenceStore>(dir_);
    engine::PlayerPrefs::SetInt("Sound", 0);
    h.Step();
    EXPECT_FALSE(PreferenceStore(dir_).HasKey("Sound")) << "nothing is written before a save";

    h.engine().SetApplicationPaused(true);
    EXPECT_EQ(PreferenceStore(dir_).GetInt("Sound", 1), 0);
    h.engine().SetApplicationPaused(false);

    engine::PlayerPrefs::SetString("RateUsLink", "https://example.org/rate");
    h.engine().Shutdown();
    EXPECT_EQ(PreferenceStore(dir_).GetString("RateUsLink"), "https://example.org/rate");
}

TEST(PlayerPrefsWithoutStore, KeepsValuesInMemory) {
    testing_support::Harness h;
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Haptics", 1), 1);
    engine::PlayerPrefs::SetInt("Haptics", 0);
    engine::PlayerPrefs::Save();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Haptics", 1), 0);
    EXPECT_TRUE(engine::PlayerPrefs::Store().path().empty());
}

// A child saves in a loop and reports each committed counter through a pipe; it is killed
// without warning. Every value it reported must be in the file, and the file must open.
TEST_F(PrefsTest, KilledWhileSavingKeepsEverySavedValue) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        PreferenceStore store(dir_);
        for (std::int32_t i = 0;; ++i) {
            store.SetInt("counter", i);
            store.SetInt("k" + std::to_string(i), i);
            store.SetString("text", std::string(static_cast<std::size_t>(i % 300), 'x'));
            if (!store.Save()) _exit(3);
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        }
    }
    close(fds[1]);
    std::int32_t last = -1;
    std::int32_t value = 0;
    while (last < 400 && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        last = value;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last = value;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
    ASSERT_GE(last, 400);

    engine::LogCapture log;
    PreferenceStore store(dir_);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0);
    const std::int32_t counter = store.GetInt("counter", -1);
    EXPECT_TRUE(counter == last || counter == last + 1) << counter << " vs " << last;
    for (std::int32_t i = 0; i <= last; ++i) {
        ASSERT_EQ(store.GetInt("k" + std::to_string(i), -1), i);
    }
}

// Each case damages the file in a different way; all must end the same way.
struct Damage {
    const char* name;
    void (*make)(const std::string& dir, const std::string& file);
};

void Sql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Overwrites bytes of the file at `offset` (the fields of a SQLite header).
void Patch(const std::string& file, std::streamoff offset,
           std::initializer_list<unsigned char> bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(offset);
    for (unsigned char b : bytes) f.put(static_cast<char>(b));
}

const Damage kDamages[] = {
    {"garbage bytes",
     [](const std::string& dir, const std::string& file) {
         fs::create_directories(dir);
         std::ofstream(file, std::ios::binary) << std::string(5000, '\x5a') << "not a database";
     }},
    {"a database of another program",
     [](const std::string& dir, const std::string& file) {
         fs::create_directories(dir);
         Sql(file,
             "CREATE TABLE scores (name TEXT, points INTEGER);"
             "INSERT INTO scores VALUES ('Music', 3);");
     }},
    {"a row of the wrong type",
     [](const std::string& dir, const std::string& file) {
         {
             PreferenceStore store(dir);
             store.SetInt("Music", 1);
             store.SetInt("Sound", 1);
             ASSERT_TRUE(store.Save());
         }
         Sql(file, "UPDATE prefs SET value = 'loud' WHERE key = 'Sound'");
     }},
    {"a float beyond the range of a float",
     [](const std::string& dir, const std::string& file) {
         {
             PreferenceStore store(dir);
             store.SetFloat("Music", 0.5f);
             ASSERT_TRUE(store.Save());
         }
         Sql(file, "UPDATE prefs SET value = 1e300 WHERE key = 'Music'");
     }},
    // No tables, so it looks like a file to set up, but the first save would fail.
    {"an empty database with a broken free-page list",
     [](const std::string& dir, const std::string& file) {
         fs::create_directories(dir);
         Sql(file, "CREATE TABLE t (x); DROP TABLE t;");
         Patch(file, 32, {0x7f, 0xff, 0xff, 0xff});  // first free page: far past the end
     }},
    // SQLite opens such a file read-only, so every save would fail.
    {"a header that asks for a newer writer",
     [](const std::string& dir, const std::string& file) {
         {
             PreferenceStore store(dir);
             store.SetInt("Music", 1);
             ASSERT_TRUE(store.Save());
         }
         Patch(file, 18, {4});  // the file format write version
     }},
    // The game's mark and version over a table that is not the game's: every save would fail.
    {"the game's table with a changed check",
     [](const std::string& dir, const std::string& file) {
         fs::create_directories(dir);
         Sql(file,
             "PRAGMA application_id = 1296257094; PRAGMA user_version = 1;"
             "CREATE TABLE prefs (key TEXT NOT NULL,"
             " kind INTEGER NOT NULL CHECK (kind IN (5, 1, 2)), value NOT NULL,"
             " PRIMARY KEY (key, kind)) WITHOUT ROWID;"
             "INSERT INTO prefs VALUES ('Music', 1, 3);");
     }},
    {"the game's table with a trigger that refuses writes",
     [](const std::string& dir, const std::string& file) {
         {
             PreferenceStore store(dir);
             store.SetInt("Music", 1);
             ASSERT_TRUE(store.Save());
         }
         Sql(file,
             "CREATE TRIGGER no_writes BEFORE INSERT ON prefs"
             " BEGIN SELECT RAISE(ABORT, 'no'); END;");
     }},
};

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndDefaultsAreRead) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir_);
        damage.make(dir_, file());
        const std::string original = ReadAll(file());

        engine::LogCapture log;
        {
            PreferenceStore store(dir_);
            EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(store.GetInt("Music", 1), 1);
            EXPECT_EQ(store.GetInt("Sound", 7), 7);
            EXPECT_FALSE(store.HasKey("Music"));
            ASSERT_FALSE(store.movedAsidePath().empty());
            EXPECT_EQ(ReadAll(store.movedAsidePath()), original)
                << "the damaged file is kept as it was";
            store.SetInt("Music", 0);
            ASSERT_TRUE(store.Save());
        }
        PreferenceStore fresh(dir_);
        EXPECT_EQ(fresh.GetInt("Music", 1), 0);
        EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1) << "the new file opens cleanly";
    }
}

// Held by another process is not damage: the file is neither moved nor written over.
TEST_F(PrefsTest, FileHeldElsewhereIsLeftAlone) {
    {
        PreferenceStore first(dir_);
        first.SetInt("Level", 5);
        ASSERT_TRUE(first.Save());
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    engine::LogCapture log;
    {
        PreferenceStore blocked(dir_);
        EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
        EXPECT_TRUE(blocked.movedAsidePath().empty());
        EXPECT_EQ(blocked.GetInt("Level"), 0);
        blocked.SetInt("Level", 1);
        EXPECT_FALSE(blocked.Save());
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(PreferenceStore(dir_).GetInt("Level"), 5);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
}

TEST_F(PrefsTest, SaveThatCannotWriteKeepsTheChangesAndSaysSoOnce) {
    std::ofstream(root_ / "blocker") << "a file where the folder should be";
    engine::LogCapture log;
    PreferenceStore store((root_ / "blocker" / "data").string());
    store.SetInt("Level", 4);
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
    EXPECT_EQ(store.GetInt("Level"), 4);
    EXPECT_TRUE(store.hasUnsavedChanges());
}

// A file with the game's mark and no table yet (older versions set the file up one statement
// at a time, and a kill between two of them left this) holds nothing: it is read as empty,
// not as damage, and the next save sets it up.
TEST_F(PrefsTest, AFileMarkedAsOursWithoutItsTableIsReadAsEmpty) {
    for (const char* setup : {"PRAGMA application_id = 1296257094;",
                              "PRAGMA journal_mode = WAL; PRAGMA application_id = 1296257094; "
                              "PRAGMA user_version = 1;"}) {
        SCOPED_TRACE(setup);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, setup, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        engine::LogCapture log;
        {
            PreferenceStore store(dir_);
            EXPECT_TRUE(log.lines().empty());
            EXPECT_TRUE(store.movedAsidePath().empty());
            store.SetInt("Level", 2);
            ASSERT_TRUE(store.Save());
        }
        EXPECT_EQ(PreferenceStore(dir_).GetInt("Level"), 2);
        EXPECT_TRUE(log.lines().empty());
    }
}

// A kill at any moment of the very first save leaves no file, an empty one, or one with every
// value: never one the next start calls damaged.
TEST_F(PrefsTest, KilledDuringTheFirstSaveLeavesNothingDamaged) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        fs::remove_all(dir_);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferenceStore store(dir_);
            store.SetInt("Level", 3);
            store.Save();
            _exit(0);
        }
        // Kill somewhere inside the save; the delay walks across its statements.
        usleep(static_cast<useconds_t>(200 + attempt * 50));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        engine::LogCapture log;
        PreferenceStore store(dir_);
        EXPECT_TRUE(store.movedAsidePath().empty()) << attempt;
        EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 0) << attempt;
        const std::int32_t level = store.GetInt("Level");
        EXPECT_TRUE(level == 0 || level == 3) << attempt;
    }
}

// Another process holding the file never makes a save wait: the save returns at once, keeps
// the changes and tries again some frames later, once the file is free.
TEST_F(PrefsTest, ASaveThatMeetsALockReturnsAtOnceAndIsTriedAgainLater) {
    {
        PreferenceStore first(dir_);
        first.SetInt("Level", 1);
        ASSERT_TRUE(first.Save());
    }
    PreferenceStore store(dir_);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture log;
    store.SetInt("Level", 6);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.GetInt("Level"), 6);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
    for (int frame = 0; frame < 100; ++frame) store.OnFrameEnd();
    EXPECT_TRUE(store.hasUnsavedChanges()) << "still held";
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    for (int frame = 0; frame < 100; ++frame) store.OnFrameEnd();
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(PreferenceStore(dir_).GetInt("Level"), 6);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
}

// A folder the game may not write to still holds a returning player's settings: they are
// read, one line says changes will not be saved, and nothing in the folder changes. Run in a
// child as an ordinary user, since an administrator may write anywhere.
TEST_F(PrefsTest, AReadOnlyFolderIsReadAndNeverWritten) {
    {
        PreferenceStore first(dir_);
        first.SetInt("Level", 4);
        first.SetString("Name", "Tom");
        ASSERT_TRUE(first.Save());
    }
    const std::string before = ReadAll(file());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            // Nobody may read and search the scratch folders but write none of them.
            fs::permissions(root_, fs::perms(0755));
            fs::permissions(dir_, fs::perms(0755));
            fs::permissions(file(), fs::perms(0644));
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        } else {
            fs::permissions(dir_, fs::perms(0555));
        }
        engine::LogCapture log;
        PreferenceStore store(dir_);
        if (store.GetInt("Level") != 4 || store.GetString("Name") != "Tom") _exit(1);
        if (log.CountAtLeast(LogLevel::Error) != 1) _exit(2);
        store.SetInt("Level", 5);
        if (store.Save() || store.Save()) _exit(3);
        if (log.CountAtLeast(LogLevel::Error) != 1) _exit(4);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    fs::permissions(dir_, fs::perms(0755));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadAll(file()), before);
    EXPECT_FALSE(fs::exists(file() + "-shm"));
}

}  // namespace
