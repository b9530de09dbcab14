// Reading the main configuration and promotion documents into values: what a well-formed document
// sets, and what a faulty one leaves alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/remote_documents.hpp"
#include "platform/core/random.hpp"
#include "tests/config/config_fixtures.hpp"

using namespace config;

namespace {

// A failed parse is recorded and an empty document returned, so the calling test runs on and shows
// its other failures too.
platform::XmlDocument Parse(const std::string& text) {
  std::string error;
  auto doc = ParseDocument(text, "GameData", error);
  EXPECT_TRUE(doc) << error;
  return doc ? *doc : platform::XmlDocument();
}

TEST(MainConfig, AWellFormedDocumentSetsEveryValue) {
  // The gift amounts are random; a fixed seed makes a failure repeatable.
  platform::Random::InitState(7);
  MainConfig config;
  // Starts with an entry to show that gift levels are added to the list, unlike the rating levels,
  // which replace what was there.
  config.GiftPopInLevels = {2};
  auto doc = Parse(config_test::kMainDocument);
  ReadMainConfig(doc.root(), config);

  EXPECT_EQ(config.errors, 0);
  EXPECT_EQ(config.RatingPopInLevels, (std::vector<int>{3, 7, 12}));
  EXPECT_EQ(config.SharingPopInLevels, (std::vector<int>{4}));
  EXPECT_EQ(config.GiftPopInLevels, (std::vector<int>{2, 5, 10}));  // appended
  ASSERT_EQ(config.GiftBoxCoinsList.size(), 20u);
  for (int amount : config.GiftBoxCoinsList) {
    // The base of 500 plus a random 100 to 900 in steps of 100 gives 600 to 1400.
    EXPECT_TRUE(amount >= 600 && amount <= 1400 && amount % 100 == 0) << amount;
  }
  EXPECT_EQ(config.WatchToUnlockPopList_LC, (std::vector<int>{2, 6}));
  EXPECT_EQ(config.WatchToUnlockPopList_LF, (std::vector<int>{3}));
  EXPECT_EQ(config.AdDelay, 45);
  // The negated delay: counted from time 0, the full 45 seconds already lie behind.
  EXPECT_FLOAT_EQ(config.LastAdShownTime, -45.0f);
  EXPECT_EQ(config.AdInPages, (std::array<int, 8>{1, 0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(config.BannerAdInPages, (std::array<int, 10>{1, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(config.IsAdsOn, 1);
  EXPECT_EQ(config.IsMenuAdOn, 1);
  EXPECT_EQ(config.IsDebugOn, 1);
  EXPECT_EQ(config.IronSourceID, "main-key");
  // Images 1 to 3 but links 1 and 2; image 11 is beyond the ten games.
  EXPECT_EQ(config.MgImgLinkList, (std::vector<std::string>{"http://pics/a.png", "http://pics/a.png", "http://pics/c.png"}));
  // Pictures and links are kept as separate lists, and equal picture links are not merged, so
  // there are three pictures for two links.
  EXPECT_EQ(config.MgLinkToList, (std::vector<std::string>{"https://store/a", "https://store/b"}));
}

// Ten launches with twenty amounts each give 200 draws for nine possible values. The seed is set
// once, before the loop, so each launch continues the random sequence instead of repeating the
// same twenty.
TEST(MainConfig, AllGiftAmountsFromOneHundredToNineHundredAboveTheBaseTurnUp) {
  platform::Random::InitState(1);
  std::vector<int> seen;
  for (int launch = 0; launch < 10; ++launch) {
    MainConfig config;
    auto doc = Parse(R"(<GameData><PopUpLvls RateInLvls="1" ShareInLvls="1" GiftInLvls="5_10" GiftCoins="500"/></GameData>)");
    ReadMainConfig(doc.root(), config);
    seen.insert(seen.end(), config.GiftBoxCoinsList.begin(), config.GiftBoxCoinsList.end());
  }
  for (int amount = 600; amount <= 1400; amount += 100)
    EXPECT_NE(std::find(seen.begin(), seen.end(), amount), seen.end()) << amount;
  // The search above finds missing amounts but would not notice one outside the range; the
  // smallest and largest values cover that.
  EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 600);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 1400);
}

// Each row adds its own errors to the five. Without PopUpLvls both the rating and the sharing list
// are missing, which makes seven; the other rows have one fault each and reach six. Absent gift,
// watch, key and more-games items add nothing, so they are optional.
TEST(MainConfig, AFaultyItemIsSkippedAndTheRestIsRead) {
  // AdIn (four items) and Debug are required and absent here: five lines in every case.
  struct Case {
    const char* what;
    const char* document;
    int errors;
    std::vector<int> rate;
    int delay;
  };
  // The gift amount at the limit is refused because of what is added to it: 2147483600 plus even
  // the smallest step of 100 is 2147483700, above the largest int, 2147483647.
  const Case cases[] = {
      {"no PopUpLvls", R"(<GameData><Addelay Addelay="30"/></GameData>)", 7, {1}, 30},
      {"rate list with a word", R"(<GameData><PopUpLvls RateInLvls="3_x" ShareInLvls="4"/><Addelay Addelay="30"/></GameData>)", 6, {1}, 30},
      {"delay not decimal", R"(<GameData><PopUpLvls RateInLvls="9" ShareInLvls="4"/><Addelay Addelay="0x1E"/></GameData>)", 6, {9}, 90},
      {"delay too large", R"(<GameData><PopUpLvls RateInLvls="9" ShareInLvls="4"/><Addelay Addelay="99999999999"/></GameData>)", 6, {9}, 90},
      {"gift amount missing", R"(<GameData><PopUpLvls RateInLvls="9" ShareInLvls="4" GiftInLvls="5"/><Addelay Addelay="30"/></GameData>)", 6, {9}, 30},
      {"gift amount at the integer limit", R"(<GameData><PopUpLvls RateInLvls="9" ShareInLvls="4" GiftInLvls="5" GiftCoins="2147483600"/><Addelay Addelay="30"/></GameData>)", 6, {9}, 30},
      {"gift levels bad", R"(<GameData><PopUpLvls RateInLvls="9" ShareInLvls="4" GiftInLvls="5__6" GiftCoins="500"/><Addelay Addelay="30"/></GameData>)", 6, {9}, 30},
      {"watch list empty", R"(<GameData><PopUpLvls RateInLvls="9" ShareInLvls="4"/><WatchToUnlockPop LCCount="" LFCount="4"/><Addelay Addelay="30"/></GameData>)", 6, {9}, 30},
  };
  for (const Case& c : cases) {
    MainConfig config;
    // A recognisable old value shows that a bad list leaves the levels as they were and does not
    // empty them.
    config.RatingPopInLevels = {1};
    auto doc = Parse(c.document);
    ReadMainConfig(doc.root(), config);
    EXPECT_EQ(config.errors, c.errors) << c.what;
    EXPECT_EQ(config.RatingPopInLevels, c.rate) << c.what;
    // Where the delay cannot be read, the config keeps its initial 90.
    EXPECT_EQ(config.AdDelay, c.delay) << c.what;
    // Gift levels and gift amounts stand or fall together: valid levels without a usable amount
    // are dropped, and so is a valid amount whose levels are bad.
    EXPECT_TRUE(config.GiftPopInLevels.empty()) << c.what;
    EXPECT_TRUE(config.GiftBoxCoinsList.empty()) << c.what;
    EXPECT_TRUE(config.WatchToUnlockPopList_LC.empty()) << c.what;
    // AdsOn is absent from these documents, so this is the value the config started with.
    EXPECT_EQ(config.IsAdsOn, 1) << c.what;
    EXPECT_FALSE(config.readAdInPages) << c.what;
  }
}

// Flags are assigned by position. "1_1_1" overwrites the first three of eight, and the last two
// keep their 1. The banner list has thirteen items for ten places, and the three extra ones must
// not be written past the array.
TEST(MainConfig, ExtraFlagsAreIgnoredAndMissingOnesKeepTheirValue) {
  MainConfig config;
  config.AdInPages = {0, 0, 0, 0, 0, 0, 1, 1};
  // Filled with ones first, so that ten zeros afterwards prove each place was written.
  config.BannerAdInPages.fill(1);
  auto doc = Parse(R"(<GameData><AdIn pages="1_1_1" BannerAdPages="0_0_0_0_0_0_0_0_0_0_0_0_0" AdsOn="1" MenuAdOn="0"/></GameData>)");
  ReadMainConfig(doc.root(), config);
  EXPECT_EQ(config.AdInPages, (std::array<int, 8>{1, 1, 1, 0, 0, 0, 1, 1}));
  EXPECT_EQ(config.BannerAdInPages, (std::array<int, 10>{}));
  EXPECT_TRUE(config.readAdInPages);
  EXPECT_TRUE(config.readBannerAdInPages);
  EXPECT_EQ(config.IsMenuAdOn, 0);
}

// In the first row picture 3 is missing, yet picture 4 still counts: a gap does not end the list.
// Four links are given but three are kept, as many as there are pictures.
TEST(MainConfig, TheMoreGamesListFollowsItsSwitch) {
  struct Case {
    const char* element;
    std::size_t images;
    std::size_t links;
  };
  const Case cases[] = {
      {R"(<moregames IsMgOn="1" mgImgLink1="a" mgImgLink2="b" mgImgLink4="d" mgLinkto1="1" mgLinkto2="2" mgLinkto3="3" mgLinkto4="4"/>)", 3, 3},
      {R"(<moregames IsMgOn="0" mgImgLink1="a" mgLinkto1="1"/>)", 0, 0},
      {R"(<moregames mgImgLink1="a" mgLinkto1="1"/>)", 0, 0},
      {R"(<moregames IsMgOn="1"/>)", 0, 0},
  };
  for (const Case& c : cases) {
    MainConfig config;
    // An old entry must be gone in each row, even with the switch at 0 or absent, so the list is
    // replaced and not extended.
    config.MgImgLinkList = {"old"};
    auto doc = Parse(std::string("<GameData>") + c.element + "</GameData>");
    ReadMainConfig(doc.root(), config);
    // The flag says that the element was present, not that its switch was on.
    EXPECT_TRUE(config.readMoreGames) << c.element;
    EXPECT_EQ(config.MgImgLinkList.size(), c.images) << c.element;
    EXPECT_EQ(config.MgLinkToList.size(), c.links) << c.element;
  }
}

// The whole text must be a number within the int range, with at most one sign and no spaces.
// 2147483648 is one too many, while -2147483648 is still allowed.
TEST(RemoteValues, IntegersAndListsAreDecimalOnly) {
  EXPECT_EQ(ParseInt("42"), 42);
  EXPECT_EQ(ParseInt("+7"), 7);
  // The LL suffix is there because 2147483648 does not fit an int before the minus is applied.
  EXPECT_EQ(ParseInt("-2147483648"), -2147483648LL);
  for (const char* bad : {"", " 1", "1 ", "1.5", "0x10", "2147483648", "+-1", "one", "+", "-"})
    EXPECT_FALSE(ParseInt(bad)) << bad;
  EXPECT_EQ(ParseUnderscoreList("3_7_12"), (std::vector<int>{3, 7, 12}));
  EXPECT_EQ(ParseUnderscoreList("-1"), (std::vector<int>{-1}));
  // One empty or faulty item rejects the entire list; no partial result is returned.
  for (const char* bad : {"", "_", "1_", "_1", "1__2", "1_a"}) EXPECT_FALSE(ParseUnderscoreList(bad)) << bad;
}

// The element named after the package wins, and "common" serves any package without one, including
// an empty name. Orientation picks the _L or _P pair.
TEST(MenuPromotionDocument, TheAppsOwnElementElseCommon) {
  std::string error;
  auto doc = ParseDocument(config_test::kPromotionDocument, "games", error);
  ASSERT_TRUE(doc) << error;
  struct Case {
    const char* package;
    bool landscape;
    const char* image;
    const char* link;
  };
  const Case cases[] = {
      {"com.example.racer", true, "http://pics/racer_l.png", "https://store/racer_l"},
      {"com.example.racer", false, "http://pics/racer_p.png", "https://store/racer_p"},
      {"com.example.other", true, "http://pics/common_l.png", "https://store/common_l"},
      {"", false, "http://pics/common_p.png", "https://store/common_p"},
  };
  for (const Case& c : cases) {
    auto promotion = ReadMenuPromotion(doc->root(), c.package, c.landscape);
    ASSERT_TRUE(promotion) << c.package;
    EXPECT_EQ(promotion->imageLink, c.image) << c.package;
    EXPECT_EQ(promotion->linkTo, c.link) << c.package;
  }
  // There is neither an element for the requested package nor a common one, so there is nothing to
  // return.
  auto bare = ParseDocument("<games><com.example.x mimg_L=\"a\"/></games>", "games", error);
  ASSERT_TRUE(bare);
  EXPECT_FALSE(ReadMenuPromotion(bare->root(), "com.example.other", true));
  // The text is well-formed XML, but its root is not the one asked for; the message has to name
  // the root that was found.
  EXPECT_FALSE(ParseDocument("<GameData/>", "games", error));
  EXPECT_NE(error.find("GameData"), std::string::npos);
}

// The word is searched in the raw answer, not in a certain JSON field, so plain text and a city
// name count as well. The match is case-sensitive and must end at a word boundary: "Indiana" and
// "Indian/Cocos" go on with a letter and are refused.
TEST(GeoAnswer, IndiaCountsOnlyAsAWholeWord) {
  struct Case {
    const char* answer;
    bool india;
  };
  const Case cases[] = {
      {R"({"country":"India","timezone":"Asia/Kolkata"})", true},
      {R"({"city":"Delhi, India"})", true},
      {"India", true},
      {R"({"region":"Indiana","country":"United States"})", false},
      {R"({"timezone":"Indian/Cocos"})", false},
      {R"({"country":"india"})", false},
      {R"({"country":"Germany"})", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesIndia(c.answer), c.india) << c.answer;
}

}  // namespace
