#pragma once
// The data files the game reads and keeps: a setting file, a template, a saved answer.
//
// Every read of a file the game does not control is capped: a file named by mistake (a
// device, a huge log) fails quickly with one message instead of filling the memory. A saved
// file is replaced whole or not at all, and a damaged one is kept aside under a numbered
// name, never deleted or overwritten.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

namespace engine {

// A few megabytes is far more than any of the game's data files needs.
inline constexpr std::size_t kMaxDataFileBytes = 4u << 20;

// Reads the whole file into `text`. False with `error` set ("cannot be read", "is larger than
// 4 MB") when it cannot be read or holds more than `limit` bytes.
bool ReadDataFile(const std::string& path, std::string& text, std::string& error,
                  std::size_t limit = kMaxDataFileBytes);

// Writes `text` to "<path>.tmp", flushes it to disk and renames it over `path`, so a crash,
// a kill or a full disk leaves the old file or the new one. False with `error` set (the old
// file untouched) when any step fails.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

// Renames `path` to the first free "<path>.damaged-N" (N from 1) and each companion file
// ("<path>-wal", ...) to the same name with its suffix. Returns the new name, or nothing
// with `error` set when the rename failed.
std::optional<std::string> MoveAsideDamaged(const std::string& path,
                                            std::initializer_list<const char*> companions,
                                            std::string& error);

}  // namespace engine
