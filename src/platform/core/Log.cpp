/*
 * Sends each log line to stderr, an optional append-mode file and registered callbacks. The level
 * helpers funnel into Write, which tests one threshold for the console and another for the file,
 * while callbacks receive lines of every level. One shared state object holds the thresholds, the
 * stream and the callbacks. A capture registers a callback for its lifetime, and overlapping
 * captures share a counter that decides when the console level is changed and put back.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace engine {

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

namespace {

struct LogState {
    LogLevel consoleLevel = LogLevel::Info;
    LogLevel fileLevel = LogLevel::Debug;
    std::ofstream file;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};

// Built on the first call, so a static initialiser elsewhere can log before this file's own
// globals are set up.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (level >= s.consoleLevel) {
        // A string_view need not end in a null, so the precision bounds the read.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (s.file.is_open() && level >= s.fileLevel) {
        s.file << '[' << ToString(level) << "] " << text << '\n';
        s.file.flush();
    }
    if (!s.sinks.empty()) {
        const LogLine line{level, std::string(text)};
        // A sink may remove itself while it runs: walk a copy.
        const auto sinks = s.sinks;
        for (const auto& [id, sink] : sinks) sink(line);
    }
}

void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

bool OpenFile(const std::string& path, LogLevel level) {
    LogState& s = State();
    // Opening a stream that is already open fails, so the previous file is closed first.
    s.file.close();
    s.file.open(path, std::ios::app);
    s.fileLevel = level;
    return s.file.is_open();
}

void CloseFile() { State().file.close(); }

int AddSink(Sink sink) {
    LogState& s = State();
    // Ids only count up, so the map runs sinks in the order they were added.
    const int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(int id) { State().sinks.erase(id); }

}  // namespace Log

namespace {
LogLevel g_consoleBeforeCapture = LogLevel::Info;
int g_captures = 0;
}  // namespace

LogCapture::LogCapture() {
    sink_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
    // Only the first of several overlapping captures saves the level: the count goes 0 to 1 and
    // saves Info, then 1 to 2 and saves nothing. The level returns when the count is back at 0,
    // whichever capture ends last.
    if (g_captures++ == 0) {
        g_consoleBeforeCapture = State().consoleLevel;
        Log::SetConsoleLevel(LogLevel::Warning);
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
    if (--g_captures == 0) Log::SetConsoleLevel(g_consoleBeforeCapture);
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const LogLine& line : lines_) n += (line.level == level && line.text == text) ? 1 : 0;
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const LogLine& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::CountAtLeast(LogLevel level) const {
    int n = 0;
    for (const LogLine& line : lines_) n += line.level >= level ? 1 : 0;
    return n;
}

}  // namespace engine
