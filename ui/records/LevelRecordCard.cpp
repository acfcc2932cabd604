/*
 * Fills a result card from one completion record: two formatted times, the new-best badge and the
 * stars. The card keeps no copy of the record, so show() has to be called again for a new result.
 */
#include "ui/records/LevelRecordCard.h"

#include "platform/scene/SceneNode.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "save/LevelRecords.h"
#include "ui/records/RecordDisplay.h"

namespace wf {

void LevelRecordCard::describe(TypeBuilder<LevelRecordCard>& t)
{
    t.field("timeText", &LevelRecordCard::timeText)
        .field("bestText", &LevelRecordCard::bestText)
        .field("newBest", &LevelRecordCard::newBest)
        .field("stars", &LevelRecordCard::stars);
}

void LevelRecordCard::show(const save::CompletionRecord& record)
{
    if (TextLabel* t = timeText.get()) t->setText("TIME " + formatRaceTime(record.time));
    if (TextLabel* t = bestText.get()) t->setText("BEST " + formatRaceTime(record.bestTime));
    // Set in both directions, so a card shown again drops the badge of an earlier best.
    if (SceneNode* badge = newBest.get()) badge->setActive(record.isNewBest);
    showStars(stars, record.stars);
}

} // namespace wf
