/*
 * Starts a program with its output tied to a pipe, collects that output until the pipe closes, and
 * then fetches the exit code. RunGameWith only puts the game's path in front of the arguments and
 * hands over to RunCommand. The two event readers work on files in the data folder, so they are of
 * use once a run has ended and before the test removes that folder.
 */
#include "GameRun.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

#include <nlohmann/json.hpp>

extern char** environ;

namespace game_run {

GameRun RunCommand(std::vector<std::string> args, const std::vector<std::string>& environment) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        // Names are compared up to and including the '=', so an entry "PATH=/a" gives way to
        // "PATH=/b" but not to "PATHS=/b".
        const bool replaced =
            std::any_of(environment.begin(), environment.end(), [&](const std::string& mine) {
                return entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
            });
        if (!replaced) env.emplace_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // Pointers are taken only once env is complete: adding an entry later could move the strings
    // and leave these dangling.
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    EXPECT_EQ(spawned, 0) << args[0];
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading, or the loop below would never
    // see the end of the output.
    close(out[1]);
    GameRun run;
    std::array<char, 512> buffer{};
    // Reads to the end before waiting: a child that fills the pipe blocks until someone reads, so
    // waiting first could hang both.
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer.data(), buffer.size())) > 0;) {
        run.output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which no normal exit can, as those
    // are 0 to 255.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

GameRun RunGameWith(std::vector<std::string> args, const std::vector<std::string>& environment) {
    args.insert(args.begin(), MC_GAME_BINARY);
    return RunCommand(std::move(args), environment);
}

namespace {

// Each line of a JSON-lines file, parsed; a line that does not parse fails the test.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << path << ": " << line;
        if (!parsed.is_discarded()) lines.push_back(std::move(parsed));
    }
    return lines;
}

}  // namespace

std::vector<std::string> AnalyticsEvents(const std::string& dataDir) {
    std::vector<std::string> names;
    for (const nlohmann::json& event : ReadLines(dataDir + "/analytics_events.jsonl")) {
        names.push_back(event.value("name", ""));
    }
    return names;
}

std::vector<std::string> SentGameAnalyticsEvents(const std::string& dataDir) {
    std::vector<std::string> ids;
    for (const nlohmann::json& batch : ReadLines(dataDir + "/ga_outbox.jsonl")) {
        // The body is a string that itself holds JSON, so it needs a second parse. A batch without
        // one counts as an empty list, and a body that does not parse is skipped below, as it is
        // no array.
        const nlohmann::json events =
            nlohmann::json::parse(batch.value("body", "[]"), nullptr, false);
        if (!events.is_array()) continue;
        for (const nlohmann::json& event : events) {
            if (event.contains("event_id")) ids.push_back(event["event_id"].get<std::string>());
        }
    }
    return ids;
}

}  // namespace game_run
