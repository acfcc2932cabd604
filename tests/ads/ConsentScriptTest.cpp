/*
 * Drives the consent step through a real engine with an ad manager and substitute networks, and
 * checks the dialog, the stored answers and what the networks are told. FrontEndRun builds the
 * scene anew on each start, while the stored integers live in a map owned by the test, so a second
 * start or a second run finds what the first one left. Initialisations are read from the log,
 * where FromAdsTrue and FromAdsFalse carry the answer. Smaller tests cover the order of steps,
 * quitting, a missing manager and an empty policy address.
 */
#include "ads/ConsentScript.h"

#include "ads/AdsTestRig.h"
#include "platform/core/Browser.h"
#include "platform/registry/SceneEvent.h"
#include "platform/store/MemoryStore.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace wf::test {
namespace {

/// A store that outlives the engines of several runs, as the player's progress does.
class SharedStore final : public KeyValueStore {
public:
    // Keeps a reference, so the map must outlive each store built on it. In return a test can read
    // or change the values while the engine runs.
    explicit SharedStore(std::map<std::string, std::int32_t, std::less<>>& values) : values_(values) {}

protected:
    [[nodiscard]] std::int32_t doGetInt(std::string_view key, std::int32_t defaultValue) const override
    {
        // A missing key gives the caller's default and is not added, so the map comparisons in the
        // tests see only keys that were really written.
        const auto it = values_.find(key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void doSetInt(std::string_view key, std::int32_t value) override { values_[std::string(key)] = value; }
    [[nodiscard]] Bytes doGetBytes(std::string_view key) const override { return bytes_.getBytes(key); }
    void doSetBytes(std::string_view key, std::span<const std::uint8_t> value) override { bytes_.setBytes(key, value); }

private:
    std::map<std::string, std::int32_t, std::less<>>& values_;
    // The consent step keeps no byte values, so these need not outlive one run.
    MemoryStore bytes_;
};

/// Tells when its node is switched off.
class DisableProbe : public Component {
public:
    std::function<void()> onOff;
    void onDisable() override
    {
        // Calling an empty std::function throws, so a probe without a callback has to be skipped.
        if (onOff) onOff();
    }
};

/// One run of the game on the front-end scene: an ad manager, the consent script and its
/// dialog (inactive in scene data).
struct FrontEndRun {
    // Building the rig also sets the class-level consent back to false, so a new run can learn an
    // earlier answer only from the store.
    AdsRig rig;
    std::vector<std::string> urls;

    explicit FrontEndRun(std::map<std::string, std::int32_t, std::less<>>& store)
    {
        rig.engine.setStore(std::make_unique<SharedStore>(store));
        // The observer captures this, so a run must stay at its address; the table test replaces
        // runs through a pointer instead of assigning them.
        rig.engine.browser().setOpenObserver([this](const std::string& address) { urls.push_back(address); });
        // Runs on every load of scene 0, so each start gets fresh nodes with the dialog switched
        // off, and only the store carries anything over between them.
        rig.engine.setSceneBuilder(0, "frontend", [](Scene& scene) {
            scene.createNode("AdsManager").addComponent<AdsManager>().adPlaceholdersList = emptyTable();
            SceneNode& dialog = scene.createNode("ConsentDialog");
            dialog.setActive(false);
            auto& consent = scene.createNode("Consent").addComponent<ConsentScript>();
            consent.PrivacyPolicy = "https://example.org/policy";
            consent.dialog = dialog;
            return true;
        });
    }

    /// Starts (or restarts) the front-end scene and runs its first frames.
    void start()
    {
        rig.clear();
        // Before the first frame the scene is loaded at once. Later starts go through the ordinary
        // load request, and the frames below let it take effect. 0.05 s is three frames of 1/60 s.
        if (rig.engine.time().frameCount() == 0) {
            rig.engine.loadSceneNow(0);
        } else {
            rig.engine.loadScene(0);
        }
        rig.run(0.05);
    }
    // Looked up on each call because a restart replaces the nodes; needs a started scene, as the
    // path is not checked.
    ConsentScript& consent() { return *rig.engine.activeScene().findPath("Consent")->getComponent<ConsentScript>(); }
    bool dialogShown() { return rig.engine.activeScene().findPath("ConsentDialog")->activeSelf(); }
    float timeScale() { return rig.engine.time().timeScale(); }
    /// The consent answers the manager was initialised with since the last clear.
    std::vector<bool> initialisations()
    {
        std::vector<bool> out;
        for (const auto& line : rig.logLines()) {
            if (line == "FromAdsTrue") out.push_back(true);
            if (line == "FromAdsFalse") out.push_back(false);
        }
        return out;
    }
};

// One row of the table, filled by position, so the order of the fields matters. An empty list of
// answers means that no initialisation may happen in that phase.
struct ConsentCase {
    const char* name;
    std::map<std::string, std::int32_t, std::less<>> stored;
    const char* action; ///< an operation of ConsentScript, or "" for none
    bool quitBetween;   ///< the second start is a new run of the application
    // First start.
    bool dialog1;
    float timeScale1;
    std::vector<bool> init1;
    // The action.
    std::vector<bool> initAction;
    float timeScaleAfter;
    Strings actionLog;
    // The complete integer store after the action, before the second start.
    std::map<std::string, std::int32_t, std::less<>> storedAfter;
    // Second start.
    bool dialog2;
    float timeScale2;
    std::vector<bool> init2;
};

// Each row starts the front end, performs one action and starts it again. Yes and No write
// showConsent=1, which settles the question for the second start; Decline writes only
// setConsent=0, so on a fresh installation the dialog returns. The privacy link writes
// showConsent=1 without an answer, so the next run initialises with false. A marker of 1 skips one
// start and is written back to 0, so the second start runs the step again.
TEST(ConsentScript, EveryPathAcrossTwoStartsOfTheFrontEnd)
{
    using Store = std::map<std::string, std::int32_t, std::less<>>;
    // clang-format off
    const ConsentCase cases[] = {
        {"fresh installation, no answer", {}, "", false,
         true, 0.0f, {},
         {}, 0.0f, {}, {},
         true, 0.0f, {}},
        {"Yes", {}, "Yes", false,
         true, 0.0f, {},
         {true}, 1.0f, {"FromAdsTrue", "Consent: Yes pressed Consent Given 1"}, {{"showConsent", 1}, {"setConsent", 1}},
         false, 1.0f, {true}},
        {"No", {}, "No", false,
         true, 0.0f, {},
         {false}, 1.0f, {"Consent: No pressed Consent Given 0", "FromAdsFalse"}, {{"showConsent", 1}, {"setConsent", 0}},
         false, 1.0f, {false}},
        {"Decline", {}, "Decline", false,
         true, 0.0f, {},
         {false}, 1.0f, {"Consent: Decline pressed Consent Given 0", "FromAdsFalse"}, {{"setConsent", 0}},
         true, 0.0f, {}},
        {"Decline after an earlier Yes", {{"showConsent", 1}, {"setConsent", 1}}, "Decline", false,
         false, 1.0f, {true},
         {false}, 1.0f, {"Consent: Decline pressed Consent Given 0", "FromAdsFalse"}, {{"showConsent", 1}, {"setConsent", 0}},
         false, 1.0f, {false}},
        {"the privacy link, then quit", {}, "openPrivacyPolicy", true,
         true, 0.0f, {},
         {}, 0.0f, {}, {{"showConsent", 1}},
         false, 1.0f, {false}},
        {"skip marker on a due question", {{"Coming_From_OtherScene", 1}}, "", false,
         false, 0.0f, {},
         {}, 0.0f, {}, {{"Coming_From_OtherScene", 0}},
         true, 0.0f, {}},
        {"skip marker on a settled question", {{"Coming_From_OtherScene", 1}, {"showConsent", 1}, {"setConsent", 1}}, "",
         false,
         false, 1.0f, {},
         {}, 1.0f, {}, {{"Coming_From_OtherScene", 0}, {"showConsent", 1}, {"setConsent", 1}},
         false, 1.0f, {true}},
        {"reopened after a Yes, then No", {{"showConsent", 1}, {"setConsent", 1}}, "ShowConsentDialog+No", false,
         false, 1.0f, {true},
         {false}, 1.0f, {"Consent: No pressed Consent Given 0", "FromAdsFalse"}, {{"showConsent", 1}, {"setConsent", 0}},
         false, 1.0f, {false}},
    };
    // clang-format on
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, since the run writes into it and the table is const. Declared before the run so
        // that it is destroyed after it.
        Store store = c.stored;
        auto run = std::make_unique<FrontEndRun>(store);
        run->start();
        EXPECT_EQ(run->dialogShown(), c.dialog1);
        EXPECT_EQ(run->timeScale(), c.timeScale1);
        EXPECT_EQ(run->initialisations(), c.init1);
        // Presence is enough here because the rows that store the marker store it as 1.
        const bool skipped = c.stored.contains("Coming_From_OtherScene");
        EXPECT_EQ(run->rig.logged("Initailizing start called..."), skipped ? 0 : 1);
        if (!c.init1.empty()) {
            EXPECT_EQ(run->rig.logged(c.init1[0] ? "Consent Given as True" : "Consent Given as False"), 1);
        }

        // Drops the lines of the first start, so what follows belongs to the action alone.
        run->rig.clear();
        const std::string action = c.action;
        // The one action made of two operations. Reopening shows the dialog but leaves the time
        // scale as it was, 1 in this row; the No that follows then answers as usual.
        if (action == "ShowConsentDialog+No") {
            EXPECT_TRUE(callOperation(run->consent().node(), "ShowConsentDialog", Value{}));
            EXPECT_TRUE(run->dialogShown());
            EXPECT_EQ(run->timeScale(), c.timeScale1);
            EXPECT_TRUE(callOperation(run->consent().node(), "No", Value{}));
        } else if (!action.empty()) {
            EXPECT_TRUE(callOperation(run->consent().node(), action, Value{}));
        }
        // Lines from setting up the networks are left out, so the table lists only the consent
        // step's own lines and the manager's answer.
        const Strings ignoredInits{"ApplovinInit", "Ironsource initialize"};
        Strings actionLog;
        for (const auto& line : run->rig.logLines()) {
            if (std::find(ignoredInits.begin(), ignoredInits.end(), line) == ignoredInits.end())
                actionLog.push_back(line);
        }
        EXPECT_EQ(actionLog, c.actionLog);
        EXPECT_EQ(run->initialisations(), c.initAction);
        if (!c.initAction.empty()) {
            // The answer has to reach both the manager's class-level flag and the network itself;
            // the log line alone would not prove that.
            EXPECT_EQ(AdsManager::userConsent, c.initAction.back());
            EXPECT_EQ(run->rig.ads->ironSource().consent(), c.initAction.back());
        }
        EXPECT_EQ(run->timeScale(), c.timeScaleAfter);
        // Reading the policy is not an answer, so the dialog stays open, whereas each of the three
        // answers closes it.
        if (action == "openPrivacyPolicy") {
            EXPECT_EQ(run->urls, (Strings{"https://example.org/policy"}));
            EXPECT_TRUE(run->dialogShown());
        } else if (!action.empty()) {
            EXPECT_FALSE(run->dialogShown());
        }
        // Compares whole maps, so an unexpected extra key fails as surely as a wrong value.
        EXPECT_EQ(store, c.storedAfter);

        // Quitting comes first so that the steps tied to it run on a live scene. The reset matters
        // too: assignment alone would build the new run while the old one still existed.
        if (c.quitBetween) {
            run->rig.engine.quit();
            run.reset();
            run = std::make_unique<FrontEndRun>(store);
        }
        run->start();
        EXPECT_EQ(run->dialogShown(), c.dialog2);
        EXPECT_EQ(run->timeScale(), c.timeScale2);
        EXPECT_EQ(run->initialisations(), c.init2);
        // Holds for the skipped rows as well, since their marker is 0 by now.
        EXPECT_EQ(run->rig.logged("Initailizing start called..."), 1);
    }
}

// Four observers write into one list, which makes the order across dialog, store, log and clock
// comparable. Every answer closes the dialog first and stores its values before anything is
// logged. After that they differ: Yes and Decline initialise the manager before time runs again,
// No only afterwards.
TEST(ConsentScript, AnswersRunTheirStepsInOrder)
{
    struct Case {
        const char* answer;
        Strings steps;
    };
    const Case cases[] = {
        {"Yes",
         {"dialog off", "store showConsent=1", "store setConsent=1", "log FromAdsTrue", "time scale 1",
          "log Consent: Yes pressed Consent Given 1"}},
        {"No",
         {"dialog off", "store showConsent=1", "store setConsent=0", "log Consent: No pressed Consent Given 0",
          "time scale 1", "log FromAdsFalse"}},
        {"Decline",
         {"dialog off", "store setConsent=0", "log Consent: Decline pressed Consent Given 0", "log FromAdsFalse",
          "time scale 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::map<std::string, std::int32_t, std::less<>> store;
        Strings steps; // outlives the run, whose observers write into it
        FrontEndRun run(store);
        run.start();
        ASSERT_TRUE(run.dialogShown());
        SceneNode* dialog = run.rig.engine.activeScene().findPath("ConsentDialog");
        // The observers are attached after the start, so the list holds nothing but the steps of
        // the answer.
        dialog->addComponent<DisableProbe>().onOff = [&] { steps.push_back("dialog off"); };
        run.rig.engine.store().setWriteObserver([&](std::string_view key, std::int32_t value) {
            steps.push_back("store " + std::string(key) + "=" + std::to_string(value));
        });
        // The cast drops fractions: 1.0 is written as "time scale 1", but 0.5 would read as 0.
        run.rig.engine.time().setTimeScaleObserver(
            [&](float scale) { steps.push_back("time scale " + std::to_string(static_cast<int>(scale))); });
        run.rig.engine.log().setSink([&](std::string_view line) {
            // Filtering by prefix keeps the networks' setup lines out of the expected steps.
            if (line.starts_with("FromAds") || line.starts_with("Consent:"))
                steps.push_back("log " + std::string(line));
        });
        EXPECT_TRUE(callOperation(run.consent().node(), c.answer, Value{}));
        EXPECT_FALSE(dialog->activeSelf());
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(ConsentScript, QuittingResetsTheSkipMarker)
{
    std::map<std::string, std::int32_t, std::less<>> store;
    FrontEndRun run(store);
    run.start();
    // Set after the start has finished, straight in the shared map, so the start cannot use it up
    // and only quitting can bring it back to 0.
    store["Coming_From_OtherScene"] = 1;
    run.rig.engine.quit();
    EXPECT_EQ(store["Coming_From_OtherScene"], 0);
}

// Only a marker of exactly 1 is reset; a value of 2 survives both the start and the quit.
TEST(ConsentScript, QuittingLeavesOtherSkipMarkerValuesAlone)
{
    std::map<std::string, std::int32_t, std::less<>> store{{"Coming_From_OtherScene", 2}};
    FrontEndRun run(store);
    run.start();
    // Neither 0 nor 1: the step neither runs nor writes.
    EXPECT_EQ(run.rig.logged("Initailizing start called..."), 0);
    run.rig.engine.quit();
    EXPECT_EQ(store["Coming_From_OtherScene"], 2);
}

TEST(ConsentScript, WithoutAManagerTheInitialisationIsSkipped)
{
    AdsRig rig;
    // The question is settled but no answer is stored, so the step goes on with false, as the log
    // below shows.
    rig.engine.store().setInt("showConsent", 1);
    SceneNode& n = rig.engine.activeScene().createNode("Consent");
    n.addComponent<ConsentScript>();
    rig.run(0.05);
    EXPECT_EQ(rig.logLines(),
              (Strings{"No ad manager to initialise", "Consent Given as False", "Initailizing start called..."}));
    EXPECT_EQ(rig.engine.time().timeScale(), 1.0f);
}

TEST(ConsentScript, AnEmptyPolicyAddressComesFromTheAdSettings)
{
    AdsRig rig;
    std::vector<std::string> urls;
    rig.engine.browser().setOpenObserver([&](const std::string& a) { urls.push_back(a); });
    SceneNode& n = rig.engine.activeScene().createNode("Consent");
    // PrivacyPolicy stays empty, so the address comes from the privacyPolicy that adSettings()
    // fills in.
    auto& consent = n.addComponent<ConsentScript>();
    consent.openPrivacyPolicy();
    EXPECT_EQ(urls, (Strings{"https://example.org/privacy"}));
    // Opening the policy has marked the question as settled, so it is no longer due.
    EXPECT_FALSE(ConsentScript::showConsent(rig.engine.store()));
}

} // namespace
} // namespace wf::test
