#include "app/GameSetup.h"

#include "platform/store/MemoryStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

// A --set value the game never reads was written without a word, and so was a selected jet
// ski that is locked (the level then starts on another one): each gets one line naming the fix.
TEST(StoreValueNotes, NameEveryValueTheGameWillNotUseAsGiven)
{
    const struct {
        StoreValues values;
        std::vector<std::string> notes;
    } table[] = {
        {{{"LevelNo", 3}, {"SelectedBoat", 2}, {"JetSki2", 0}, {"BestTime15", 900}, {"GhostsOn", 0}}, {}},
        {{{"JetSki3", 0}, {"SelectedBoat", 3}}, {}}, // unlocked before or after: the order does not matter
        {{{"SelectedBoat", 1}}, {}},
        {{{"SelectedJetSki", 3}},
         {"--set SelectedJetSki=3: the game reads no key \"SelectedJetSki\"; it is stored, but nothing uses it"}},
        {{{"BestTime16", 900}},
         {"--set BestTime16=900: the game reads no key \"BestTime16\"; it is stored, but nothing uses it"}},
        {{{"levelno", 4}},
         {"--set levelno=4: keys are spelt case by case and the game reads \"LevelNo\", not \"levelno\"; "
          "it is stored, but nothing uses it"}},
        {{{"SelectedBoat", 3}},
         {"--set SelectedBoat=3: jet ski 3 is locked, so a level starts on jet ski 1; add --set JetSki3=0 to ride it"}},
        {{{"JetSki2", 0}, {"SelectedBoat", 3}},
         {"--set SelectedBoat=3: jet ski 3 is locked, so a level starts on jet ski 2; add --set JetSki3=0 to ride it"}},
        {{{"SelectedBoat", 0}}, {"--set SelectedBoat=0: the jet skis are 1..3, so a level starts on jet ski 1"}},
        {{{"SelectedBoat", 4}, {"JetSki3", 0}},
         {"--set SelectedBoat=4: the jet skis are 1..3, so a level starts on jet ski 3"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.values.front().first + "=" + std::to_string(row.values.front().second));
        MemoryStore store;
        for (const auto& [key, value] : row.values) store.setInt(key, value);
        EXPECT_EQ(storeValueNotes(store, row.values), row.notes);
    }
}

} // namespace
} // namespace wf
