// The garage: the vehicle copies, browsing, buying, selecting, the free try and the selection page.

#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"
#include "session_support.hpp"

using namespace platform;
using namespace session_test;

namespace {

// Drives the garage through the session object and checks three kinds of result: what the pages
// show, what the preferences hold and the static state in C_GameManager. A test puts preferences
// and statics in place before BuildLevel, because the session reads them as it starts; browsing,
// buying and trying then act on the vehicle on show. The three helpers read ownership from the
// store and bars and buttons from the object tree. After a scene change the session pointer must
// be fetched again before it is used.
class GarageTest : public SessionTest {
 protected:
  // Ownership is a stored bool under the vehicle's own name, so it can be asked before a level is
  // built.
  bool Owned(const char* name) const { return C_PlayerPrefsX::GetBool(name); }
  // The path is relative to UI and must name an object with an Image, since neither pointer is
  // checked.
  float Fill(const std::string& path) const { return Obj("UI/" + path)->GetComponent<Image>()->fillAmount(); }
  bool Interactable(const std::string& path) const { return Obj("UI/" + path)->GetComponent<Button>()->interactable; }
};

// CarA is checked before and after BuildLevel because its ownership is written when it is first
// shown, not preset in the store.
TEST_F(GarageTest, EveryCatalogueVehicleGetsAnInactiveCopyAndTheFreeFirstOneIsOwnedOnceShown) {
  EXPECT_FALSE(Owned("CarA"));
  BuildLevel();
  ASSERT_EQ(session->allPlayerVehicles.size(), 3u);
  EXPECT_TRUE(session->allPlayerVehicles[0]->gameObject().activeSelf());
  EXPECT_FALSE(session->allPlayerVehicles[1]->gameObject().activeSelf());
  EXPECT_FALSE(session->allPlayerVehicles[2]->gameObject().activeSelf());
  // The driven vehicle is the first copy itself, not a further instance, so browsing only has to
  // switch copies on and off.
  EXPECT_EQ(car(), session->allPlayerVehicles[0].get());
  // A vehicle on show must not react to the player; control is handed over by StartGame.
  EXPECT_FALSE(car()->isControllable);
  EXPECT_EQ(car()->transform().position(), Vector3(0, 0.5f, 0));
  EXPECT_TRUE(Owned("CarA"));
  EXPECT_FALSE(Owned("CarB"));
  EXPECT_TRUE(Shown("Garage/Select"));
  EXPECT_FALSE(Shown("Garage/Buy"));
  EXPECT_FALSE(Shown("Garage/TryVideo"));
  EXPECT_EQ(C_GameManager::Lastunlockedindexvalue, 0);
}

TEST_F(GarageTest, BrowsingWrapsAroundBothWays) {
  BuildLevel();
  // With three vehicles, one step back from index 0 gives 2 instead of -1.
  session->PreviousVehicle();
  EXPECT_EQ(session->selectedVehicle, 2);
  EXPECT_EQ(car(), session->allPlayerVehicles[2].get());
  EXPECT_TRUE(car()->gameObject().activeSelf());
  EXPECT_FALSE(session->allPlayerVehicles[0]->gameObject().activeSelf());
  // One step on from index 2 gives 0 instead of 3.
  session->NextVehicle();
  EXPECT_EQ(session->selectedVehicle, 0);
  session->NextVehicle();
  EXPECT_EQ(session->selectedVehicle, 1);
}

// CarB costs 2000 and is not owned, so the page swaps Select for the two ways to get it. Moving to
// it must leave the last drivable index at 0, which is what leaving the garage falls back to.
TEST_F(GarageTest, ALockedVehicleOffersBuyAndFreeTryWithItsPriceAndBars) {
  BuildLevel();
  session->NextVehicle();
  EXPECT_FALSE(Shown("Garage/Select"));
  EXPECT_TRUE(Shown("Garage/Buy"));
  EXPECT_TRUE(Shown("Garage/TryVideo"));
  EXPECT_EQ(TextOf("Garage/Buy/Label"), "Buy Vehicle 2000");
  EXPECT_EQ(TextOf("Garage/CarPrice"), "2000");
  EXPECT_FLOAT_EQ(Fill("Garage/SpeedBar"), 0.5f);
  EXPECT_FLOAT_EQ(Fill("Garage/HandlingBar"), 0.6f);
  EXPECT_EQ(C_GameManager::Lastunlockedindexvalue, 0) << "only a drivable vehicle becomes the last one";
}

TEST_F(GarageTest, BuyingNeedsTheWholePriceAndAnExactBalanceLeavesNothing) {
  // One short of the price of 2000, so the first purchase must change neither the ownership nor
  // the balance.
  PlayerPrefs::SetInt("Currency", 1999);
  BuildLevel();
  session->NextVehicle();
  session->BuyVehicle();
  EXPECT_FALSE(Owned("CarB"));
  EXPECT_EQ(C_API::GetCurrency(), 1999);
  // Brings the balance to exactly 2000: the price may equal the balance, and the purchase leaves
  // 0.
  C_API::AddCurrency(1);
  session->BuyVehicle();
  EXPECT_TRUE(Owned("CarB"));
  EXPECT_EQ(C_API::GetCurrency(), 0);
  EXPECT_TRUE(Shown("Garage/Select"));
  EXPECT_FALSE(Shown("Garage/Buy"));
  // The label is emptied as well as the button hidden, so no old price stays behind on it.
  EXPECT_EQ(TextOf("Garage/Buy/Label"), "");
  EXPECT_EQ(TextOf("Garage/Cash"), "0");
}

TEST_F(GarageTest, SelectingStoresTheChoiceAndTheNextSceneShowsIt) {
  PlayerPrefs::SetInt("Currency", 9000);
  BuildLevel();
  session->NextVehicle();
  // The second step reaches index 2, the value expected in the store and again in the next scene.
  session->NextVehicle();
  session->BuyVehicle();
  session->SelectVehicle();
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedVehicle"), 2);
  EXPECT_EQ(orchestrator.Count("action Upgrade_Play"), 1);
  EXPECT_TRUE(engine->LoadSceneNow("Theme1"));
  // The old session went with its scene, so the pointer is replaced before anything reads it.
  session = C_GameManager::Instance();
  // The new session makes its choice of vehicle in its first frame.
  Frames(1);
  EXPECT_EQ(session->selectedVehicle, 2);
  EXPECT_EQ(car(), session->allPlayerVehicles[2].get());
}

// Follows one try from the video to the start of the run: index 1 is recorded as pending, Select
// becomes available, selecting keeps the vehicle on show without writing anything to the store,
// and StartGame uses the try up.
TEST_F(GarageTest, AFreeTryIsDrivableButNeitherOwnedNorSavedAndLastsOneRun) {
  BuildLevel();
  session->NextVehicle();
  session->Watchadtrycar();
  EXPECT_EQ(video.requests, 1);
  EXPECT_FALSE(Shown("Garage/Select")) << "the reward comes a frame after the video";
  Frames(1);
  EXPECT_TRUE(Shown("Garage/Select"));
  EXPECT_EQ(C_GameManager::Tryfreecarindex, 1);
  // The list holds the indices tried in this scene; being in it is what makes an unowned vehicle
  // selectable.
  EXPECT_EQ(C_GameManager::Previouscarindex, std::vector<int>{1});
  session->SelectVehicle();
  // A stored index would bring the unowned vehicle back in later scenes.
  EXPECT_FALSE(PlayerPrefs::HasKey("SelectedVehicle"));
  EXPECT_EQ(car(), session->allPlayerVehicles[1].get());
  EXPECT_FALSE(Owned("CarB"));

  // the selection page marks it locked
  Obj("UI/Garage")->SetActive(true);
  EXPECT_TRUE(Obj("UI/Garage/Entry1/Locked")->activeSelf());
  EXPECT_FALSE(Obj("UI/Garage/Entry1/Owned")->activeSelf());
  EXPECT_TRUE(Obj("UI/Garage/Entry0/Owned")->activeSelf());

  session->StartGame();
  // -1 means that no try is pending.
  EXPECT_EQ(C_GameManager::Tryfreecarindex, -1);
}

TEST_F(GarageTest, AFreeTryTakenBeforeASceneChangeIsShownThereButOfferedForSaleAgain) {
  BuildLevel();
  session->NextVehicle();
  // Calls the reward callback directly, so the try is granted at once, with no request and no
  // frame to wait for.
  session->Watchvideocallbacrefk();
  ASSERT_EQ(C_GameManager::Tryfreecarindex, 1);
  EXPECT_TRUE(engine->LoadSceneNow("Theme2"));
  session = C_GameManager::Instance();
  Frames(1);
  // The pending index 1 decides what the new scene shows, although nothing was bought or selected.
  EXPECT_EQ(session->selectedVehicle, 1);
  EXPECT_EQ(car(), session->allPlayerVehicles[1].get());
  // The list of tried vehicles starts empty in the new scene, so CarB counts as locked again and
  // its offers return.
  EXPECT_TRUE(C_GameManager::Previouscarindex.empty());
  EXPECT_TRUE(Shown("Garage/Buy"));
  EXPECT_TRUE(Shown("Garage/TryVideo"));
}

TEST_F(GarageTest, AFreeTryOfTheFirstVehicleNeverCarriesOver) {
  PlayerPrefs::SetInt("SelectedVehicle", 2);
  // Index 0 is a valid vehicle but does not count as a pending try at scene start; the stored
  // choice 2 must win over it.
  C_GameManager::Tryfreecarindex = 0;
  BuildLevel();
  EXPECT_EQ(session->selectedVehicle, 2);
}

TEST_F(GarageTest, AVideoClosedEarlyGrantsNoFreeTry) {
  video.watch = false;
  BuildLevel();
  session->NextVehicle();
  session->Watchadtrycar();
  // A reward would arrive one frame after the request, so three frames are enough to show that
  // none comes.
  Frames(3);
  EXPECT_TRUE(C_GameManager::Previouscarindex.empty());
  EXPECT_FALSE(Shown("Garage/Select"));
}

TEST_F(GarageTest, TheSelectionPageFillsItsBarsMarksOwnershipAndSwitchesTheLighting) {
  int showroom = 0, normal = 0;
  // Both hooks are static and capture this test's local counters by reference.
  selectcar::Enableupgradeset = [&] { ++showroom; };
  selectcar::Enablenormalset = [&] { ++normal; };
  PlayerPrefs::SetInt("Currency", 2000);
  BuildLevel();
  // Activating the page calls the showroom hook, and deactivating it further down calls the other
  // one, each exactly once.
  Obj("UI/Garage")->SetActive(true);
  EXPECT_EQ(showroom, 1);
  EXPECT_FLOAT_EQ(Fill("Garage/Entry2/Speed"), 0.8f);
  EXPECT_FLOAT_EQ(Fill("Garage/Entry2/Handling"), 0.3f);
  EXPECT_TRUE(Obj("UI/Garage/Entry1/Locked")->activeSelf());
  session->NextVehicle();
  session->BuyVehicle();  // the page hears the purchase while it is shown
  EXPECT_TRUE(Obj("UI/Garage/Entry1/Owned")->activeSelf());
  EXPECT_FALSE(Obj("UI/Garage/Entry1/Locked")->activeSelf());
  Obj("UI/Garage")->SetActive(false);
  EXPECT_EQ(normal, 1);
  // The hooks must be cleared before the counters go out of scope, or the next test that opens the
  // page would call into dead locals.
  selectcar::Enableupgradeset = nullptr;
  selectcar::Enablenormalset = nullptr;
}

TEST_F(GarageTest, TheTutorialsVehicleStepOffersOnlyTheFreeTryWhichNeedsNoVideo) {
  // The string "false" marks the step as still to be done; it is stored before the level is built.
  PlayerPrefs::SetString("Upgradehelp", "false");
  struct Counter {
    int n = 0;
    void Hit() { ++n; }
  } unlocked;
  // The event keeps a pointer to this local counter, so the matching Remove at the end is
  // required.
  C_GameManager::OnUpgradeunlocked.Add(&unlocked, &Counter::Hit);
  BuildLevel();
  Obj("UI/Garage")->SetActive(true);
  EXPECT_TRUE(Obj("UI/Garage/UpgradeHand")->activeSelf());
  session->NextVehicle();
  EXPECT_FALSE(Obj("UI/Garage/UpgradeHand")->activeSelf());
  EXPECT_TRUE(Shown("Garage/FreeTry"));
  EXPECT_FALSE(Shown("Garage/Select"));
  EXPECT_FALSE(Shown("Garage/Buy"));
  EXPECT_FALSE(Shown("Garage/TryVideo"));
  // With both arrows deaf to the pointer the player cannot browse away from the vehicle being
  // offered.
  EXPECT_FALSE(Obj("UI/Garage/Next")->GetComponent<Image>()->raycastTarget);
  EXPECT_FALSE(Obj("UI/Garage/Prev")->GetComponent<Image>()->raycastTarget);
  // Pressing the real button also covers its wiring to the session. The grant follows at once,
  // with no frame in between.
  Obj("UI/Garage/FreeTry")->GetComponent<Button>()->Press();
  EXPECT_EQ(video.requests, 0);
  EXPECT_EQ(unlocked.n, 1);
  EXPECT_EQ(C_GameManager::Tryfreecarindex, 1);
  EXPECT_TRUE(Shown("Garage/Select"));
  C_GameManager::OnUpgradeunlocked.Remove(&unlocked, &Counter::Hit);
}

TEST_F(GarageTest, UnlockVehiclesOwnsTheWholeCatalogue) {
  BuildLevel();
  // CarB is on show while everything is unlocked, so Select appearing proves that the current page
  // is refreshed without browsing.
  session->NextVehicle();
  session->UnlockVehicles();
  EXPECT_TRUE(Owned("CarB"));
  EXPECT_TRUE(Owned("CarC"));
  EXPECT_TRUE(Shown("Garage/Select"));
}

TEST_F(GarageTest, LeavingTheGarageShowsTheLastDrivableVehicleAgain) {
  BuildLevel();
  session->NextVehicle();
  session->NextVehicle();
  // Index 2 is locked, so the session returns to index 0, the last vehicle that could be driven,
  // and hides the copy left behind.
  session->Levelselectionbackbuttonpressed();
  EXPECT_EQ(session->selectedVehicle, 0);
  EXPECT_EQ(car(), session->allPlayerVehicles[0].get());
  EXPECT_TRUE(car()->gameObject().activeSelf());
  EXPECT_FALSE(session->allPlayerVehicles[2]->gameObject().activeSelf());
  session->NextVehicle();
  // The second way out has to restore the vehicle in the same manner, this time from locked index
  // 1.
  session->Closeupgrade();
  EXPECT_EQ(car(), session->allPlayerVehicles[0].get());
  EXPECT_FALSE(session->allPlayerVehicles[1]->gameObject().activeSelf());
}

}  // namespace
