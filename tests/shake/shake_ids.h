#pragma once

#include <cstdint>

// The pack's buildings, things and layers that more than one shake goes to.

inline constexpr int kBard = 10005, kAbyssGate = 10004, kLuckyStall = 10012, kExchange = 10013, kTraveller = 10015;
inline constexpr int kHomeGate = 10019, kSigilAltar = 10020, kArtifactAltar = 10021, kWarHall = 10506;
/// The farm's seed spot among its plots.
inline constexpr int kFarmPlot = 10037;
inline constexpr int kGold = 100100, kTimber = 100700, kWhetstone = 410001, kGachaTicket = 480001;
inline constexpr int kFox = 200010, kWolfCard = 5004;
/// Past every level that opens a mode; the layers that open guilds, the core wave and naraka.
inline constexpr int kTopLevel = 10, kGuildLayer = 3, kCoreLayer = 4, kNarakaLayer = 5;
inline constexpr std::int64_t kHour = 3600, kDay = 24 * kHour;
