// The rate a DVD audio stream's frame headers state, for each coding whose
// frames say it, and LPCM's from what the title declares: bytes from an
// untrusted disc, read by our own code, so plain C++ that checks every length
// (and is fuzzed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The longest frame any of these codings has (DTS's 14-bit size), with the next header.
constexpr std::size_t kLongestFrame = 16384 + 16;

// kbps from the first frame header that the next frame confirms; nothing where
// the bytes hold no such pair.
std::optional<int> ac3Kbps(std::span<const std::uint8_t> bytes);
std::optional<int> dtsKbps(std::span<const std::uint8_t> bytes);
std::optional<int> mpegAudioKbps(std::span<const std::uint8_t> bytes);

// LPCM's rate from what the title declares: 0 (48 kHz) or 1 (96 kHz), 0..2 for
// 16, 20 or 24 bits, and the channels; nothing for a code out of range.
std::optional<int> lpcmKbps(int frequencyCode, int quantizationCode, int channels);
