#pragma once
// HMAC-SHA256, with which a batch of events is signed by the game's secret key: the collector
// checks the signature, so the secret itself never leaves the game.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::sdk::gameanalytics {

std::array<std::uint8_t, 32> Sha256(std::string_view data);
std::array<std::uint8_t, 32> HmacSha256(std::string_view key, std::string_view message);
std::string Base64(const std::uint8_t* data, std::size_t size);
std::string Hex(const std::uint8_t* data, std::size_t size);

}  // namespace engine::sdk::gameanalytics
