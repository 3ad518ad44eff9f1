#pragma once
// The engine log: information, warning and error lines (and debug lines, off the console by
// default). Lines go to the console, to an optional log file and to every registered sink,
// which is how tests read what the game wrote.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* ToString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {

void Debug(std::string_view text);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Lines below this level are not printed on the console (sinks and the file see every line
// from Info up, and Debug too when the file level allows it). Default: Info.
void SetConsoleLevel(LogLevel level);
// Appends every line of at least `level` to `path`. Returns false if the file cannot be opened.
bool OpenFile(const std::string& path, LogLevel level = LogLevel::Debug);
void CloseFile();

using Sink = std::function<void(const LogLine&)>;
int AddSink(Sink sink);
void RemoveSink(int id);

}  // namespace Log

// Captures every line written while it lives; the console is quietened to warnings meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // Lines of `level` whose text equals `text` exactly.
    int Count(LogLevel level, std::string_view text) const;
    // True if any line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    int CountAtLeast(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sink_ = -1;
};

}  // namespace engine
