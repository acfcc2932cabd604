#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace wf {

class KeyValueStore;
class Log;

} // namespace wf

/// Every key of the progress store with the default its readers pass. Readers and writers go
/// through these constants so a key is spelt once and a default cannot drift between readers.
namespace wf::save {

/// A stored integer: its key and the value a read returns while the key was never written.
struct IntKey {
    std::string_view name;
    std::int32_t defaultValue;
};

inline constexpr std::int32_t kLevelCount = 15;
inline constexpr std::int32_t kJetSkiCount = 3;

/// Levels 1..value can be chosen.
inline constexpr IntKey kLevelsUnlocked{"LevelsUnlocked", 1};
/// Coin balance.
inline constexpr IntKey kEarnedCoins{"EarnedCoins", 0};
/// Level the next gameplay scene plays, 1-based.
inline constexpr IntKey kLevelNo{"LevelNo", 1};
/// Same number as kLevelNo; only the level-progression reports read it.
inline constexpr IntKey kCurrentLevel{"currentLevel", 0};
/// Jet ski to ride, 1-based.
inline constexpr IntKey kSelectedBoat{"SelectedBoat", 1};
/// 0 low, 1 high quality.
inline constexpr IntKey kGraphics{"Graphics", 1};
/// 1 once the rating prompt must never be offered again.
inline constexpr IntKey kRate{"Rate", 0};
/// 1 once the gameplay scene's rate link was followed; nothing reads it.
inline constexpr IntKey kAppRated{"AppRated", 0};
/// 1 once the consent question is settled.
inline constexpr IntKey kShowConsent{"showConsent", 0};
/// 1 when the player gave advertising consent.
inline constexpr IntKey kSetConsent{"setConsent", 0};
/// 1 skips the consent step for one start of the consent script.
inline constexpr IntKey kComingFromOtherScene{"Coming_From_OtherScene", 0};

/// The settings' volumes, in steps from 0 (silent) to kVolumeSteps (full).
inline constexpr std::int32_t kVolumeSteps = 10;
inline constexpr IntKey kSoundVolume{"SoundVolume", kVolumeSteps};
inline constexpr IntKey kMusicVolume{"MusicVolume", kVolumeSteps};

/// Every fixed key, for tools and tests; the composed jet-ski keys are not in it.
inline constexpr std::array<IntKey, 13> kFixedKeys{
    kLevelsUnlocked, kEarnedCoins, kLevelNo,     kCurrentLevel, kSelectedBoat,         kGraphics,    kRate,
    kAppRated,       kShowConsent, kSetConsent,  kComingFromOtherScene, kSoundVolume, kMusicVolume};

/// Ownership values of a jet-ski key. Only kJetSkiLocked means locked: any other value is owned.
inline constexpr std::int32_t kJetSkiLocked = 1;
inline constexpr std::int32_t kJetSkiOwned = 0;

/// The ownership key of jet ski `number` (1-based): "JetSki" followed by the number in plain
/// decimal, kept in the object's own buffer, so name() and key() live as long as this object.
/// A temporary is fine inside one call: `read(store, JetSkiKey(2))`.
class JetSkiKey {
public:
    explicit JetSkiKey(std::int32_t number);

    [[nodiscard]] std::string_view name() const { return {buffer_.data(), size_}; }
    /// Default kJetSkiLocked: an absent key means not owned. Valid while this object lives.
    [[nodiscard]] IntKey key() const { return {name(), kJetSkiLocked}; }

private:
    // "JetSki" plus the longest int32 ("-2147483648").
    std::array<char, 6 + 11> buffer_{};
    std::size_t size_ = 0;
};

/// The stored value, or the key's default when it was never written.
[[nodiscard]] std::int32_t read(const KeyValueStore& store, IntKey key);
[[nodiscard]] std::int32_t read(const KeyValueStore& store, const JetSkiKey& key);
void write(KeyValueStore& store, IntKey key, std::int32_t value);
void write(KeyValueStore& store, const JetSkiKey& key, std::int32_t value);

/// Whether jet ski `number` is owned (its key holds anything but kJetSkiLocked).
[[nodiscard]] bool isJetSkiOwned(const KeyValueStore& store, std::int32_t number);
/// Stores jet ski `number` as owned.
void setJetSkiOwned(KeyValueStore& store, std::int32_t number);

/// A stored 1-based number that indexes a list of `count` entries (a level, a jet ski), clamped
/// into [1, count] so a hand-edited value cannot index outside the list. When it had to clamp
/// it writes one log line naming the key, the stored value and the value used. Nothing is
/// written back to the store. A count below 1 is treated as 1.
[[nodiscard]] std::int32_t clampStored(IntKey key, std::int32_t stored, std::int32_t count, Log& log);

/// read() followed by clampStored().
[[nodiscard]] std::int32_t readClamped(const KeyValueStore& store, IntKey key, std::int32_t count, Log& log);

/// a + b, held at the int32 limits instead of wrapping: a stored count that reached the top
/// stays there.
[[nodiscard]] std::int32_t saturatingAdd(std::int32_t a, std::int32_t b);

/// The coin balance; a stored balance below 0 reads as 0 with one log line.
[[nodiscard]] std::int32_t readCoins(const KeyValueStore& store, Log& log);

/// The graphics choice, 0 or 1; any other stored value reads as the default with one log
/// line. The stored value is left as it is.
[[nodiscard]] std::int32_t checkGraphics(std::int32_t stored, Log& log);

/// A stored volume (kSoundVolume, kMusicVolume), 0..kVolumeSteps; a value outside reads as
/// the nearest end with one log line. The stored value is left as it is.
[[nodiscard]] std::int32_t readVolume(const KeyValueStore& store, IntKey key, Log& log);

/// The jet ski to ride, 1..count: the stored selection when it is an owned jet ski, else the
/// highest-numbered owned one. Jet ski 1 counts as owned even before the front end first marks
/// it, so a gameplay scene started on an empty store rides it.
[[nodiscard]] std::int32_t rideableBoat(const KeyValueStore& store, std::int32_t count);

/// rideableBoat(), with one log line when it is not the stored selection.
[[nodiscard]] std::int32_t readRideableBoat(const KeyValueStore& store, std::int32_t count, Log& log);

} // namespace wf::save
