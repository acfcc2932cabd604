/*
 * Fills the level tiles from the saved bests. Enabling the component runs Refresh, which reads the
 * store anew for each tile with a "Record" child and keeps no copy of the result.
 */
#include "ui/records/LevelRecordTiles.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "save/LevelRecords.h"
#include "ui/records/RecordDisplay.h"

#include <string>

namespace wf {

void LevelRecordTiles::describe(TypeBuilder<LevelRecordTiles>& t)
{
    t.field("tiles", &LevelRecordTiles::tiles).operation("Refresh", &LevelRecordTiles::Refresh);
}

void LevelRecordTiles::onEnable()
{
    Refresh();
}

void LevelRecordTiles::Refresh()
{
    Engine& e = engine();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SceneNode* tile = tiles[i].get();
        SceneNode* record = tile ? tile->findChild("Record") : nullptr;
        if (!record) continue;
        // Entries count from 0 and levels from 1, so tiles[0] reads level 1; the order of `tiles`
        // decides which best is shown where.
        const save::LevelBest best = save::readLevelBest(e.store(), static_cast<std::int32_t>(i) + 1, e.log());
        record->setActive(best.time > 0);
        if (best.time <= 0) continue;
        if (SceneNode* label = record->findChild("Best")) {
            if (auto* text = label->getComponent<TextLabel>()) text->setText(formatRaceTime(best.time));
        }
        std::vector<Handle<ImageWidget>> stars;
        for (int n = 1; n <= save::kMaxStars; ++n) {
            SceneNode* star = record->findChild("Star" + std::to_string(n));
            // A missing star still adds a null entry, so without Star2, Star3 keeps index 2 and a
            // best of two stars leaves it empty.
            stars.emplace_back(star ? star->getComponent<ImageWidget>() : nullptr);
        }
        showStars(stars, best.stars);
    }
}

} // namespace wf
